#pragma once

// A workbook taken in for a run: its map and shared strings read, the sheet chosen, its header
// found among its first rows as a table's is (the rows above it stay as they stand), its
// headings matched, and then its rows, a piece at a time. The result columns stand after the
// sheet's last used column, or where the block of an earlier result stood.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/legacy_codec.h"
#include "tables/shared_strings.h"
#include "tables/sheet_reader.h"
#include "tables/table_intake.h"
#include "tables/workbook.h"
#include "tables/zip_archive.h"

namespace tables {

// The result's form where a workbook's result is a table of text: what was chosen, else UTF-8
// with a byte-order mark, commas and CRLF, as spreadsheets open it.
WriteFormat WorkbookTextFormat(const FormatChoices& chosen);

class WorkbookIntake {
 public:
  // Reads as far as the header. sheet: its name or number; none for the first. Throws
  // TableError, and what the source throws.
  WorkbookIntake(ByteSource& source, const Compression& compression,
                 const std::optional<std::u16string>& sheet, const FormatChoices& text_format,
                 const CodecFactory& codecs);

  const ZipArchive& Archive() const { return archive_; }
  const Workbook& Map() const { return map_; }
  const Sheet& Chosen() const { return *sheet_; }
  const ZipEntry& SheetPart() const { return *part_; }
  // The header and its match; its result_start is the header line of a result in text.
  const TableOpening& Opening() const { return opening_; }
  // The first of the ten result columns, from 0.
  std::uint32_t ResultColumn() const { return static_cast<std::uint32_t>(opening_.plan.carried); }
  // Moves the next rows into piece, in place of what it held; false once the sheet has no more.
  // The first piece holds the header and the rows above it, before piece.first.
  bool TakeRows(RowPiece& piece);
  // Of the sheet's part: its bytes inflated so far, and all of them.
  std::uint64_t BytesRead() const { return reader_->BytesInflated(); }
  std::uint64_t SheetBytes() const { return part_->size; }
  // The sheet's markup before its first row, and, once TakeRows has said there are no more,
  // after its last.
  const std::string& SheetStart() const { return reader_->Start(); }
  const std::string& SheetEnd() const { return reader_->End(); }

 private:
  std::uint32_t SheetWidth(const Compression& compression);

  std::unique_ptr<Inflater> inflater_;
  ZipArchive archive_;
  Workbook map_;
  const Sheet* sheet_ = nullptr;
  const ZipEntry* part_ = nullptr;
  SharedStrings strings_;
  std::optional<SheetReader> reader_;
  TableOpening opening_;
  RecordBatch first_;
  bool first_taken_ = false;
};

}  // namespace tables
