#include "ui/web/browser_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "tables/table_error.h"

// The page's raw deflate, run under node with the script's inflate and deflate as the page hands
// them in (package.json's, through a script before the module): a stream that zlib wrote, in
// every room and every slicing of its bytes; no call handing out more than its room, however far
// the bytes inflate; the stream's end told, and the bytes after it left; bytes that are no
// stream refused; a new stream after Reset; and the deflater's streams read back, one flushed
// with another's blocks after it among them.

namespace {

using tables::Inflater;

// Forty rows of a sheet, as the stream below holds them.
std::string SheetRows() {
  std::string rows;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = std::to_string(i);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>客户" + n +
            "</t></is></c><c r=\"B" + n + "\"><v>" + std::to_string(i * 37 % 1000) + ".5</v></c></row>";
  }
  return rows;
}

// SheetRows() deflated by Python's zlib at level 9, raw (zlib.compressobj(9, zlib.DEFLATED, -15)).
constexpr char kZlibStream[] =
    "\x85\xd6\xc1\x89\x1b\x41\x10\x85\xe1\x54\x16\x05\x60\x4d\xbd\xd7\x3d\xd3\x0d\xb3\x03\x76\x0a\x0e\x61\xf1"
    "\x41\x60\xd6\x20\x8b\x75\x0a\x1b\x87\x03\xf0\xd5\x11\xd9\x71\x78\xa5\x6a\xa6\x04\xae\xaa"
    "\xbd\x89\x11\xf3\xeb\xa2\x8f\x7a\xeb\xf9\xdb\x8f\x87\xf3\xe3\x41\x0e\xdb\xfa\x74\xfd\xf0\x51\x0e\x0f\x97"
    "\xc7\xc3\xe9\xf9\xeb\xe9\xf9\xcb\xe7\xcb\xf9\xed\xf9\xe9\xfb\xb6\x5e\xb6\x3f\xbf\x7e\xfe"
    "\x7d\xfd\x2d\xeb\xf1\xb2\xad\xc7\xeb\xa3\xe3\xd3\x78\xe5\xd3\xf5\xe5\x97\x8d\xcb\x87\xba\x1e\x5f\xf4\x8b"
    "\xe3\x5b\x77\x5b\x47\x1c\x7b\x1c\x69\x1c\x5e\x1c\xb7\xf8\x52\xa2\x38\xf7\x38\xd3\x38\xbd"
    "\x38\x6f\x71\x11\x89\xea\x65\xaf\x97\xb4\x5e\xbc\x7a\xd1\x7a\x69\x51\xbd\xee\xf5\x9a\xd6\xab\x57\xaf\x5a"
    "\x6f\x35\xaa\xcf\x7b\x7d\x4e\xeb\xb3\x57\x9f\x6f\x75\x00\x51\x7d\xd9\xeb\x4b\x5a\x5f\xbc"
    "\xfa\xa2\xf5\xda\xa3\x7a\xdb\xeb\x2d\xad\x37\xaf\xde\xb4\xde\xe7\xa8\xde\xf7\x7a\x4f\xeb\xdd\xab\x77\xfd"
    "\xb7\x93\x51\x5d\x26\xc3\x34\xe5\x9a\x26\x97\xd3\x34\x3c\x4d\xe1\x2f\xdc\x71\x7d\xc7\xab"
    "\x0f\x56\xc5\x96\x29\x24\x2b\x66\x56\x72\xb4\xe2\xaa\x15\x65\x5b\x4a\xe8\x56\x0c\xae\xe4\x72\xc5\xa5\x2b"
    "\x6a\xb7\xb4\xd0\xae\x18\x5e\xc9\xf5\x8a\xcb\x57\xd4\x6f\x95\xd0\xaf\x18\x60\xc9\x05\x8b"
    "\x4b\x58\xd4\x70\xad\xa1\x61\x31\xc4\x92\x2b\x16\x97\xb1\xa8\xe3\xda\x43\xc7\x62\x90\x25\x97\x2c\x2e\x65"
    "\x51\xcb\x33\x42\xcb\x62\x98\x25\xd7\x2c\x2e\x67\x51\xcf\xf3\x1c\x7a\x16\x03\x2d\xb9\x68"
    "\x71\x49\x8b\x9a\x5e\xa6\xd0\x34\xcc\x34\x72\xd3\x70\x4d\x63\x1a\x67\x2c\x34\x0d\x33\x8d\xdc\x34\x5c\xd3"
    "\x50\xd3\xcb\x12\x9f\xe1\xbb\x3b\xfc\xce\x21\xf6\x2f\xb1\x9a\x6e\x12\x9a\x86\x99\x46\x6e"
    "\x1a\xae\x69\xa8\xe9\x56\x43\xd3\x30\xd3\xc8\x4d\xc3\x35\x0d\x35\xdd\x5a\x68\x1a\x66\x1a\xb9\x69\xb8\xa6"
    "\xa1\xa6\x3b\x42\xd3\x30\xd3\xc8\x4d\xc3\x35\x0d\x35\xdd\xe7\xd0\x34\xcc\x34\x72\xd3\x70"
    "\x4d\x43\x4d\xf7\x1e\x9a\x86\x99\x46\x6e\x1a\xae\x69\xa8\x69\x86\xa4\x61\xa4\x91\x93\x86\x4b\x1a\x83\x74"
    "\x28\x9a\x26\x9a\xb9\x68\xba\xa2\x39\x8d\xed\x18\x8a\xa6\x89\x66\x2e\x9a\xae\x68\xca\xd8"
    "\x8f\xa1\x68\x9a\x68\xe6\xa2\xe9\x8a\x26\xc6\x86\x8c\xd7\xf5\xdd\xbc\x7e\x67\x5f\xfb\x03\x9b\x63\x47\x86"
    "\xa2\x69\xa2\x99\x8b\xa6\x2b\x9a\x65\x6c\xc9\x50\x34\x4d\x34\x73\xd1\x74\x45\xb3\x8e\x3d"
    "\x19\x8a\xa6\x89\x66\x2e\x9a\xae\x68\xce\x63\x53\x86\xa2\x69\xa2\x99\x8b\xa6\x2b\x9a\xcb\xf0\x16\x8a\xa6"
    "\x89\x66\x2e\x9a\xae\x68\xb6\xb1\x29\x43\xd2\x34\xd2\xcc\x49\xd3\x25\xcd\x3e\x36\x65\x68"
    "\xba\x98\xe9\x92\x9b\x2e\xae\xe9\x32\x8d\x4d\xf9\x9f\xe9\x7f";
const std::string_view kStream(kZlibStream, sizeof kZlibStream - 1);

struct Inflated {
  std::string bytes;
  std::size_t consumed = 0;
  bool ended = false;
};

// Inflates the stream, handing it in at most slice bytes at a time and asking for room; every
// call is checked to append no more than room, and to go forward.
Inflated InflateAll(Inflater& inflater, std::string_view stream, std::size_t room, std::size_t slice) {
  Inflated inflated;
  while (!inflated.ended) {
    const std::size_t before = inflated.bytes.size();
    const Inflater::Step step =
        inflater.Inflate(stream.substr(inflated.consumed, slice), room, inflated.bytes);
    EXPECT_LE(inflated.bytes.size() - before, room);
    inflated.consumed += step.consumed;
    inflated.ended = step.ended;
    if (!step.ended && step.consumed == 0 && inflated.bytes.size() == before) break;
  }
  return inflated;
}

std::string DeflateAll(tables::Deflater& deflater, std::string_view bytes, std::size_t piece) {
  std::string stream;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    deflater.Deflate(bytes.substr(at, piece), false, stream);
  deflater.Deflate({}, true, stream);
  return stream;
}

TEST(BrowserInflater, InflatesAStreamOfZlibInEveryRoomAndSlicing) {
  const std::string rows = SheetRows();
  const std::unique_ptr<Inflater> inflater = ui::web::BrowserCompression().inflater();
  for (std::size_t room : {1, 3, 100, 4096, 1 << 20}) {
    for (std::size_t slice : {1, 5, 64 * 1024}) {
      inflater->Reset();
      const Inflated inflated = InflateAll(*inflater, kStream, room, slice);
      EXPECT_TRUE(inflated.ended) << "room " << room << ", slice " << slice;
      EXPECT_EQ(kStream.size(), inflated.consumed) << "room " << room << ", slice " << slice;
      EXPECT_EQ(rows, inflated.bytes) << "room " << room << ", slice " << slice;
    }
  }
}

TEST(BrowserInflater, TakesNoByteAfterTheStreamsEnd) {
  const std::string followed = std::string(kStream) + "PK\x07\x08 and what follows the part";
  const std::unique_ptr<Inflater> inflater = ui::web::BrowserCompression().inflater();
  for (std::size_t room : {1, 1 << 20}) {
    inflater->Reset();
    const Inflated inflated = InflateAll(*inflater, followed, room, followed.size());
    EXPECT_TRUE(inflated.ended);
    EXPECT_EQ(kStream.size(), inflated.consumed);
    EXPECT_EQ(SheetRows(), inflated.bytes);
    std::string more;
    const Inflater::Step after =
        inflater->Inflate(std::string_view(followed).substr(inflated.consumed), room, more);
    EXPECT_TRUE(after.ended);
    EXPECT_EQ(0u, after.consumed);
    EXPECT_EQ("", more);
  }
}

TEST(BrowserInflater, HandsOutBytesThatInflateAThousandfoldNoFasterThanTheRoomAsked) {
  const tables::Compression compression = ui::web::BrowserCompression();
  const std::string zeros(16 << 20, '\0');
  const std::string stream = DeflateAll(*compression.deflater(), zeros, 1 << 20);
  ASSERT_LT(stream.size(), zeros.size() / 500);
  const std::unique_ptr<Inflater> inflater = compression.inflater();
  const Inflated inflated = InflateAll(*inflater, stream, 64 * 1024, stream.size());
  EXPECT_TRUE(inflated.ended);
  EXPECT_EQ(stream.size(), inflated.consumed);
  EXPECT_TRUE(inflated.bytes == zeros);
}

TEST(BrowserInflater, WaitsForTheRestOfAStreamCutShort) {
  const std::unique_ptr<Inflater> inflater = ui::web::BrowserCompression().inflater();
  const Inflated first =
      InflateAll(*inflater, kStream.substr(0, kStream.size() / 2), 1 << 20, kStream.size());
  EXPECT_FALSE(first.ended);
  EXPECT_EQ(kStream.size() / 2, first.consumed);
  EXPECT_EQ(SheetRows().substr(0, first.bytes.size()), first.bytes);
  const Inflated second = InflateAll(*inflater, kStream.substr(first.consumed), 1 << 20, kStream.size());
  EXPECT_TRUE(second.ended);
  EXPECT_EQ(SheetRows(), first.bytes + second.bytes);
}

TEST(BrowserInflater, RefusesBytesThatAreNoDeflateStream) {
  const std::unique_ptr<Inflater> inflater = ui::web::BrowserCompression().inflater();
  std::string out;
  try {
    // The first block's type is 3, which deflate has not.
    inflater->Inflate("\xff\xff\xff\xff", 100, out);
    FAIL() << "no TableError";
  } catch (const tables::TableError& error) {
    EXPECT_STREQ("its deflated data is damaged (invalid block type)", error.what());
  }
  inflater->Reset();
  EXPECT_EQ(SheetRows(), InflateAll(*inflater, kStream, 1 << 20, kStream.size()).bytes);
}

TEST(BrowserDeflater, WritesStreamsThatInflateBackInPiecesOfEverySize) {
  const tables::Compression compression = ui::web::BrowserCompression();
  std::string text;
  while (text.size() < 3 << 20) text += SheetRows();
  const std::unique_ptr<tables::Deflater> deflater = compression.deflater();
  const std::unique_ptr<Inflater> inflater = compression.inflater();
  for (std::size_t piece : {std::size_t{1000}, std::size_t{70000}, text.size()}) {
    deflater->Reset();
    const std::string stream = DeflateAll(*deflater, text, piece);
    EXPECT_LT(stream.size(), text.size() / 5) << "pieces of " << piece;
    inflater->Reset();
    const Inflated inflated = InflateAll(*inflater, stream, 1 << 20, stream.size());
    EXPECT_TRUE(inflated.ended) << "pieces of " << piece;
    EXPECT_EQ(stream.size(), inflated.consumed) << "pieces of " << piece;
    EXPECT_TRUE(inflated.bytes == text) << "pieces of " << piece;
  }
}

// As a workbook's sheet is written: its own rows deflated and flushed, then another stream's
// blocks as they stood (here zlib's stream), which end the part.
TEST(BrowserDeflater, FlushesToABoundaryThatAnotherStreamsBlocksMayFollow) {
  const tables::Compression compression = ui::web::BrowserCompression();
  const std::unique_ptr<tables::Deflater> deflater = compression.deflater();
  const std::string own = "<worksheet><sheetData>" + SheetRows();
  std::string stream;
  deflater->Deflate(own, false, stream);
  deflater->Flush(stream);
  stream += kStream;
  const std::unique_ptr<Inflater> inflater = compression.inflater();
  const Inflated inflated = InflateAll(*inflater, stream, 1 << 20, stream.size());
  EXPECT_TRUE(inflated.ended);
  EXPECT_EQ(stream.size(), inflated.consumed);
  EXPECT_EQ(own + SheetRows(), inflated.bytes);
}

}  // namespace
