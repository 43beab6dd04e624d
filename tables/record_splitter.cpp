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

namespace {

// Where the run of plain text from text[at] ends: at the first delimiter or line end, or at the
// piece's end. CR and LF are below every printable unit, so most text costs two comparisons.
std::size_t PlainRunEnd(std::u16string_view text, std::size_t at, char16_t delimiter) {
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == delimiter || (c <= u'\r' && (c == u'\r' || c == u'\n'))) break;
  }
  return at;
}

}  // namespace

void RecordSplitter::Run(std::u16string_view text, RecordBatch& into) {
  const char16_t delimiter = DelimiterChar(*delimiter_);
  std::size_t record_start = 0;  // where the present record's part of this piece starts
  std::size_t i = 0;
  if (after_record_cr_ && !text.empty()) i = record_start = PassLineEnd(u'\r', text, 0);
  while (i < text.size()) {
    if (state_ == State::kQuoted) {
      i = RunQuoted(text, i);
      continue;
    }
    if (state_ == State::kUnquoted) {
      i = PlainRunEnd(text, i, delimiter);
      if (i == text.size()) break;
    }
    // At a cell's start, past a closing quote, or at the end of a plain run.
    const char16_t c = text[i];
    if (c == delimiter) {
      EndCell(pending_.size() + (i - record_start));
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      EndRecord(text, record_start, i, into);
      i = record_start = EndLine(text, i);
    } else if (c == u'"') {
      // Opens a quoted cell at its start; past a closing quote, the second of a doubled quote.
      if (state_ == State::kCellStart) {
        quote_line_ = line_;
        quote_column_ = static_cast<std::int64_t>(consumed_ + i - line_begin_ + 1);
      }
      state_ = State::kQuoted;
      ++i;
    } else {
      state_ = State::kUnquoted;
      ++i;
    }
  }
  pending_.append(text.substr(record_start));
  if (pending_.size() > kMaxRecordUnits) TooLong();
  consumed_ += text.size();
}

// In quotes delimiters and line ends are text, but the lines are still counted, a CR LF as one.
// Gives the unit past the closing quote, or the piece's end.
std::size_t RecordSplitter::RunQuoted(std::u16string_view text, std::size_t at) {
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'"') {
      state_ = State::kQuoteSeen;
      after_cr_ = false;
      return at + 1;
    }
    if (c == u'\r' || (c == u'\n' && !after_cr_)) ++line_;
    if (c == u'\r' || c == u'\n') line_begin_ = consumed_ + at + 1;
    after_cr_ = c == u'\r';
  }
  return at;
}

// The cell ends at the delimiter at the record's unit at; the next starts past it.
void RecordSplitter::EndCell(std::size_t at) {
  cells_.push_back({cell_start_, static_cast<std::uint32_t>(at)});
  cell_start_ = static_cast<std::uint32_t>(at + 1);
  state_ = State::kCellStart;
}

// The record is what earlier pieces held and text from record_start to at.
void RecordSplitter::EndRecord(std::u16string_view text, std::size_t record_start, std::size_t at,
                               RecordBatch& into) {
  const std::size_t length = pending_.size() + (at - record_start);
  if (length > kMaxRecordUnits) TooLong();
  cells_.push_back({cell_start_, static_cast<std::uint32_t>(length)});
  const auto base = static_cast<std::uint32_t>(into.text.size());
  into.text.append(pending_);
  into.text.append(text.substr(record_start, at - record_start));
  const auto first_cell = static_cast<std::uint32_t>(into.cells.size());
  for (const CellSpan& cell : cells_) into.cells.push_back({base + cell.begin, base + cell.end});
  into.records.push_back({first_cell, static_cast<std::uint32_t>(cells_.size()), record_line_});
  pending_.clear();
  cells_.clear();
  cell_start_ = 0;
  state_ = State::kCellStart;
}

// A record ended at text[at], a CR or an LF, and the next starts on a new line past its line
// end; gives where. The LF of a CR LF is passed with the CR, so each line end counts one line.
std::size_t RecordSplitter::EndLine(std::u16string_view text, std::size_t at) {
  ++line_;
  record_line_ = line_;
  line_begin_ = consumed_ + at + 1;
  return PassLineEnd(text[at], text, at + 1);
}

// Notes the line end that first, a CR or an LF, starts, just before text[next], and gives
// where it ends. Only the unit after a CR tells a CR LF from a lone CR: for a CR last in its
// piece, the next piece or the text's end does.
std::size_t RecordSplitter::PassLineEnd(char16_t first, std::u16string_view text, std::size_t next) {
  if (first == u'\n') {
    NoteLineEnd(LineEnd::kLf);
    return next;
  }
  after_record_cr_ = next == text.size();
  if (after_record_cr_) return next;
  if (text[next] != u'\n') {
    NoteLineEnd(LineEnd::kCr);
    return next;
  }
  NoteLineEnd(LineEnd::kCrLf);
  line_begin_ = consumed_ + next + 1;
  return next + 1;
}

}  // namespace tables
