// The XML reader's throughput on a sheet as a spreadsheet writes it, 50 MB of rows of five cells
// (a shared string, amounts, a formula with a reference in it): the bytes a second it reads
// (a) token by token, (b) taking each cell's reference, type and value as the sheet's reader
// does. Usage: xml_reader_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/xml_reader.h"

namespace {

constexpr std::size_t kSheetBytes = 50'000'000;
constexpr std::size_t kStretch = 64 * 1024;

const std::string& Sheet() {
  static const std::string sheet = [] {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"urn:s\" "
        "xmlns:r=\"urn:r\"><dimension ref=\"A1:E1\"/><sheetData>";
    std::uint64_t state = 2011;
    const auto next = [&state] {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      return state >> 33;
    };
    for (std::uint64_t row = 1; xml.size() < kSheetBytes; ++row) {
      const std::string r = std::to_string(row);
      xml += "<row r=\"" + r + "\" spans=\"1:5\">";
      xml += "<c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(next() % 5000) + "</v></c>";
      xml += "<c r=\"B" + r + "\" s=\"1\"><v>" + std::to_string(next() % 60000) + "." +
             std::to_string(next() % 100) + "</v></c>";
      xml += "<c r=\"C" + r + "\" s=\"1\"><v>" + std::to_string(next() % 20000) + "</v></c>";
      xml += "<c r=\"D" + r + "\"><f>B" + r + "&amp;\"&lt;\"</f><v>" + std::to_string(next() % 1000) +
             "</v></c>";
      xml += "<c r=\"E" + r + "\" s=\"2\"/></row>";
    }
    return xml + "</sheetData></worksheet>";
  }();
  return sheet;
}

// Feeds the sheet a stretch at a time and hands every token to `take`.
template <typename Take>
void ReadSheet(const std::string& sheet, Take&& take) {
  tables::XmlReader reader;
  std::size_t fed = 0;
  for (tables::XmlReader::Token token; (token = reader.Next()) != tables::XmlReader::Token::kEnd;) {
    if (token != tables::XmlReader::Token::kNeedMore) {
      take(reader, token);
    } else if (fed < sheet.size()) {
      reader.Feed(std::string_view(sheet).substr(fed, kStretch));
      fed += kStretch;
    } else {
      reader.Finish();
    }
  }
}

void Tokens(benchmark::State& state) {
  const std::string& sheet = Sheet();
  for (auto _ : state) {
    std::size_t tokens = 0;
    ReadSheet(sheet, [&](tables::XmlReader&, tables::XmlReader::Token) { ++tokens; });
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}

void Cells(benchmark::State& state) {
  const std::string& sheet = Sheet();
  for (auto _ : state) {
    std::size_t taken = 0;
    ReadSheet(sheet, [&](tables::XmlReader& reader, tables::XmlReader::Token token) {
      if (token == tables::XmlReader::Token::kStartElement && reader.LocalName() == "c") {
        taken += reader.Attribute("r").value_or("").size() + reader.Attribute("t").value_or("").size();
      } else if (token == tables::XmlReader::Token::kText) {
        taken += reader.Text().size();
      }
    });
    benchmark::DoNotOptimize(taken);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
}

BENCHMARK(Tokens)->Unit(benchmark::kMillisecond);
BENCHMARK(Cells)->Unit(benchmark::kMillisecond);

}  // namespace
