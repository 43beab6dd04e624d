/*
 * Writes an archive again around one sheet whose rows come from outside. The constructor copies
 * the parts before the sheet and opens the sheet's own part, Rows() adds to that part, and
 * Finish() closes it and writes the rest, so the calls must come in that order. next_entry_
 * carries the place in the entry list from the constructor to Finish(), and marked_ carries
 * whether the styles part must change.
 */
#include "tables/workbook_result.h"

#include <algorithm>

#include "calc/field_sheet.h"
#include "tables/cell_reference.h"
#include "tables/xml_reader.h"
#include "tables/xml_tag_edit.h"

namespace tables {

namespace {

constexpr std::uint64_t kStylesLimit = 64u * 1024 * 1024;
constexpr std::uint64_t kLargeSheetBytes = 1ull << 30;

// Names are compared without regard to ASCII case; bytes from 0x80 must match exactly.
bool SamePart(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The extent widened to the last result column.
std::string WidenedExtent(std::string_view ref, std::uint32_t last_column) {
  // The reader took the extent's width from its last reference alone, whatever its first.
  const std::size_t colon = ref.find(':');
  // With "A1:F20" the part after the colon, "F20", gives the row 20 and the least column, and "A1"
  // is kept. A lone "B2" serves as both ends and gains a colon and a second reference.
  const std::optional<CellReference> last =
      ReadCellReference(colon == std::string_view::npos ? ref : ref.substr(colon + 1));
  // An extent that cannot be read is left as it stood.
  if (!last) return std::string(ref);
  std::string widened(ref.substr(0, colon == std::string_view::npos ? ref.size() : colon));
  widened += ':';
  AppendColumnName(std::max(last->column, last_column), widened);
  widened += std::to_string(std::max<std::int64_t>(last->row, 1));
  return widened;
}

// The sheet's start with its stated extent widened, as it stood otherwise.
std::string WithWidenedExtent(const std::string& start, std::uint32_t last_column) {
  // Finish() is not called on this reader, so the loop ends at kNeedMore once the tokens held are
  // used up. Other tokens go out as their raw bytes.
  XmlReader xml;
  xml.Feed(start);
  std::string out;
  for (XmlReader::Token token = xml.Next();
       token != XmlReader::Token::kNeedMore && token != XmlReader::Token::kEnd; token = xml.Next()) {
    if (token == XmlReader::Token::kStartElement && xml.LocalName() == "dimension") {
      if (const std::optional<std::string_view> ref = xml.Attribute("ref")) {
        out += WithAttributeValue(xml.Raw(), "ref", WidenedExtent(*ref, last_column));
        continue;
      }
    }
    out += xml.Raw();
  }
  return out;
}

}  // namespace

WorkbookResult::WorkbookResult(const WorkbookIntake& intake, const Compression& compression, ByteSink& out)
    : intake_(intake), inflater_(compression.inflater()), deflater_(compression.deflater()) {
  const ZipArchive& archive = intake_.Archive();
  const Workbook& map = intake_.Map();
  if (!map.styles.empty()) {
    if (const ZipEntry* entry = archive.Find(map.styles)) {
      inflater_->Reset();
      styles_.emplace(ReadWholeEntry(archive, *entry, *inflater_, kStylesLimit));
    }
  }
  writer_ = std::make_unique<ZipWriter>(out, *deflater_);
  const std::vector<ZipEntry>& entries = archive.Entries();
  for (; next_entry_ < entries.size(); ++next_entry_) {
    const ZipEntry& entry = entries[next_entry_];
    // The sheet is known by its address, not its name, so SheetPart() must refer to an element of
    // this same list.
    if (&entry == &intake_.SheetPart()) break;
    if (styles_ && SamePart(entry.name, map.styles)) {
      // Whether the mark is needed is known only after the last row, so styles that stand before
      // the sheet wait for Finish().
      styles_waiting_ = true;
      continue;
    }
    writer_->Copy(archive, entry);
  }
  // A sheet near the zip's 4 GiB bound may pass it with its result cells; only then does its
  // header say so, since some readers take no such header from a part that does not need one.
  const bool may_pass_4_gib = intake_.SheetPart().size > kLargeSheetBytes;
  writer_->Begin(intake_.SheetPart().name, intake_.SheetPart(), may_pass_4_gib);
  writer_->Write(WithWidenedExtent(intake_.SheetStart(), intake_.ResultColumn() + calc::kFieldCount));
  // Past the sheet, so that Finish() does not copy its old bytes too.
  ++next_entry_;
}

WorkbookResult::~WorkbookResult() = default;

std::optional<std::uint32_t> WorkbookResult::MarkedStyleIndex() const {
  return styles_ ? styles_->Index() : std::nullopt;
}

void WorkbookResult::Rows(const PieceOutput& piece) {
  if (piece.deflated) {
    writer_->WriteDeflated(piece.bytes, piece.crc, piece.size);
  } else {
    writer_->Write(piece.bytes);
  }
  // Once set it stays set: one reported row in any piece is enough to need the marked style.
  if (piece.rows_with_reports > 0) marked_ = true;
}

void WorkbookResult::Finish() {
  writer_->Write(intake_.SheetEnd());
  writer_->End();
  const ZipArchive& archive = intake_.Archive();
  const std::vector<ZipEntry>& entries = archive.Entries();
  const auto write_styles = [&](const ZipEntry& entry) {
    // Reached only with styles_ present, as both callers below make sure. Without a reported row
    // the part is copied unchanged.
    if (!marked_ || !styles_->Index()) {
      writer_->Copy(archive, entry);
      return;
    }
    writer_->Begin(entry.name, entry);
    writer_->Write(styles_->WithMark());
    writer_->End();
  };
  const ZipEntry* styles_entry = nullptr;
  for (; next_entry_ < entries.size(); ++next_entry_) {
    const ZipEntry& entry = entries[next_entry_];
    if (styles_ && SamePart(entry.name, intake_.Map().styles)) {
      write_styles(entry);
    } else {
      writer_->Copy(archive, entry);
    }
  }
  if (styles_waiting_) {
    // A match must exist, since styles_waiting_ was set by this same comparison over the same
    // entries.
    for (const ZipEntry& entry : entries)
      if (SamePart(entry.name, intake_.Map().styles)) styles_entry = &entry;
    write_styles(*styles_entry);
  }
  std::vector<std::string> order;
  order.reserve(entries.size());
  // Styles that waited were written after the other parts, so the order of writing cannot serve
  // for the directory.
  for (const ZipEntry& entry : entries) order.push_back(entry.name);
  writer_->Finish(order);
}

}  // namespace tables
