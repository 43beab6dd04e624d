#pragma once

// How far a run has come, as the page's script reads it: the tier's estimate as three doubles
// (the share of the rows done in whole percent, rows per second, the seconds left), each -1 for
// none, in room that stays until the next estimate.

#include "tables/progress_estimate.h"

namespace ui::web {

inline const double* FiguresOf(const tables::ProgressEstimate& estimate) {
  static double figures[3];
  const auto or_none = [](const auto& value) { return value ? static_cast<double>(*value) : -1.0; };
  figures[0] = or_none(estimate.percent_done);
  figures[1] = or_none(estimate.rows_per_second);
  figures[2] = or_none(estimate.seconds_left);
  return figures;
}

}  // namespace ui::web
