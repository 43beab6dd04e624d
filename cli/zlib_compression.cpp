/*
 * Puts zlib's streaming calls behind the Inflater and Deflater interfaces. Both classes lengthen
 * the caller's string, let zlib write straight into the new tail, and cut the string back to what
 * was really written. Each object keeps one z_stream between calls, so the pieces of a stream must
 * come in order, and Reset must come before the next stream.
 */
#include "cli/zlib_compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "tables/table_error.h"

namespace cli {

namespace {

// Raw deflate: negative window bits leave out zlib's header and checksum.
constexpr int kRawWindowBits = -15;
// zlib's fastest level that still compresses; 0 would only store.
constexpr int kLevel = 1;
constexpr int kMemoryLevel = 8;
// The most one call appends: out grows by this much at a time, not by the caller's room.
constexpr std::size_t kLongestStep = 256 * 1024;

// zlib's next_in may be declared without const, but zlib does not write to its input.
Bytef* InBytes(std::string_view bytes) { return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data())); }
// The pointer holds only until out is resized again, so it is taken anew after each resize.
Bytef* OutBytes(std::string& out, std::size_t at) { return reinterpret_cast<Bytef*>(out.data() + at); }

class ZlibInflater final : public tables::Inflater {
 public:
  ZlibInflater() {
    if (inflateInit2(&stream_, kRawWindowBits) != Z_OK) throw std::bad_alloc();
  }
  ~ZlibInflater() override { inflateEnd(&stream_); }
  // A copy would share zlib's inner state, and both destructors would free it.
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  Step Inflate(std::string_view bytes, std::size_t room, std::string& out) override {
    // Bytes after the stream's end are not consumed; they stay the caller's.
    if (ended_) return {0, true};
    const std::size_t start = out.size();
    const std::size_t space = std::min(room, kLongestStep);
    // avail_in is a uInt, so longer input is offered only in part, and consumed tells the caller
    // how much was taken.
    const auto given = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT_MAX));
    out.resize(start + space);
    stream_.next_in = InBytes(bytes);
    stream_.avail_in = given;
    stream_.next_out = OutBytes(out, start);
    stream_.avail_out = static_cast<uInt>(space);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // avail_out is the room left unused: from start 100, with 262144 given and 262000 left, out
    // ends at 244. Cutting before the result is checked means that a throw below leaves no padding
    // in out.
    out.resize(start + space - stream_.avail_out);
    Step step;
    // May be less than was given. The rest is not remembered here, as next_in is set afresh on
    // each call, so the caller must offer it again.
    step.consumed = given - stream_.avail_in;
    // Z_BUF_ERROR: nothing could be done with what was given; the caller sees no progress.
    if (result == Z_STREAM_END) {
      ended_ = step.ended = true;
    } else if (result == Z_MEM_ERROR) {
      throw std::bad_alloc();
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      throw tables::TableError(std::string("its deflated data is damaged (") +
                               (stream_.msg != nullptr ? stream_.msg : "no deflate stream") + ")");
    }
    return step;
  }

  void Reset() override {
    inflateReset(&stream_);
    // Otherwise the next stream would be reported as ended before a byte of it was read.
    ended_ = false;
  }

 private:
  // Zeroed, so that zlib finds null allocator pointers and uses its own allocation.
  z_stream stream_{};
  bool ended_ = false;
};

class ZlibDeflater final : public tables::Deflater {
 public:
  ZlibDeflater() {
    if (deflateInit2(&stream_, kLevel, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::bad_alloc();
  }
  ~ZlibDeflater() override { deflateEnd(&stream_); }
  ZlibDeflater(const ZlibDeflater&) = delete;
  ZlibDeflater& operator=(const ZlibDeflater&) = delete;

  // The loop runs once even for empty bytes, so that finish alone can still write the stream's
  // end. Without finish, zlib may hold output back until a later call.
  void Deflate(std::string_view bytes, bool finish, std::string& out) override {
    constexpr std::size_t kStep = 64 * 1024;
    do {
      const std::string_view piece = bytes.substr(0, std::min<std::size_t>(bytes.size(), UINT_MAX));
      bytes.remove_prefix(piece.size());
      stream_.next_in = InBytes(piece);
      stream_.avail_in = static_cast<uInt>(piece.size());
      // The piece is already off bytes, so empty means it is the last one; finishing earlier would
      // end the stream before the remaining input.
      const int flush = finish && bytes.empty() ? Z_FINISH : Z_NO_FLUSH;
      // Until zlib has taken the piece and, to finish, written the stream's end.
      while (true) {
        const std::size_t start = out.size();
        out.resize(start + kStep);
        stream_.next_out = OutBytes(out, start);
        stream_.avail_out = static_cast<uInt>(kStep);
        const int result = deflate(&stream_, flush);
        out.resize(start + kStep - stream_.avail_out);
        // Input refused: the stream has ended and was not reset.
        if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && stream_.avail_in > 0))
          throw std::logic_error("zlib's deflate stream is in a wrong state");
        if (result == Z_STREAM_END) break;
        // A full step may mean that more output waits, so another round follows. If nothing did
        // wait, that round gives Z_BUF_ERROR with avail_in 0, which is not thrown, and ends here
        // with its room unused. When finishing, only Z_STREAM_END ends the loop.
        if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out > 0) break;
      }
    } while (!bytes.empty());
  }

  // A sync flush brings the output to a byte boundary and leaves the stream open, so Deflate can
  // go on after it.
  void Flush(std::string& out) override {
    constexpr std::size_t kStep = 16 * 1024;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    // Until zlib leaves room in what it was given: then all is out.
    while (true) {
      const std::size_t start = out.size();
      out.resize(start + kStep);
      stream_.next_out = OutBytes(out, start);
      stream_.avail_out = static_cast<uInt>(kStep);
      const int result = deflate(&stream_, Z_SYNC_FLUSH);
      out.resize(start + kStep - stream_.avail_out);
      if (result == Z_STREAM_ERROR) throw std::logic_error("zlib's deflate stream is in a wrong state");
      if (stream_.avail_out > 0) break;
    }
  }

  // Keeps the level and window set at construction; output still held inside zlib is dropped.
  void Reset() override { deflateReset(&stream_); }

 private:
  z_stream stream_{};
};

}  // namespace

tables::Compression ZlibCompression() {
  return {[] { return std::make_unique<ZlibInflater>(); }, [] { return std::make_unique<ZlibDeflater>(); }};
}

}  // namespace cli
