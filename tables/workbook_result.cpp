#include "tables/workbook_result.h"

namespace tables {

namespace {

constexpr std::uint64_t kStylesLimit = 64u * 1024 * 1024;
constexpr std::uint64_t kLargeSheetBytes = 1ull << 30;

bool SamePart(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The new sheet's bytes into the archive's new part.
class WorkbookResult::PartSink final : public ByteSink {
 public:
  explicit PartSink(ZipWriter& writer) : writer_(writer) {}
  void Write(std::string_view bytes) override { writer_.Write(bytes); }

 private:
  ZipWriter& writer_;
};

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
  part_sink_ = std::make_unique<PartSink>(*writer_);
  const std::vector<ZipEntry>& entries = archive.Entries();
  for (; next_entry_ < entries.size(); ++next_entry_) {
    const ZipEntry& entry = entries[next_entry_];
    if (&entry == &intake_.SheetPart()) break;
    if (styles_ && SamePart(entry.name, map.styles)) {
      styles_waiting_ = true;
      continue;
    }
    writer_->Copy(archive, entry);
  }
  // A sheet near the zip's 4 GiB bound may pass it with its result cells; only then does its
  // header say so, since some readers take no such header from a part that does not need one.
  const bool may_pass_4_gib = intake_.SheetPart().size > kLargeSheetBytes;
  writer_->Begin(intake_.SheetPart().name, intake_.SheetPart(), may_pass_4_gib);
  inflater_->Reset();
  sheet_ = std::make_unique<SheetRewriter>(archive, intake_.SheetPart(), *inflater_, intake_.Opening().header,
                                           intake_.ResultColumn(), *part_sink_);
  ++next_entry_;
}

WorkbookResult::~WorkbookResult() = default;

std::optional<std::uint32_t> WorkbookResult::MarkedStyleIndex() const {
  return styles_ ? styles_->Index() : std::nullopt;
}

void WorkbookResult::Rows(const PieceOutput& piece) {
  sheet_->Rows(piece);
  if (piece.rows_with_reports > 0) marked_ = true;
}

void WorkbookResult::Finish() {
  sheet_->Finish();
  writer_->End();
  const ZipArchive& archive = intake_.Archive();
  const std::vector<ZipEntry>& entries = archive.Entries();
  const auto write_styles = [&](const ZipEntry& entry) {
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
    for (const ZipEntry& entry : entries)
      if (SamePart(entry.name, intake_.Map().styles)) styles_entry = &entry;
    write_styles(*styles_entry);
  }
  std::vector<std::string> order;
  order.reserve(entries.size());
  for (const ZipEntry& entry : entries) order.push_back(entry.name);
  writer_->Finish(order);
}

}  // namespace tables
