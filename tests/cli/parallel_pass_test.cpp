// The table passed through on several threads, with files in memory: the bytes of the pass on one
// thread whatever the workers and the reads, the table's order kept when a later piece is ready
// first, the rows before a faulty record written and no more, a failed write or read ending the
// pass with every thread joined, the tables without rows, and the progress told.
#include "cli/parallel_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "tables/table_error.h"
#include "tables/table_pass.h"
#include "tests/tables/tables_test_support.h"
#include "tests/test_support.h"

namespace {

using tables::kPieceBytes;

// The table handed out at most read_size bytes at a time; the read numbered fail_at (from 1)
// throws. Read is not guarded: the pass must read on one thread at a time, which a race detector
// holds it to.
class TableFile final : public cli::InputFile {
 public:
  TableFile(std::string_view bytes, std::size_t read_size, int fail_at = 0)
      : bytes_(bytes), read_size_(read_size), fail_at_(fail_at) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (++reads_ == fail_at_) throw cli::IoError("in.csv: the disk failed");
    const std::size_t got = std::min({size, read_size_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, got, buffer);
    at_ += got;
    return got;
  }
  std::optional<std::uint64_t> Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t got = std::min<std::size_t>(size, bytes_.size() - offset);
    std::copy_n(bytes_.data() + offset, got, buffer);
    return got;
  }
  cli::FileId Id() const override { return {}; }

  int Reads() const { return reads_; }

 private:
  std::string_view bytes_;
  std::size_t read_size_;
  int fail_at_;
  int reads_ = 0;
  std::size_t at_ = 0;
};

// Collects what is written; the write numbered fail_at (from 1) throws. Notes a write that comes
// from another thread than the one that made it.
class ResultFile final : public cli::OutputFile {
 public:
  explicit ResultFile(int fail_at = 0) : fail_at_(fail_at) {}

  void Write(std::string_view bytes) override {
    if (std::this_thread::get_id() != owner_) written_elsewhere_ = true;
    if (++writes_ == fail_at_) throw cli::IoError("out.csv: the disk is full");
    bytes_ += bytes;
  }
  void Commit() override { committed_ = true; }

  const std::string& Bytes() const { return bytes_; }
  int Writes() const { return writes_; }
  bool WrittenElsewhere() const { return written_elsewhere_; }
  bool Committed() const { return committed_; }

 private:
  std::thread::id owner_ = std::this_thread::get_id();
  int fail_at_;
  int writes_ = 0;
  std::string bytes_;
  bool written_elsewhere_ = false;
  bool committed_ = false;
};

// What a pass gave: its bytes, its counts, and its fault as "TableError: placed message" or
// "IoError: message", empty for none.
struct Passed {
  std::string bytes;
  std::uint64_t rows = 0, rows_with_reports = 0;
  std::string error;
  std::int64_t error_line = 0;
};

// The pass on one thread, read as the program reads it: read_size bytes at a time, to the end or up
// to the failing read; the rows of a fault's piece before it are kept.
Passed OneThread(std::string_view table, std::size_t read_size, int fail_at_read = 0,
                 std::string_view fed = {}) {
  tables::TablePass pass({}, {}, tables_test::StandInCodecs());
  Passed passed;
  try {
    if (!fed.empty()) pass.Feed(fed, passed.bytes);
    // The read after the last byte is the one that finds the end.
    for (int read = 1; read != fail_at_read; ++read) {
      const std::size_t at = static_cast<std::size_t>(read - 1) * read_size;
      if (at >= table.size()) {
        pass.Finish(passed.bytes);
        break;
      }
      pass.Feed(table.substr(at, std::min(read_size, table.size() - at)), passed.bytes);
    }
  } catch (const tables::TableError& error) {
    passed.error = "TableError: " + tables::PlacedMessage("in.csv", error);
    passed.error_line = error.Where().line;
  }
  passed.rows = pass.Rows();
  passed.rows_with_reports = pass.RowsWithReports();
  return passed;
}

Passed Parallel(TableFile& input, ResultFile& output, unsigned workers,
                const cli::ProgressReport& progress = {}, std::string_view fed = {}) {
  tables::TableIntake intake({}, {}, tables_test::StandInCodecs());
  if (!fed.empty()) intake.Feed(fed);
  Passed passed;
  try {
    const cli::PassCounts counts =
        cli::PassInParallel(input, intake, output, workers, tables_test::StandInCodecs(), progress);
    passed.rows = counts.rows;
    passed.rows_with_reports = counts.rows_with_reports;
  } catch (const tables::TableError& error) {
    passed.error = "TableError: " + tables::PlacedMessage("in.csv", error);
    passed.error_line = error.Where().line;
  } catch (const cli::IoError& error) {
    passed.error = std::string("IoError: ") + error.what();
  }
  passed.bytes = output.Bytes();
  return passed;
}

// A table of clients with what a reader must keep apart and a writer must get right: quotes,
// delimiters and line breaks in cells, amounts that fail, short rows, remarks of every length up to
// some hundred bytes; the rows in too_wide have a cell more than the header. Also gives the line
// each row starts on.
struct ClientTable {
  std::string bytes;
  std::vector<std::int64_t> lines;
};

ClientTable Clients(int rows, const std::set<int>& too_wide = {}) {
  ClientTable table;
  table.bytes = "编号,姓名,已纳税款,应补税款,备注\r\n";
  std::int64_t line = 2;
  for (int row = 0; row < rows; ++row) {
    table.lines.push_back(line);
    const bool wide = too_wide.count(row) > 0;
    table.bytes += std::to_string(row) + ",\"张,三\"," +
                   (row % 7 == 0    ? std::string("\"1,000.00\"")
                    : row % 13 == 0 ? std::string("x")
                                    : std::to_string(row * 13)) +
                   "," + std::to_string(row % 5);
    if (row % 11 != 0 || wide) {
      table.bytes +=
          ",\"第一行\r\n第二行 \"\"引号\"\" " + std::string(static_cast<std::size_t>(row % 401), 'm') + "\"";
      line += 1;
    }
    if (wide) table.bytes += ",多余";
    table.bytes += "\r\n";
    line += 1;
  }
  return table;
}

// The same table in the stand-in GB18030, whose result every worker then encodes again.
std::string InGb18030(const std::string& utf8) {
  std::string out;
  EXPECT_EQ(tables::LegacyCodec::kAllEncoded, tables_test::StandInCodec().Encode(test::U16(utf8), out));
  return out;
}

constexpr int kRows = 10000;

const std::string& Utf8Clients() {
  static const std::string table = Clients(kRows).bytes;
  return table;
}

const std::string& Gb18030Clients() {
  static const std::string table = InGb18030(Utf8Clients());
  return table;
}

// Where two results first differ, as the line of the expected one: a row out of place shows.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) return "none";
  const std::size_t at = static_cast<std::size_t>(e - expected.begin());
  const std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line_start == std::string::npos ? 0 : line_start + 1;
  return "at byte " + std::to_string(at) + ", expected line \"" + expected.substr(from, 80) + "\", got \"" +
         actual.substr(from, 80) + "\"";
}

enum class Text { kUtf8, kGb18030 };

void PrintTo(Text text, std::ostream* out) { *out << (text == Text::kUtf8 ? "UTF-8" : "GB18030"); }

class SameBytes : public ::testing::TestWithParam<std::tuple<Text, unsigned, std::size_t>> {};

TEST_P(SameBytes, AsThePassOnOneThread) {
  const auto [text, workers, read_size] = GetParam();
  const std::string& table = text == Text::kUtf8 ? Utf8Clients() : Gb18030Clients();
  ASSERT_GT(table.size(), 8 * kPieceBytes) << "too few pieces for the workers";
  const Passed expected = OneThread(table, read_size);
  ASSERT_EQ("", expected.error);
  ASSERT_EQ(std::uint64_t{kRows}, expected.rows);

  TableFile input(table, read_size);
  ResultFile output;
  const Passed passed = Parallel(input, output, workers);
  EXPECT_EQ("", passed.error);
  EXPECT_EQ(expected.bytes.size(), passed.bytes.size());
  EXPECT_TRUE(expected.bytes == passed.bytes) << FirstDifference(expected.bytes, passed.bytes);
  EXPECT_EQ(expected.rows, passed.rows);
  EXPECT_EQ(expected.rows_with_reports, passed.rows_with_reports);
  EXPECT_FALSE(output.WrittenElsewhere()) << "the result is written on the caller's thread only";
  EXPECT_FALSE(output.Committed()) << "committing is the caller's";
}

std::string SameBytesName(const ::testing::TestParamInfo<SameBytes::ParamType>& info) {
  return std::to_string(std::get<1>(info.param)) + "Workers_ReadsOf" +
         std::to_string(std::get<2>(info.param));
}

// The program's reads, reads of many records, reads that end within a record.
const auto kReadSizes = ::testing::Values(kPieceBytes, std::size_t{4093}, std::size_t{97});

INSTANTIATE_TEST_SUITE_P(Utf8, SameBytes,
                         ::testing::Combine(::testing::Values(Text::kUtf8),
                                            ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 16u),
                                            kReadSizes),
                         SameBytesName);
// Each worker with a converter of its own.
INSTANTIATE_TEST_SUITE_P(Gb18030, SameBytes,
                         ::testing::Combine(::testing::Values(Text::kGb18030),
                                            ::testing::Values(1u, 3u, 8u, 16u), kReadSizes),
                         SameBytesName);

// A record of over a MiB early on takes its worker far longer than the small pieces after it take
// theirs: they are ready first, and wait for it.
TEST(ParallelPass, KeepsTheTablesOrderWhenLaterPiecesAreReadyFirst) {
  std::string table = "编号,已纳税款,备注\n";
  for (int row = 0; row < 3000; ++row) {
    table += std::to_string(row) + "," + std::to_string(row * 7) + ",";
    if (row == 20) {
      table += "\"";
      for (int line = 0; line < 40000; ++line)
        table += "很长的备注, \"\"第" + std::to_string(line) + "行\"\"\n";
      table += "\"";
    }
    table += "\n";
  }
  ASSERT_GT(table.size(), 4 * kPieceBytes);
  for (const std::size_t read_size : {kPieceBytes, std::size_t{4093}}) {
    const Passed expected = OneThread(table, read_size);
    ASSERT_EQ("", expected.error);
    TableFile input(table, read_size);
    ResultFile output;
    const Passed passed = Parallel(input, output, 8);
    EXPECT_EQ("", passed.error);
    EXPECT_TRUE(expected.bytes == passed.bytes)
        << "reads of " << read_size << ": " << FirstDifference(expected.bytes, passed.bytes);
    EXPECT_EQ(3000u, passed.rows);
  }
}

// The table read before a pass: what the intake was fed is not read again.
class FedIntake : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FedIntake, IsTakenUpWhereItStands) {
  const std::string& table = Utf8Clients();
  const std::string_view fed = std::string_view(table).substr(0, GetParam());
  const std::string_view rest = std::string_view(table).substr(fed.size());
  const Passed expected = OneThread(rest, kPieceBytes, 0, fed);
  ASSERT_EQ("", expected.error);
  TableFile input(rest, kPieceBytes);
  ResultFile output;
  const Passed passed = Parallel(input, output, 4, {}, fed);
  EXPECT_EQ("", passed.error);
  EXPECT_TRUE(expected.bytes == passed.bytes) << FirstDifference(expected.bytes, passed.bytes);
  EXPECT_EQ(expected.rows, passed.rows);
}

// Within the header; past it; past a whole piece.
INSTANTIATE_TEST_SUITE_P(Cases, FedIntake, ::testing::Values(10, 1000, kPieceBytes + 5),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Bytes" + std::to_string(info.param);
                         });

struct FaultCase {
  const char* name;
  int row;  // the first record too wide; another comes later
  unsigned workers;
  std::size_t read_size;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FaultyRecord : public ::testing::TestWithParam<FaultCase> {};

// The first fault is the one told, though a later piece's fault may be found first; the rows before
// it are written, those after it are not.
TEST_P(FaultyRecord, EndsThePassAfterTheRowsBeforeIt) {
  const FaultCase& c = GetParam();
  const ClientTable table = Clients(kRows, {c.row, c.row + 4000});
  const Passed expected = OneThread(table.bytes, c.read_size);
  ASSERT_EQ(table.lines[static_cast<std::size_t>(c.row)], expected.error_line);

  TableFile input(table.bytes, c.read_size);
  ResultFile output;
  const Passed passed = Parallel(input, output, c.workers);
  EXPECT_EQ(expected.error, passed.error);
  EXPECT_EQ(table.lines[static_cast<std::size_t>(c.row)], passed.error_line);
  EXPECT_TRUE(expected.bytes == passed.bytes) << FirstDifference(expected.bytes, passed.bytes);
  if (c.row > 0) {
    EXPECT_NE(std::string::npos, passed.bytes.find("\r\n" + std::to_string(c.row - 1) + ",\"张,三\""));
  }
  EXPECT_EQ(std::string::npos, passed.bytes.find("\r\n" + std::to_string(c.row) + ",\"张,三\""));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultyRecord,
    ::testing::Values(FaultCase{"FirstRow", 0, 4, 4093}, FaultCase{"MiddleRow", 5000, 2, 97},
                      FaultCase{"MiddleRowManyWorkers", 5000, 8, 4093},
                      FaultCase{"MiddleRowWholePieces", 5000, 8, kPieceBytes},
                      FaultCase{"LateRow", kRows - 4001, 16, 4093}, FaultCase{"OneWorker", 3001, 1, 4093}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

class NoText : public ::testing::TestWithParam<std::tuple<unsigned, std::size_t>> {};

// A byte of no text is the reader's fault, not a worker's: the pieces before it are written, as the
// pass on one thread writes them, and the fault comes out with the byte's place.
TEST_P(NoText, EndsThePassAfterThePiecesBeforeIt) {
  const auto [workers, read_size] = GetParam();
  std::string table = Utf8Clients();
  const std::size_t at = table.find("\r\n6000,\"") + 8;
  table.insert(at, "\xFF");
  const Passed expected = OneThread(table, read_size);
  ASSERT_NE(std::string::npos, expected.error.find("in.csv: byte offset " + std::to_string(at) + ": "))
      << expected.error;

  TableFile input(table, read_size);
  ResultFile output;
  const Passed passed = Parallel(input, output, workers);
  EXPECT_EQ(expected.error, passed.error);
  EXPECT_TRUE(expected.bytes == passed.bytes) << FirstDifference(expected.bytes, passed.bytes);
  EXPECT_NE(std::string::npos, passed.bytes.find("\r\n5000,\"张,三\""));
  EXPECT_EQ(std::string::npos, passed.bytes.find("\r\n6000,\"张,三\""));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoText, ::testing::Combine(::testing::Values(2u, 8u), kReadSizes),
                         [](const ::testing::TestParamInfo<NoText::ParamType>& info) {
                           return std::to_string(std::get<0>(info.param)) + "Workers_ReadsOf" +
                                  std::to_string(std::get<1>(info.param));
                         });

constexpr std::size_t kSmallReads = 4093;

class FailedWrite : public ::testing::TestWithParam<std::tuple<int, unsigned>> {};

// The failure comes out, whatever the threads were doing; nothing is written after it; and the
// reader, with no piece coming back, has stopped well short of the table's end.
TEST_P(FailedWrite, EndsThePass) {
  const auto [fail_at, workers] = GetParam();
  const std::string& table = Utf8Clients();
  TableFile input(table, kSmallReads);
  ResultFile output(fail_at);
  const Passed passed = Parallel(input, output, workers);
  EXPECT_EQ("IoError: out.csv: the disk is full", passed.error);
  EXPECT_EQ(fail_at, output.Writes()) << "written after a write failed";
  const int half = static_cast<int>(table.size() / kSmallReads / 2);
  EXPECT_LT(input.Reads(), half) << "read on while nothing was written";
  // What the first half of the table gives, of which the pass wrote the start.
  const Passed expected = OneThread(table, kSmallReads, half);
  EXPECT_EQ(expected.bytes.substr(0, passed.bytes.size()), passed.bytes);
  if (fail_at > 1) {
    EXPECT_GT(passed.bytes.size(), expected.bytes.find('\n')) << "the header is not written";
  }
}

// The header's write, the first pieces', one further on.
INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Combine(::testing::Values(1, 2, 3, 40), ::testing::Values(1u, 4u, 16u)),
                         [](const ::testing::TestParamInfo<FailedWrite::ParamType>& info) {
                           return "Write" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "Workers";
                         });

class FailedRead : public ::testing::TestWithParam<std::tuple<int, unsigned>> {};

// The rows the reads before it completed are written, as the pass on one thread writes them, then
// the failure comes out; the file is not read again.
TEST_P(FailedRead, EndsThePassAfterTheRowsReadBeforeIt) {
  const auto [read, workers] = GetParam();
  const std::string& table = Utf8Clients();
  const int last_read = static_cast<int>((table.size() + kSmallReads - 1) / kSmallReads) + 1;
  const int fail_at = read > 0 ? read : last_read + read;
  ASSERT_LT(fail_at, last_read + 1);
  const Passed expected = OneThread(table, kSmallReads, fail_at);
  ASSERT_EQ("", expected.error);
  if (fail_at > 1) {
    ASSERT_GT(expected.rows, 0u) << "no row comes before the failure";
  }
  TableFile input(table, kSmallReads, fail_at);
  ResultFile output;
  const Passed passed = Parallel(input, output, workers);
  EXPECT_EQ("IoError: in.csv: the disk failed", passed.error);
  EXPECT_EQ(fail_at, input.Reads());
  EXPECT_TRUE(expected.bytes == passed.bytes) << FirstDifference(expected.bytes, passed.bytes);
}

// Before the table is open; soon after it is open; in the middle; counted from the end: the read
// that would have found the end, with every row read, and the one before it.
INSTANTIATE_TEST_SUITE_P(Cases, FailedRead,
                         ::testing::Combine(::testing::Values(1, 20, 300, 0, -1),
                                            ::testing::Values(1u, 3u, 8u)),
                         [](const ::testing::TestParamInfo<FailedRead::ParamType>& info) {
                           const int read = std::get<0>(info.param);
                           return (read > 0    ? "Read" + std::to_string(read)
                                   : read == 0 ? std::string("TheEndsRead")
                                               : std::string("TheLastBytesRead")) +
                                  "_" + std::to_string(std::get<1>(info.param)) + "Workers";
                         });

struct RowlessCase {
  const char* name;
  std::string table;
  std::string error;  // empty for none
};

void PrintTo(const RowlessCase& c, std::ostream* out) { *out << c.name; }

class Rowless : public ::testing::TestWithParam<std::tuple<RowlessCase, unsigned>> {};

TEST_P(Rowless, GivesWhatThePassOnOneThreadGives) {
  const auto& [c, workers] = GetParam();
  const Passed expected = OneThread(c.table, kPieceBytes);
  EXPECT_EQ(c.error, expected.error);
  TableFile input(c.table, 1);
  ResultFile output;
  const Passed passed = Parallel(input, output, workers);
  EXPECT_EQ(c.error, passed.error);
  EXPECT_EQ(expected.bytes, passed.bytes);
  if (c.error.empty()) {
    EXPECT_NE(std::string::npos, passed.bytes.find("1.已纳税款"));
  }
  EXPECT_EQ(0u, passed.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rowless,
    ::testing::Combine(
        ::testing::Values(RowlessCase{"Empty", "",
                                      "TableError: in.csv: the table is empty: it has no header row"},
                          RowlessCase{"HeaderOnly", "编号,已纳税款\r\n", ""},
                          RowlessCase{"HeaderWithoutItsLineEnd", "编号,已纳税款", ""},
                          RowlessCase{"HeaderWithItsMark", "\xEF\xBB\xBF编号,已纳税款\n", ""}),
        ::testing::Values(1u, 8u)),
    [](const ::testing::TestParamInfo<Rowless::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)) +
             "Workers";
    });

// Each report comes on the caller's thread after a piece is written: the rows it counts are those
// written, the bytes read at least those they came from; the rows read are at least those
// written, and all that the bytes read complete but the last; the last report counts every row
// and every byte.
TEST(ParallelPass, ReportsTheRowsWrittenAndTheBytesRead) {
  std::string table = "编号,已纳税款,应补税款\n";
  std::vector<std::size_t> ends;  // of each line's text
  for (int row = 0; row < 20000; ++row) {
    ends.push_back(table.size() - 1);
    table += std::to_string(row) + "," + std::to_string(row * 3) + "," + std::to_string(row % 17) + "\n";
  }
  ends.push_back(table.size() - 1);

  struct Report {
    std::uint64_t rows, rows_read, bytes_read;
    std::size_t lines_written;
    bool elsewhere;
  };
  std::vector<Report> reports;
  TableFile input(table, kSmallReads);
  ResultFile output;
  const std::thread::id caller = std::this_thread::get_id();
  const Passed passed = Parallel(input, output, 4, [&](const cli::PassProgress& progress) {
    const auto lines =
        static_cast<std::size_t>(std::count(output.Bytes().begin(), output.Bytes().end(), '\n'));
    reports.push_back({progress.rows_done, progress.rows_read, progress.bytes_read, lines,
                       std::this_thread::get_id() != caller});
  });
  ASSERT_EQ("", passed.error);
  ASSERT_GT(reports.size(), 20u);
  std::uint64_t rows = 0, rows_read = 0, bytes_read = 0;
  for (const Report& report : reports) {
    SCOPED_TRACE(testing::Message() << "the report of " << report.rows << " rows");
    EXPECT_FALSE(report.elsewhere);
    EXPECT_GT(report.rows, rows);
    EXPECT_GE(report.bytes_read, bytes_read);
    EXPECT_GE(report.rows_read, rows_read);
    EXPECT_EQ(report.rows + 1, report.lines_written);
    ASSERT_LT(report.rows, ends.size());
    EXPECT_GE(report.bytes_read, ends[report.rows]);
    EXPECT_GE(report.rows_read, report.rows);
    // Line k ends at ends[k]: the rows read are the lines the bytes read complete, the header
    // not among them, and a line not yet ended may be read in part.
    ASSERT_LT(report.rows_read, ends.size());
    EXPECT_LT(ends[report.rows_read], report.bytes_read);
    if (report.rows_read + 1 < ends.size()) {
      EXPECT_GE(ends[report.rows_read + 1], report.bytes_read);
    }
    rows = report.rows;
    rows_read = report.rows_read;
    bytes_read = report.bytes_read;
  }
  EXPECT_EQ(20000u, reports.back().rows);
  EXPECT_EQ(20000u, reports.back().rows_read);
  EXPECT_EQ(table.size(), reports.back().bytes_read);
}

}  // namespace
