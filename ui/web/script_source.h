#pragma once

// A workbook as the tables tier reads it, at any offset, its bytes given by the page's script a
// stretch at a time (the script half is in workbook_api.js): in the worker, slices of the File
// chosen, read through FileReaderSync, so that the file is never held whole; under node, a
// buffer.

#include <cstdint>
#include <string>

#include "tables/byte_source.h"

namespace ui::web {

class ScriptSource final : public tables::ByteSource {
 public:
  explicit ScriptSource(std::uint64_t size) : size_(size) {}
  std::uint64_t Size() const override { return size_; }
  // Throws TableError, "cannot read: " and the script's reason, where the file cannot be read.
  void ReadAt(std::uint64_t offset, std::size_t size, std::string& out) override;

 private:
  std::uint64_t size_;
};

}  // namespace ui::web
