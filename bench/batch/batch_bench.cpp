// quenlor-batch on a generated table, side by side in one run, each case the median of
// interleaved rounds: (a) the rows' chains alone, five user edits on a fresh sheet per row, no
// input or output, one thread; (b) the program end to end with -j 1; (c) the program with one
// thread per processor; (d) the table read and split into cells, nothing computed; (e) as many
// programs with -j 1 as there are processors, side by side, each on its part of the table:
// what the machine itself gives to parallel work, the most that threads could get; (f) and (g)
// the program with -j 1 and with a thread per processor on the same rows as a workbook. Then
// the program's peak memory on the table and on one ten times as long, and on the workbooks.
// Goals: (b) at most 1.25 times (a); (c) at least 0.75 times the processors faster than (b);
// (f) at most 1.5 times (b); (g) as much faster than (f) as (c) is than (b), within a tenth; the
// longer table's and the longer workbook's peak memory at most 1.1 times the shorter's.
// Usage: batch_bench PROGRAM [--rows N] [--rounds R] [--memory-rows M] [--folder DIR]
//        batch_bench --write-table FILE [--rows N]   the table alone, for the batch page's benchmark
//        batch_bench --write-workbook FILE [--rows N]   the same rows as a workbook
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "calc/field_sheet.h"
#include "calc/unicode_text.h"
#include "cli/zlib_compression.h"
#include "tables/cell_reference.h"
#include "tables/columns.h"
#include "tables/progress_estimate.h"
#include "tables/table_reader.h"
#include "tables/zip_archive.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The same table on every run: splitmix64 from a fixed seed.
class Generator {
 public:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  std::string Amount(std::uint64_t whole_below) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(Below(whole_below)),
                  static_cast<unsigned long long>(Below(100)));
    return text;
  }

 private:
  std::uint64_t state_ = 2011;
};

// A row's five input cells; one row in a hundred has a grouped amount, which fails as in the
// window.
std::array<std::string, 5> InputCells(Generator& random) {
  std::array<std::string, 5> cells = {random.Amount(60000), random.Amount(20000),
                                      random.Below(2) == 0 ? std::string("42000") : random.Amount(60000),
                                      random.Amount(5000), random.Amount(10000)};
  if (random.Below(100) == 0) cells[random.Below(5)] = "1.000,00";  // a decimal comma: refused
  return cells;
}

// The five input cells of every row, in UTF-16 one after another.
struct Cells {
  std::u16string text;
  std::vector<std::uint32_t> ends;
};

// A bookkeeper's table: a number, a name, the five input fields, every cell filled; one row
// in a hundred has a grouped amount, which fails as in the window. Its rows in order go to the
// files named, in as many runs of as many rows, each file with the header; gives their bytes.
std::uint64_t WriteTable(const std::vector<std::filesystem::path>& paths, std::uint64_t rows, Cells* keep) {
  Generator random;
  std::string line;
  std::uint64_t bytes = 0;
  for (std::size_t part = 0; part < paths.size(); ++part) {
    std::ofstream out(paths[part], std::ios::binary);
    out << "编号,姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入\r\n";
    const std::uint64_t end = rows * (part + 1) / paths.size();
    for (std::uint64_t row = rows * part / paths.size(); row < end; ++row) {
      const std::array<std::string, 5> cells = InputCells(random);
      line = std::to_string(100000 + row) + ",客户" + std::to_string(row % 9973);
      for (const std::string& cell : cells)
        line += "," + (cell.find(',') != std::string::npos ? '"' + cell + '"' : cell);
      line += "\r\n";
      out << line;
      if (keep != nullptr) {
        for (const std::string& cell : cells) {
          calc::DecodeUtf8(cell, keep->text);
          keep->ends.push_back(static_cast<std::uint32_t>(keep->text.size()));
        }
      }
    }
    out.close();
    bytes += std::filesystem::file_size(paths[part]);
  }
  return bytes;
}

class FileSink final : public tables::ByteSink {
 public:
  explicit FileSink(const std::filesystem::path& path) : out_(path, std::ios::binary) {}
  void Write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ofstream out_;
};

void AddPart(tables::ZipWriter& writer, const std::string& name, std::string_view bytes) {
  writer.Begin(name, tables::ZipEntry{});
  writer.Write(bytes);
  writer.End();
}

// The same rows as WriteTable's, as the one sheet of a workbook laid out as spreadsheet programs
// write one: the headings and names as shared strings, the amounts as numbers, a refused amount
// as text. Gives the file's bytes.
std::uint64_t WriteWorkbook(const std::filesystem::path& path, std::uint64_t rows) {
  constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  constexpr const char* kRelationships =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  constexpr std::uint64_t kNames = 9973;
  const char* const headings[] = {"编号", "姓名", "已纳税款", "应补税款", "税前扣除", "其它扣除", "免税收入"};
  {
    FileSink sink(path);
    const tables::Compression zlib = cli::ZlibCompression();
    const std::unique_ptr<tables::Deflater> deflater = zlib.deflater();
    tables::ZipWriter writer(sink, *deflater);
    AddPart(
        writer, "[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
        "Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/"
        "><Override "
        "PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/"
        "><Override "
        "PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></"
        "Types>");
    AddPart(
        writer, "_rels/.rels",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                    "Id=\"rId1\" Type=\"") +
            kRelationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    AddPart(writer, "xl/workbook.xml",
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain +
                "\" xmlns:r=\"" + kRelationships +
                "\"><sheets><sheet name=\"客户\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    AddPart(
        writer, "xl/_rels/workbook.xml.rels",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                    "Id=\"rId1\" Type=\"") +
            kRelationships +
            "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
            kRelationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    std::string strings =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMain + "\">";
    for (const char* heading : headings) strings += std::string("<si><t>") + heading + "</t></si>";
    for (std::uint64_t name = 0; name < kNames; ++name)
      strings += "<si><t>客户" + std::to_string(name) + "</t></si>";
    AddPart(writer, "xl/sharedStrings.xml", strings + "</sst>");

    writer.Begin("xl/worksheets/sheet1.xml", tables::ZipEntry{}, rows > 2'000'000);
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain +
                      "\"><dimension ref=\"A1:G" + std::to_string(rows + 1) + "\"/><sheetData><row r=\"1\">";
    for (int i = 0; i < 7; ++i) {
      std::string cell;
      tables::AppendColumnName(static_cast<std::uint32_t>(i), cell);
      xml += "<c r=\"" + cell + "1\" t=\"s\"><v>" + std::to_string(i) + "</v></c>";
    }
    xml += "</row>";
    Generator random;
    for (std::uint64_t row = 0; row < rows; ++row) {
      const std::array<std::string, 5> cells = InputCells(random);
      const std::string r = std::to_string(row + 2);
      xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(100000 + row) +
             "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + std::to_string(7 + row % kNames) + "</v></c>";
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string ref = std::string(1, static_cast<char>('C' + i)) + r;
        // An amount as a spreadsheet stores its number, the refused one as text.
        if (cells[i].find(',') != std::string::npos) {
          xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cells[i] + "</t></is></c>";
        } else {
          std::string number = cells[i];
          if (number.find('.') != std::string::npos) {
            number.erase(number.find_last_not_of('0') + 1);
            if (number.back() == '.') number.pop_back();
          }
          xml += "<c r=\"" + ref + "\"><v>" + number + "</v></c>";
        }
      }
      xml += "</row>";
      if (xml.size() > (1 << 20)) {
        writer.Write(xml);
        xml.clear();
      }
    }
    writer.Write(xml + "</sheetData></worksheet>");
    writer.End();
    writer.Finish({});
  }
  return std::filesystem::file_size(path);
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// (a): a fresh sheet per row, its five cells entered as user edits, the reports collected.
double RunChains(const Cells& cells, std::uint64_t& reports) {
  const Clock::time_point start = Clock::now();
  reports = 0;
  std::uint32_t begin = 0;
  for (std::size_t cell = 0; cell < cells.ends.size(); cell += 5) {
    calc::FieldSheet sheet;
    sheet.OnError = [&](const calc::CalcError&) { ++reports; };
    for (std::size_t i = 0; i < 5; ++i) {
      const std::uint32_t end = cells.ends[cell + i];
      sheet.UserEdit(tables::kInputFields[i], cells.text.substr(begin, end - begin));
      begin = end;
    }
  }
  return Seconds(start);
}

// (d): the table read as the program reads it and split into records and cells.
double RunSplit(const std::filesystem::path& path, std::uint64_t& records) {
  const Clock::time_point start = Clock::now();
  tables::TableReader reader({}, nullptr);
  tables::RecordBatch batch;
  std::vector<char> buffer(256 * 1024);
  const int fd = ::open(path.c_str(), O_RDONLY);
  records = 0;
  while (true) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)), batch);
    records += batch.records.size();
    batch.Clear();
  }
  reader.Finish(batch);
  records += batch.records.size();
  ::close(fd);
  return Seconds(start);
}

struct ProgramRun {
  double seconds;
  double cpu_seconds;  // user and system, of all its threads
  double peak_mib;
  int status;
};

// Starts the program runs from a small process forked before the tables are made: Linux keeps
// a process's peak memory across exec, so a program started by this one, which holds a
// table's cells, would report this one's peak as its own.
class Launcher {
 public:
  Launcher() {
    int requests[2], answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) std::exit(2);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      Serve(requests[0], answers[1]);
      std::_Exit(0);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    requests_ = requests[1];
    answers_ = answers[0];
  }
  ~Launcher() {
    ::close(requests_);
    ::close(answers_);
    ::waitpid(pid_, nullptr, 0);
  }

  // The program with its arguments, its result written to output.
  ProgramRun Run(const std::vector<std::string>& command, const std::filesystem::path& output) {
    return RunTogether({{command, output}});
  }

  // Several programs started together, each writing its result to its file: the time until
  // the last has ended, their processor time together, the largest peak, the highest status.
  struct Job {
    std::vector<std::string> command;
    std::filesystem::path output;
  };
  ProgramRun RunTogether(const std::vector<Job>& jobs) {
    std::string request;
    for (const Job& job : jobs) {
      request += job.output.string() + '\0';
      for (const std::string& part : job.command) request += part + '\0';
      request += '\0';  // an empty part ends a job
    }
    const std::uint64_t size = request.size();
    WriteAll(requests_, &size, sizeof size);
    WriteAll(requests_, request.data(), request.size());
    ProgramRun run{};
    ReadAll(answers_, &run, sizeof run);
    return run;
  }

 private:
  static void WriteAll(int fd, const void* data, std::size_t size) {
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) std::exit(2);
  }
  static bool ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t got = ::read(fd, bytes, size);
      if (got <= 0) return false;
      bytes += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  static void Serve(int requests, int answers) {
    std::uint64_t size = 0;
    while (ReadAll(requests, &size, sizeof size)) {
      std::string request(size, '\0');
      if (!ReadAll(requests, request.data(), size)) return;
      std::vector<std::vector<std::string>> jobs(1);
      for (std::size_t at = 0; at < request.size();) {
        const std::size_t end = request.find('\0', at);
        if (end == at) {
          jobs.emplace_back();
        } else {
          jobs.back().push_back(request.substr(at, end - at));
        }
        at = end + 1;
      }
      jobs.pop_back();
      ProgramRun run{0, 0, 0, 0};
      std::vector<pid_t> started;
      const Clock::time_point start = Clock::now();
      for (std::vector<std::string>& parts : jobs) {
        std::vector<char*> argv;
        for (std::size_t i = 1; i < parts.size(); ++i) argv.push_back(parts[i].data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, parts[0].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
          started.push_back(pid);
        } else {
          run.status = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
      }
      for (pid_t pid : started) {
        int status = 0;
        struct rusage usage {};
        ::wait4(pid, &status, 0, &usage);
        const auto cpu = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
        run.cpu_seconds += cpu(usage.ru_utime) + cpu(usage.ru_stime);
        run.peak_mib = std::max(run.peak_mib, static_cast<double>(usage.ru_maxrss) / 1024.0);
        run.status = std::max(run.status, WIFEXITED(status) ? WEXITSTATUS(status) : 99);
      }
      run.seconds = Seconds(start);
      WriteAll(answers, &run, sizeof run);
    }
  }

  pid_t pid_ = -1;
  int requests_ = -1;
  int answers_ = -1;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "unknown" : one;
}

struct Options {
  std::string program;
  std::uint64_t rows = 1'000'000;
  std::uint64_t memory_rows = 10'000'000;
  int rounds = 3;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "quenlor-batch-bench";
};

// The options after the program, in pairs; an option it does not know is passed over.
Options ReadOptions(int argc, char** argv) {
  Options options;
  options.program = std::filesystem::absolute(argv[1]).string();
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rows") options.rows = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--rounds") options.rounds = std::atoi(argv[i + 1]);
    if (option == "--memory-rows") options.memory_rows = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--folder") options.folder = argv[i + 1];
  }
  return options;
}

// The table, its cells kept for (a), and the same rows in one part per processor for (e).
struct Inputs {
  std::filesystem::path table, result;
  std::filesystem::path workbook, workbook_result;  // the same rows
  std::uint64_t workbook_bytes = 0;
  std::uint64_t bytes = 0;
  Cells cells;
  std::vector<Launcher::Job> side_by_side;
};

Inputs MakeInputs(const Options& options, unsigned processors) {
  Inputs inputs;
  inputs.table = options.folder / "table.csv";
  inputs.result = options.folder / "result.csv";
  inputs.bytes = WriteTable({inputs.table}, options.rows, &inputs.cells);
  inputs.workbook = options.folder / "table.xlsx";
  inputs.workbook_result = options.folder / "result.xlsx";
  inputs.workbook_bytes = WriteWorkbook(inputs.workbook, options.rows);
  std::vector<std::filesystem::path> parts;
  for (unsigned i = 0; i < processors; ++i) {
    parts.push_back(options.folder / ("part-" + std::to_string(i) + ".csv"));
    inputs.side_by_side.push_back({{options.program, "-q", "-j", "1", parts.back().string()},
                                   options.folder / ("part-" + std::to_string(i) + "-result.csv")});
  }
  WriteTable(parts, options.rows, nullptr);
  return inputs;
}

void RemoveInputs(const Inputs& inputs) {
  std::filesystem::remove(inputs.table);
  std::filesystem::remove(inputs.result);
  std::filesystem::remove(inputs.workbook);
  std::filesystem::remove(inputs.workbook_result);
  for (const Launcher::Job& job : inputs.side_by_side) {
    std::filesystem::remove(job.command.back());
    std::filesystem::remove(job.output);
  }
}

// Every case's figure of every round.
struct Rounds {
  std::vector<double> chains, one_thread, all_threads, split, one_cpu, all_cpu, parted;
  std::vector<double> workbook_one, workbook_all;
  double peak_mib = 0;           // of (c), in the last round
  double workbook_peak_mib = 0;  // of (g), in the last round
  std::uint64_t reports = 0, records = 0;
};

// The cases in turn, round after round, so that a change in the machine's load falls on all of
// them alike. False, having said why, where the program did not end as it should: with status
// 1, as one row in a hundred fails.
bool RunRounds(const Options& options, Launcher& launcher, const Inputs& inputs, Rounds& rounds) {
  for (int round = 0; round < options.rounds; ++round) {
    rounds.chains.push_back(RunChains(inputs.cells, rounds.reports));
    const ProgramRun one =
        launcher.Run({options.program, "-q", "-j", "1", inputs.table.string()}, inputs.result);
    rounds.one_thread.push_back(one.seconds);
    rounds.one_cpu.push_back(one.cpu_seconds);
    const ProgramRun all = launcher.Run({options.program, "-q", inputs.table.string()}, inputs.result);
    rounds.all_threads.push_back(all.seconds);
    rounds.all_cpu.push_back(all.cpu_seconds);
    rounds.peak_mib = all.peak_mib;
    rounds.split.push_back(RunSplit(inputs.table, rounds.records));
    rounds.parted.push_back(launcher.RunTogether(inputs.side_by_side).seconds);
    const std::string output = "-o" + inputs.workbook_result.string();
    const ProgramRun book_one =
        launcher.Run({options.program, "-q", "-j", "1", inputs.workbook.string(), output}, "/dev/null");
    rounds.workbook_one.push_back(book_one.seconds);
    const ProgramRun book_all =
        launcher.Run({options.program, "-q", inputs.workbook.string(), output}, "/dev/null");
    rounds.workbook_all.push_back(book_all.seconds);
    rounds.workbook_peak_mib = book_all.peak_mib;
    for (const int status : {one.status, all.status, book_one.status, book_all.status}) {
      if (status != 1) {
        std::fprintf(stderr, "the program ended with status %d, not 1\n", status);
        return false;
      }
    }
  }
  return true;
}

// A row of the table of cases: its median time, rows per second, time per row, and its goal.
void PrintCase(const std::string& name, double seconds, std::uint64_t rows, const std::string& goal) {
  std::printf("| %s | %.2f s | %s | %.2f µs | %s |\n", name.c_str(), seconds,
              tables::GroupedDigits(static_cast<std::uint64_t>(rows / seconds)).c_str(), seconds / rows * 1e6,
              goal.c_str());
}

// The table of cases, the counts that show each did the whole work, and the processor time.
void PrintCases(const Options& options, unsigned processors, const Rounds& rounds) {
  const double a = Median(rounds.chains), b = Median(rounds.one_thread), c = Median(rounds.all_threads),
               d = Median(rounds.split), e = Median(rounds.parted);
  char goal_b[96], goal_c[96], limit[96];
  std::snprintf(goal_b, sizeof goal_b, "at most 1.25 × (a): %.2f, %s", b / a,
                b / a <= 1.25 ? "met" : "NOT MET");
  std::snprintf(goal_c, sizeof goal_c, "at least %.2f times (b): %.2f, %s", 0.75 * processors, b / c,
                b / c >= 0.75 * processors ? "met" : "NOT MET");
  std::snprintf(limit, sizeof limit, "the machine's own speed-up over (b): %.2f", b / e);
  const std::string threads = std::to_string(processors);
  std::printf("| case | time | rows per second | per row | goal |\n|---|---|---|---|---|\n");
  PrintCase("(a) the rows' chains alone, one thread", a, options.rows, "");
  PrintCase("(b) the program, `-j 1`", b, options.rows, goal_b);
  PrintCase("(c) the program, `-j " + threads + "`", c, options.rows, goal_c);
  PrintCase("(d) reading and splitting alone", d, options.rows, "");
  PrintCase("(e) " + threads + " programs with `-j 1` side by side, each on a part", e, options.rows, limit);
  const double f = Median(rounds.workbook_one), g = Median(rounds.workbook_all);
  char goal_f[96], goal_g[96];
  std::snprintf(goal_f, sizeof goal_f, "at most 1.5 × (b): %.2f, %s", f / b,
                f / b <= 1.5 ? "met" : "NOT MET");
  std::snprintf(goal_g, sizeof goal_g, "(f) over (g) as (b) over (c), %.2f: %.2f, %s", b / c, f / g,
                f / g >= 0.9 * (b / c) ? "met" : "NOT MET");
  PrintCase("(f) the program on the rows as a workbook, `-j 1`", f, options.rows, goal_f);
  PrintCase("(g) the program on the workbook, `-j " + threads + "`", g, options.rows, goal_g);
  std::printf("\n%s reports in (a), %s records in (d)\n", tables::GroupedDigits(rounds.reports).c_str(),
              tables::GroupedDigits(rounds.records).c_str());
  // What the threads cost beyond the work itself: with as much processor time in (c) as in (b),
  // the speed-up is bounded only by the processors free to take it.
  const double cpu_b = Median(rounds.one_cpu), cpu_c = Median(rounds.all_cpu);
  std::printf(
      "processor time, user and system: (b) %.2f s, (c) %.2f s (%.2f times (b)); (c) kept %.1f processors "
      "busy\n",
      cpu_b, cpu_c, cpu_c / cpu_b, cpu_c / c);
}

// The program with one thread per processor on a table memory_rows long, its peak memory beside
// that on the shorter table, peak_mib.
void PrintMemory(const Options& options, Launcher& launcher, const std::filesystem::path& result,
                 double peak_mib, double workbook_peak_mib) {
  const std::filesystem::path longer = options.folder / "longer.csv";
  const std::uint64_t longer_bytes = WriteTable({longer}, options.memory_rows, nullptr);
  const ProgramRun run = launcher.Run({options.program, "-q", longer.string()}, result);
  std::printf(
      "\npeak memory of the program with one thread per processor: %.1f MiB on %s rows, %.1f MiB on %s "
      "rows "
      "(%.0f MB, %.1f s): %.2f times, at most 1.1: %s\n",
      peak_mib, tables::GroupedDigits(options.rows).c_str(), run.peak_mib,
      tables::GroupedDigits(options.memory_rows).c_str(), longer_bytes / 1e6, run.seconds,
      run.peak_mib / peak_mib, run.peak_mib / peak_mib <= 1.1 ? "met" : "NOT MET");
  std::filesystem::remove(longer);
  const std::filesystem::path longer_book = options.folder / "longer.xlsx";
  const std::filesystem::path longer_result = options.folder / "longer-result.xlsx";
  const std::uint64_t book_bytes = WriteWorkbook(longer_book, options.memory_rows);
  const ProgramRun book =
      launcher.Run({options.program, "-q", longer_book.string(), "-o" + longer_result.string()}, "/dev/null");
  std::printf(
      "the same of the rows as a workbook: %.1f MiB on %s rows, %.1f MiB on %s rows (%.0f MB, %.1f s): %.2f "
      "times, at most 1.1: %s\n",
      workbook_peak_mib, tables::GroupedDigits(options.rows).c_str(), book.peak_mib,
      tables::GroupedDigits(options.memory_rows).c_str(), book_bytes / 1e6, book.seconds,
      book.peak_mib / workbook_peak_mib, book.peak_mib / workbook_peak_mib <= 1.1 ? "met" : "NOT MET");
  std::filesystem::remove(longer_book);
  std::filesystem::remove(longer_result);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: batch_bench PROGRAM [--rows N] [--rounds R] [--memory-rows M] [--folder DIR]\n"
                 "       batch_bench --write-table FILE [--rows N]\n"
                 "       batch_bench --write-workbook FILE [--rows N]\n");
    return 2;
  }
  if (std::string(argv[1]) == "--write-table" && argc >= 3) {
    const std::uint64_t rows =
        argc >= 5 && std::string(argv[3]) == "--rows" ? std::strtoull(argv[4], nullptr, 10) : 1'000'000;
    std::printf("%llu bytes\n", static_cast<unsigned long long>(WriteTable({argv[2]}, rows, nullptr)));
    return 0;
  }
  if (std::string(argv[1]) == "--write-workbook" && argc >= 3) {
    const std::uint64_t rows =
        argc >= 5 && std::string(argv[3]) == "--rows" ? std::strtoull(argv[4], nullptr, 10) : 1'000'000;
    std::printf("%llu bytes\n", static_cast<unsigned long long>(WriteWorkbook(argv[2], rows)));
    return 0;
  }
  const Options options = ReadOptions(argc, argv);
  std::filesystem::create_directories(options.folder);
  Launcher launcher;  // before the tables are made
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const Inputs inputs = MakeInputs(options, processors);
  std::printf(
      "quenlor-batch on %s rows (%.0f MB), %u processors, load average %s before the run; medians of %d "
      "interleaved rounds\n\n",
      tables::GroupedDigits(options.rows).c_str(), inputs.bytes / 1e6, processors, LoadAverage().c_str(),
      options.rounds);
  std::fflush(stdout);

  Rounds rounds;
  if (!RunRounds(options, launcher, inputs, rounds)) return 1;
  PrintCases(options, processors, rounds);
  if (options.memory_rows > 0)
    PrintMemory(options, launcher, inputs.result, rounds.peak_mib, rounds.workbook_peak_mib);
  std::printf("load average %s after the run\n", LoadAverage().c_str());
  RemoveInputs(inputs);
  return 0;
}
