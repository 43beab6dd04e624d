/*
 * Adapts an InputFile to the byte source that the workbook reader uses, and lets its first bytes
 * be examined without losing them. An input with a size is read on demand through a borrowed
 * reference, so it must outlive the source; any other is drained by Read until it returns 0.
 */
#include "cli/input_source.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

class FileSource final : public tables::ByteSource {
 public:
  FileSource(InputFile& input, std::uint64_t size) : input_(input), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  void ReadAt(std::uint64_t offset, std::size_t size, std::string& out) override {
    const std::size_t before = out.size();
    out.resize(before + size);
    const std::size_t got = input_.ReadAt(offset, out.data() + before, size);
    // Cuts off what a short read left unfilled: with 10 bytes in out, asking for 100 and getting
    // 30 leaves 40.
    out.resize(before + got);
  }

 private:
  InputFile& input_;
  std::uint64_t size_;
};

}  // namespace

std::string ReadHead(InputFile& input, std::size_t size) {
  std::string head(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const std::size_t more = input.Read(head.data() + got, size - got);
    if (more == 0) break;
    got += more;
  }
  head.resize(got);
  return head;
}

std::size_t PrefixedInput::Read(char* buffer, std::size_t size) {
  // A call never joins the two parts: with 8 bytes of head left, a request for 100 returns 8, and
  // the next goes to rest_.
  if (given_ < head_.size()) {
    const std::size_t count = std::min(size, head_.size() - given_);
    std::copy_n(head_.data() + given_, count, buffer);
    given_ += count;
    return count;
  }
  return rest_.Read(buffer, size);
}

std::unique_ptr<tables::ByteSource> SourceOf(InputFile& input) {
  if (const std::optional<std::uint64_t> size = input.Size())
    return std::make_unique<FileSource>(input, *size);
  std::string bytes;
  std::vector<char> buffer(1 << 20);
  while (const std::size_t got = input.Read(buffer.data(), buffer.size())) bytes.append(buffer.data(), got);
  return std::make_unique<tables::MemorySource>(std::move(bytes));
}

}  // namespace cli
