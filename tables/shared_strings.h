#pragma once

// The workbook's shared strings, which text cells name by their index: each string's runs of
// rich text joined, its phonetic guide (the reading above East Asian text) left out. Held in one
// text, the only part of a workbook that is held whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/zip_archive.h"

namespace tables {

class SharedStrings {
 public:
  SharedStrings() = default;
  // Reads the part as a stream. Throws TableError.
  SharedStrings(const ZipArchive& archive, const ZipEntry& part, Inflater& inflater);

  std::size_t Count() const { return ends_.size(); }
  // The string of that index; none past the last.
  std::optional<std::u16string_view> At(std::uint64_t index) const;

 private:
  std::u16string text_;
  std::vector<std::uint64_t> ends_;
};

}  // namespace tables
