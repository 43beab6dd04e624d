#include "tables/record_splitter.h"

#include <algorithm>
#include <utility>

#include "tables/table_error.h"

namespace tables {

RecordSplitter::RecordSplitter(std::optional<Delimiter> delimiter, std::optional<Delimiter> hint)
    : delimiter_(delimiter), hint_(hint) {}

void RecordSplitter::Split(std::u16string_view text, RecordBatch& into) {
  if (opening_) {
    Open(text, false, into);
    return;
  }
  Run(text, into);
}

void RecordSplitter::Finish(RecordBatch& into) {
  if (opening_) Open({}, true, into);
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

// Holds the text's start until the "sep=" line is told and the delimiter found, then runs it.
void RecordSplitter::Open(std::u16string_view text, bool at_end, RecordBatch& into) {
  detecting_.append(text);
  if (!sep_checked_ && !PassSepLine(at_end)) return;
  if (!delimiter_) {
    bool line_ended = false;
    for (; detect_scanned_ < detecting_.size(); ++detect_scanned_) {
      const char16_t c = detecting_[detect_scanned_];
      if (c == u'"') {
        detect_in_quotes_ = !detect_in_quotes_;
      } else if (!detect_in_quotes_) {
        if (c == u',') ++commas_;
        if (c == u'\t') ++tabs_;
        if (c == u';') ++semicolons_;
        if (c == u'\r' || c == u'\n') {
          line_ended = true;
          break;
        }
      }
    }
    if (!line_ended && !at_end && detecting_.size() <= kMaxRecordUnits) return;
    delimiter_ = Detected();
  }
  opening_ = false;
  const std::u16string held = std::move(detecting_);
  detecting_ = {};
  Run(held, into);
}

namespace {

constexpr std::u16string_view kSepPrefix = u"sep=";

// What a "sep=" line may name: not a quote, which opens cells, nor a line end, nor half of a
// character beyond the Basic Multilingual Plane.
bool CanSeparate(char16_t c) { return c != u'"' && c != u'\r' && c != u'\n' && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

// Tells whether the held text starts with a "sep=" line and passes it, counting its line; gives
// false while the text so far cannot tell (a CR may yet be the first half of a CR LF).
bool RecordSplitter::PassSepLine(bool at_end) {
  const std::u16string_view text = detecting_;
  const std::size_t known = std::min(text.size(), kSepPrefix.size());
  std::size_t length = kSepPrefix.size() + 1;  // "sep=" and its character
  bool sep = text.substr(0, known) == kSepPrefix.substr(0, known);
  // The unit after the character tells the line's end, and after a CR the next one too.
  const std::size_t needed = text.size() > length && text[length] == u'\r' ? length + 2 : length + 1;
  if (sep && text.size() < needed && !at_end) return false;
  sep = sep && text.size() >= length && CanSeparate(text[length - 1]);
  std::optional<LineEnd> line_end;
  if (sep && text.size() > length) {
    if (text[length] == u'\r') {
      line_end = text.size() > length + 1 && text[length + 1] == u'\n' ? LineEnd::kCrLf : LineEnd::kCr;
    } else if (text[length] == u'\n') {
      line_end = LineEnd::kLf;
    } else {
      sep = false;
    }
  }
  sep_checked_ = true;
  if (!sep) return true;
  sep_line_ = true;
  if (!delimiter_) {
    delimiter_ = DelimiterOf(text[length - 1]);
    source_ = Source::kSepLine;
  }
  // Its line end is not the first record's, which the result's lines end with.
  if (line_end) {
    length += LineEndText(*line_end).size();
    line_ = record_line_ = 2;
  }
  consumed_ = line_begin_ = length;
  detecting_.erase(0, length);
  return true;
}

// The delimiter of the header's line, from what it has outside quotes.
Delimiter RecordSplitter::Detected() {
  const std::pair<Delimiter, std::size_t> counts[] = {
      {Delimiter::kComma, commas_}, {Delimiter::kTab, tabs_}, {Delimiter::kSemicolon, semicolons_}};
  Delimiter most = Delimiter::kComma;
  std::size_t most_count = 0, hinted = 0;
  for (const auto& [delimiter, count] : counts) {
    if (delimiter == hint_) hinted = count;
    if (count > most_count) {
      most = delimiter;
      most_count = count;
    }
  }
  if (hint_ && (hinted > 0 || most_count == 0)) {
    source_ = Source::kHint;
    return *hint_;
  }
  source_ = Source::kFirstLine;
  return most;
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
