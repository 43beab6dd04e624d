#pragma once

// What the tables tier's tests share: a stand-in for the platform's GB18030 converter with the
// same shape of characters (ASCII, two-byte characters with a lead byte from 0x81), whose
// mapping is made up, so that the tier's tests need no platform; and readers that run bytes
// through the tier in pieces of a given size.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "tables/legacy_codec.h"
#include "tables/table_reader.h"

namespace tables_test {

// Lead 0x81-0xFE, trail 0x40-0xFE without 0x7F, to U+4E00 onwards in order; 0x80 and 0xFF
// are no text. Only characters of that range are encoded.
class StandInCodec final : public tables::LegacyCodec {
 public:
  static constexpr char16_t kFirst = 0x4E00;
  static constexpr int kTrails = 0xFE - 0x40;  // 0x40..0xFE without 0x7F

  Decoded Decode(std::string_view bytes, std::u16string& out) override {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead < 0x80) {
        out += static_cast<char16_t>(lead);
        ++i;
        continue;
      }
      if (lead == 0x80 || lead == 0xFF) return {i, true};
      if (i + 1 >= bytes.size()) return {i, false};
      const auto trail = static_cast<unsigned char>(bytes[i + 1]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return {i, true};
      const int index = (lead - 0x81) * kTrails + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
      out += static_cast<char16_t>(kFirst + index);
      i += 2;
    }
    return {i, false};
  }

  std::size_t Encode(std::u16string_view text, std::string& out) override {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      const int index = c - kFirst;
      if (c < kFirst || index >= 0x7E * kTrails) return i;
      int trail = 0x40 + index % kTrails;
      if (trail >= 0x7F) ++trail;
      out += static_cast<char>(0x81 + index / kTrails);
      out += static_cast<char>(trail);
    }
    return kAllEncoded;
  }

  // The stand-in's bytes of a character in its range.
  static std::string BytesOf(char16_t c) {
    std::string out;
    StandInCodec().Encode(std::u16string(1, c), out);
    return out;
  }
};

// The stand-in for GB18030 and GBK alike.
inline tables::CodecFactory StandInCodecs() {
  return [](tables::Encoding encoding) -> std::unique_ptr<tables::LegacyCodec> {
    if (!tables::IsLegacy(encoding)) return nullptr;
    return std::make_unique<StandInCodec>();
  };
}

// A table's records as UTF-8 cells (raw, quotes kept) with their lines.
struct ReadRecord {
  std::vector<std::string> cells;
  std::int64_t line;
  bool operator==(const ReadRecord&) const = default;
};

struct ReadTable {
  std::vector<ReadRecord> records;
  std::optional<tables::Encoding> encoding;
  bool bom = false;
  std::optional<tables::Delimiter> delimiter;
  std::optional<tables::LineEnd> line_end;
  bool sep_line = false;
};

// Reads the bytes through a TableReader, piece bytes at a time; throws what the reader throws.
inline ReadTable ReadInPieces(std::string_view bytes, std::size_t piece,
                              const tables::ReadChoices& options = {},
                              const tables::CodecFactory& codecs = StandInCodecs()) {
  tables::TableReader reader(options, codecs);
  tables::RecordBatch batch;
  ReadTable table;
  auto take = [&] {
    for (const tables::RecordSpan& record : batch.records) {
      ReadRecord read{{}, record.line};
      for (std::size_t cell = 0; cell < record.cell_count; ++cell)
        read.cells.push_back(calc::ToUtf8(batch.Raw(record, cell)));
      table.records.push_back(std::move(read));
    }
    batch.Clear();
  };
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(bytes.substr(at, std::min(piece, bytes.size() - at)), batch);
    take();
  }
  reader.Finish(batch);
  take();
  table.encoding = reader.EncodingFound();
  table.bom = reader.HadBom();
  table.delimiter = reader.DelimiterFound();
  table.line_end = reader.FirstLineEnd();
  table.sep_line = reader.HadSepLine();
  return table;
}

}  // namespace tables_test
