#include "ui/web/browser_compression.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "tables/table_error.h"

// A stream lives in the script, named by a number; bytes cross through room the C++ side made,
// so that no memory is allocated while the script holds views of it. An opening gives -1 where
// the page handed the module no inflate and deflate.
EM_JS(int, quenlor_inflater_open, (), { return rawDeflate.openInflater(); });
EM_JS(int, quenlor_deflater_open, (int level), { return rawDeflate.openDeflater(level); });
EM_JS(void, quenlor_stream_close, (int stream), { rawDeflate.close(stream); });
// Inflates the bytes; result[0] is how many of them the stream took (those after its end are
// left), result[1] the bytes it now holds inflated, result[2] whether it has ended. Gives 0, or 1
// for bytes that are no deflate stream.
EM_JS(int, quenlor_inflate, (int stream, const char* bytes, int size, int* result),
      { return rawDeflate.inflate(stream, bytes, size, result); });
// Deflates the bytes, with finish the stream's end too; gives the bytes it now holds deflated,
// or -1 where the stream has ended.
EM_JS(int, quenlor_deflate, (int stream, const char* bytes, int size, int finish),
      { return rawDeflate.deflate(stream, bytes, size, finish); });
// Deflates what was given so far to a byte boundary, with a block that is not the last (a sync
// flush); gives the bytes it now holds deflated, or -1 where the stream has ended.
EM_JS(int, quenlor_deflate_flush, (int stream), { return rawDeflate.flush(stream); });
// Moves size of the bytes the stream holds to at.
EM_JS(void, quenlor_stream_take, (int stream, char* at, int size), { rawDeflate.take(stream, at, size); });
// Why the stream's last step failed, in ASCII, at most room bytes of it at at; gives its length.
EM_JS(int, quenlor_stream_fault, (int stream, char* at, int room),
      { return rawDeflate.fault(stream, at, room); });

namespace ui::web {

namespace {

// The script's inflater is given this much at a time: deflate makes at most some thousand bytes
// of one, so that what a step of it holds stays bounded.
constexpr std::size_t kInflateInput = 16 * 1024;
// The script's deflater is given this much at a time, for the same reason.
constexpr std::size_t kDeflateInput = 1024 * 1024;
// A fast level, as the command line's: the parts are XML, which deflates well at any level, and
// are written while the rows are computed. This deflater's level 2 takes no longer than its 1 on
// a sheet's XML (0.8 s for 57 MB under node) and writes 7 % less.
constexpr int kLevel = 2;

std::string FaultOf(int stream) {
  char text[256];
  const int length = quenlor_stream_fault(stream, text, sizeof text);
  return std::string(text, static_cast<std::size_t>(length));
}

int Opened(int stream) {
  if (stream < 0)
    throw std::logic_error("the page handed its module no inflate and deflate (Module.rawDeflate)");
  return stream;
}

// Moves the stream's count bytes to the end of out.
void Take(int stream, std::size_t count, std::string& out) {
  if (count == 0) return;
  const std::size_t before = out.size();
  out.resize(before + count);
  quenlor_stream_take(stream, out.data() + before, static_cast<int>(count));
}

class BrowserInflater final : public tables::Inflater {
 public:
  BrowserInflater() : stream_(Opened(quenlor_inflater_open())) {}
  ~BrowserInflater() override { quenlor_stream_close(stream_); }
  BrowserInflater(const BrowserInflater&) = delete;
  BrowserInflater& operator=(const BrowserInflater&) = delete;

  // The bytes inflated before are handed out first; only then are more bytes inflated.
  Step Inflate(std::string_view bytes, std::size_t room, std::string& out) override {
    Step step;
    if (held_ == 0 && !ended_ && !bytes.empty()) {
      int result[3] = {0, 0, 0};
      const std::size_t given = std::min(bytes.size(), kInflateInput);
      if (quenlor_inflate(stream_, bytes.data(), static_cast<int>(given), result) != 0)
        throw tables::TableError("its deflated data is damaged (" + FaultOf(stream_) + ")");
      step.consumed = static_cast<std::size_t>(result[0]);
      held_ = static_cast<std::size_t>(result[1]);
      ended_ = result[2] != 0;
    }
    const std::size_t count = std::min(room, held_);
    Take(stream_, count, out);
    held_ -= count;
    step.ended = ended_ && held_ == 0;
    return step;
  }

  void Reset() override {
    quenlor_stream_close(stream_);
    stream_ = Opened(quenlor_inflater_open());
    held_ = 0;
    ended_ = false;
  }

 private:
  int stream_;
  std::size_t held_ = 0;  // inflated, not yet handed out
  bool ended_ = false;
};

class BrowserDeflater final : public tables::Deflater {
 public:
  BrowserDeflater() : stream_(Opened(quenlor_deflater_open(kLevel))) {}
  ~BrowserDeflater() override { quenlor_stream_close(stream_); }
  BrowserDeflater(const BrowserDeflater&) = delete;
  BrowserDeflater& operator=(const BrowserDeflater&) = delete;

  void Deflate(std::string_view bytes, bool finish, std::string& out) override {
    do {
      const std::string_view piece = bytes.substr(0, kDeflateInput);
      bytes.remove_prefix(piece.size());
      const int held = quenlor_deflate(stream_, piece.data(), static_cast<int>(piece.size()),
                                       finish && bytes.empty() ? 1 : 0);
      Take(stream_, Held(held), out);
    } while (!bytes.empty());
  }

  void Flush(std::string& out) override { Take(stream_, Held(quenlor_deflate_flush(stream_)), out); }

  void Reset() override {
    quenlor_stream_close(stream_);
    stream_ = Opened(quenlor_deflater_open(kLevel));
  }

 private:
  std::size_t Held(int held) const {
    if (held < 0)
      throw std::logic_error("the deflate stream has ended and was not reset: " + FaultOf(stream_));
    return static_cast<std::size_t>(held);
  }

  int stream_;
};

}  // namespace

tables::Compression BrowserCompression() {
  return {[] { return std::make_unique<BrowserInflater>(); },
          [] { return std::make_unique<BrowserDeflater>(); }};
}

}  // namespace ui::web
