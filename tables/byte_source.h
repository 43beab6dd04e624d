#pragma once

// A file read at any offset, as a workbook is (its directory stands at its end), and bytes
// written out in order: the platform's file or the page's File behind them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tables {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Appends to out the size bytes from offset, fewer only where the file ends before them.
  // Throws what the platform throws for a file that cannot be read.
  virtual void ReadAt(std::uint64_t offset, std::size_t size, std::string& out) = 0;

 protected:
  ByteSource() = default;
};

// Bytes held in memory: a workbook from standard input, or one in a test.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  void ReadAt(std::uint64_t offset, std::size_t size, std::string& out) override {
    if (offset >= bytes_.size()) return;
    out.append(std::string_view(bytes_).substr(static_cast<std::size_t>(offset), size));
  }

 private:
  std::string bytes_;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;

 protected:
  ByteSink() = default;
};

}  // namespace tables
