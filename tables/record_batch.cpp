/*
 * Turns a batch's raw cells into their text and tells records that hold nothing, leaving the batch
 * as it is.
 */
#include "tables/record_batch.h"

namespace tables {

// The result is a view into raw or scratch, so it lasts only until either changes; "a""b"c gives
// a"bc.
std::u16string_view CellValue(std::u16string_view raw, std::u16string& scratch) {
  if (raw.empty() || raw.front() != u'"') return raw;
  scratch.clear();
  std::size_t i = 1;
  for (; i < raw.size(); ++i) {
    if (raw[i] != u'"') {
      scratch += raw[i];
    } else if (i + 1 < raw.size() && raw[i + 1] == u'"') {
      scratch += u'"';
      ++i;
    } else {
      break;
    }
  }
  if (i + 1 < raw.size()) scratch.append(raw.substr(i + 1));
  return scratch;
}

bool IsEmptyRecord(const RecordBatch& batch, const RecordSpan& record) {
  for (std::size_t cell = 0; cell < record.cell_count; ++cell) {
    const std::u16string_view raw = batch.Raw(record, cell);
    if (!raw.empty() && raw != u"\"\"") return false;
  }
  return true;
}

}  // namespace tables
