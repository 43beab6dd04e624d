#include "tables/record_splitter.h"

#include "tables/table_error.h"

namespace tables {

RecordSplitter::RecordSplitter(std::optional<Delimiter> delimiter) : delimiter_(delimiter) {}

void RecordSplitter::Split(std::u16string_view text, RecordBatch& into) {
  if (!delimiter_) {
    Detect(text, false, into);
    return;
  }
  Run(text, into);
}

void RecordSplitter::Finish(RecordBatch& into) {
  if (!delimiter_) Detect({}, true, into);
  if (state_ == State::kQuoted) {
    TableError::Place place;
    place.line = quote_line_;
    place.column = quote_column_;
    throw TableError(place, "a quoted cell starts here and is never closed");
  }
  if (after_record_cr_) NoteLineEnd(LineEnd::kCr);
  after_record_cr_ = false;
  if (pending_.empty() && cells_.empty() && state_ == State::kCellStart) return;
  EndRecord({}, 0, 0, into);
}

void RecordSplitter::Detect(std::u16string_view text, bool at_end, RecordBatch& into) {
  detecting_.append(text);
  bool line_ended = false;
  for (; detect_scanned_ < detecting_.size(); ++detect_scanned_) {
    const char16_t c = detecting_[detect_scanned_];
    if (c == u'"') {
      detect_in_quotes_ = !detect_in_quotes_;
    } else if (!detect_in_quotes_) {
      if (c == u',') ++commas_;
      if (c == u'\t') ++tabs_;
      if (c == u'\r' || c == u'\n') {
        line_ended = true;
        break;
      }
    }
  }
  if (!line_ended && !at_end && detecting_.size() <= kMaxRecordUnits) return;
  delimiter_ = tabs_ > commas_ ? Delimiter::kTab : Delimiter::kComma;
  const std::u16string held = std::move(detecting_);
  detecting_ = {};
  Run(held, into);
}

void RecordSplitter::NoteLineEnd(LineEnd line_end) {
  if (!first_line_end_) first_line_end_ = line_end;
}

void RecordSplitter::TooLong() const {
  TableError::Place place;
  place.line = record_line_;
  std::string message =
      "the record that starts here is longer than " + std::to_string(kMaxRecordUnits) + " characters";
  if (state_ == State::kQuoted) {
    message += "; is the quote on line " + std::to_string(quote_line_) + ", column " +
               std::to_string(quote_column_) + " ever closed?";
  }
  throw TableError(place, message);
}

void RecordSplitter::EndRecord(std::u16string_view text, std::size_t seg_start, std::size_t at,
                               RecordBatch& into) {
  const std::size_t length = pending_.size() + (at - seg_start);
  if (length > kMaxRecordUnits) TooLong();
  cells_.push_back({cell_start_, static_cast<std::uint32_t>(length)});
  const auto base = static_cast<std::uint32_t>(into.text.size());
  into.text.append(pending_);
  into.text.append(text.substr(seg_start, at - seg_start));
  const auto first_cell = static_cast<std::uint32_t>(into.cells.size());
  for (const CellSpan& cell : cells_) into.cells.push_back({base + cell.begin, base + cell.end});
  into.records.push_back({first_cell, static_cast<std::uint32_t>(cells_.size()), record_line_});
  pending_.clear();
  cells_.clear();
  cell_start_ = 0;
  state_ = State::kCellStart;
}

void RecordSplitter::Run(std::u16string_view text, RecordBatch& into) {
  const char16_t delimiter = DelimiterChar(*delimiter_);
  const std::size_t size = text.size();
  std::size_t seg_start = 0;  // where the present record's part of this piece starts
  auto offset_of = [&](std::size_t i) {
    return static_cast<std::uint32_t>(pending_.size() + (i - seg_start));
  };
  auto break_line = [&](std::size_t i, char16_t c) {
    if (c == u'\r' || !after_cr_) ++line_;
    after_cr_ = c == u'\r';
    line_begin_ = consumed_ + i + 1;
  };

  std::size_t i = 0;
  if (after_record_cr_ && size > 0) {
    after_record_cr_ = false;
    if (text[0] == u'\n') {
      NoteLineEnd(LineEnd::kCrLf);
      after_cr_ = false;
      line_begin_ = consumed_ + 1;
      i = seg_start = 1;
    } else {
      NoteLineEnd(LineEnd::kCr);
    }
  }
  for (; i < size; ++i) {
    char16_t c = text[i];
    switch (state_) {
      case State::kUnquoted:
        // The run of plain text to the cell's end, at once.
        while (c != delimiter && c != u'\r' && c != u'\n') {
          if (++i == size) goto piece_ended;
          c = text[i];
        }
        [[fallthrough]];
      case State::kCellStart:
      case State::kQuoteSeen:
        if (c == delimiter) {
          cells_.push_back({cell_start_, offset_of(i)});
          cell_start_ = offset_of(i + 1);
          state_ = State::kCellStart;
        } else if (c == u'\r' || c == u'\n') {
          EndRecord(text, seg_start, i, into);
          break_line(i, c);
          record_line_ = line_;
          if (c == u'\r') {
            if (i + 1 < size) {
              if (text[i + 1] == u'\n') {
                NoteLineEnd(LineEnd::kCrLf);
                after_cr_ = false;
                line_begin_ = consumed_ + i + 2;
                ++i;
              } else {
                NoteLineEnd(LineEnd::kCr);
              }
            } else {
              after_record_cr_ = true;
            }
          } else {
            NoteLineEnd(LineEnd::kLf);
          }
          seg_start = i + 1;
        } else if (c == u'"' && state_ == State::kCellStart) {
          state_ = State::kQuoted;
          quote_line_ = line_;
          quote_column_ = static_cast<std::int64_t>(consumed_ + i - line_begin_ + 1);
        } else if (c == u'"' && state_ == State::kQuoteSeen) {
          state_ = State::kQuoted;  // a doubled quote
        } else {
          state_ = State::kUnquoted;
        }
        if (c != u'\r') after_cr_ = false;
        break;
      case State::kQuoted:
        if (c == u'"') {
          state_ = State::kQuoteSeen;
          after_cr_ = false;
        } else if (c == u'\r' || c == u'\n') {
          break_line(i, c);
        } else {
          after_cr_ = false;
        }
        break;
    }
  }
piece_ended:
  pending_.append(text.substr(seg_start));
  if (pending_.size() > kMaxRecordUnits) TooLong();
  consumed_ += size;
}

}  // namespace tables
