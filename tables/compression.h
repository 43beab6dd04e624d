#pragma once

// The platform's raw deflate (RFC 1951, no zlib or gzip wrapper), in which a workbook's parts
// are stored: zlib natively, a small inflate and deflate in the page. Each is one stream at a
// time; each thread uses its own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tables {

class Inflater {
 public:
  virtual ~Inflater() = default;
  struct Step {
    std::size_t consumed = 0;  // of the bytes given
    bool ended = false;        // the stream's last block is inflated
  };
  // Inflates from the next bytes of the stream, appending at most room bytes to out: so much is
  // never exceeded, however far the bytes would inflate. Throws TableError for bytes that are no
  // deflate stream.
  virtual Step Inflate(std::string_view bytes, std::size_t room, std::string& out) = 0;
  // Ready for a new stream.
  virtual void Reset() = 0;

 protected:
  Inflater() = default;
};

class Deflater {
 public:
  virtual ~Deflater() = default;
  // Appends to out the compressed form of bytes, as far as it is ready; with finish, all of it
  // and the stream's end.
  virtual void Deflate(std::string_view bytes, bool finish, std::string& out) = 0;
  // Appends to out the compressed form of every byte given so far, ending on a byte boundary
  // with a block that is not the stream's last, so that another stream's blocks may follow it
  // (a sync flush).
  virtual void Flush(std::string& out) = 0;
  // Ready for a new stream.
  virtual void Reset() = 0;

 protected:
  Deflater() = default;
};

struct Compression {
  std::function<std::unique_ptr<Inflater>()> inflater;
  std::function<std::unique_ptr<Deflater>()> deflater;
};

}  // namespace tables
