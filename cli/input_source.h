#pragma once

// The input as the workbook's reader wants it: read at any offset where it is a file on a disk,
// else (a pipe) read whole into memory first; and the input with its first bytes, read to tell
// what it is, handed out again first.

#include <memory>
#include <string>

#include "cli/files.h"
#include "tables/byte_source.h"

namespace cli {

// Reads up to size bytes from the start of input, fewer only at its end.
std::string ReadHead(InputFile& input, std::size_t size);

// The input that begins with head, already read from rest.
class PrefixedInput final : public InputFile {
 public:
  PrefixedInput(std::string head, InputFile& rest) : head_(std::move(head)), rest_(rest) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> Size() const override { return rest_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return rest_.ReadAt(offset, buffer, size);
  }
  FileId Id() const override { return rest_.Id(); }
  const std::string& Head() const { return head_; }

 private:
  std::string head_;
  std::size_t given_ = 0;
  InputFile& rest_;
};

// The input as a source: its own reads at an offset where it has a size, else all of it read
// into memory. Throws IoError.
std::unique_ptr<tables::ByteSource> SourceOf(InputFile& input);

}  // namespace cli
