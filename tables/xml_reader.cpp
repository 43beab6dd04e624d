#include "tables/xml_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "tables/table_error.h"
#include "tables/xml_characters.h"

namespace tables {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TableError::Place AtByte(std::uint64_t byte) {
  TableError::Place place;
  place.byte = static_cast<std::int64_t>(byte);
  return place;
}

// What a byte may be where the reader meets it. A byte from 0x80 starts a character that may
// stand anywhere in a name (no part's names hold the few that XML leaves out), checked apart. The
// plain bytes are what a short run of text or an attribute's value is mostly made of, and need no
// check and no resolving: ASCII from the space up but '&' and '<', in text tab and LF too, in a
// value no quote. They let the usual token be read in one pass.
enum ByteClass : unsigned char {
  kNameStart = 1,
  kNameRest = 2,
  kSpace = 4,
  kPlainInText = 8,
  kPlainInValue = 16,
  kMultibyte = 32,
};

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    const bool rest = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    const bool text = (c >= 0x20 && c < 0x7F && c != '&' && c != '<') || c == '\t' || c == '\n';
    const bool value = text && c >= 0x20 && c != '"' && c != '\'';
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    table[c] = static_cast<unsigned char>((start ? kNameStart : 0) | (rest ? kNameRest : 0) |
                                          (space ? kSpace : 0) | (text ? kPlainInText : 0) |
                                          (value ? kPlainInValue : 0) | (c >= 0x80 ? kMultibyte : 0));
  }
  return table;
}();

inline bool Is(char c, ByteClass which) { return (kByteClasses[static_cast<unsigned char>(c)] & which) != 0; }

inline bool IsSpace(char c) { return Is(c, kSpace); }

// Short runs compared in line: names and values of a few bytes, where a call costs more.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// How far a run of text is read byte by byte before the search for its end goes over to memchr.
constexpr std::size_t kShortText = 64;

// Whether the name is a namespace declaration's, not an attribute's.
bool DeclaresNamespace(std::string_view name) {
  return name.substr(0, 5) == "xmlns" && (name.size() == 5 || name[5] == ':');
}

std::string_view LocalPart(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// LocalPart(name) == local, without the search for the colon: the ends compared first.
bool HasLocalName(std::string_view name, std::string_view local) {
  if (name.size() < local.size()) return false;
  const std::size_t prefix = name.size() - local.size();
  if (prefix != 0 && name[prefix - 1] != ':') return false;
  return Same(name.substr(prefix), local) && local.find(':') == std::string_view::npos;
}

bool IsUtf8Name(std::string_view encoding) {
  std::string lower;
  for (const char c : encoding) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

void XmlReader::Feed(std::string_view bytes) {
  buffer_.erase(0, next_);
  dropped_ += next_;
  next_ = begin_ = end_ = 0;
  buffer_.append(bytes);
}

void XmlReader::Finish() { finished_ = true; }

XmlReader::Token XmlReader::Next() {
  attributes_.clear();
  resolved_ = false;
  return dropped_ + next_ == 0 ? ReadFirst() : Read(next_);
}

// A byte-order mark goes with the first token. Apart from Next(), which costs every other token
// no more than a jump.
[[gnu::noinline]] XmlReader::Token XmlReader::ReadFirst() {
  const std::size_t held = std::min(buffer_.size(), kByteOrderMark.size());
  if (std::string_view(buffer_).substr(0, held) != kByteOrderMark.substr(0, held)) return Read(0);
  if (held < kByteOrderMark.size()) return finished_ ? Read(0) : NeedMore();
  return Read(held);
}

// The token whose markup or text starts at body.
XmlReader::Token XmlReader::Read(std::size_t body) {
  if (body == buffer_.size()) return ReadNothing(body);
  if (buffer_[body] != '<') return ReadText(body);
  if (body + 1 == buffer_.size()) return Incomplete("a tag");
  switch (buffer_[body + 1]) {
    case '/':
      return ReadEndTag(body);
    case '?':
      return ReadInstruction(body);
    case '!':
      return ReadMarkup(body);
    default:
      return ReadStartTag(body);
  }
}

// Where every byte held has been read: more are needed, or the document has ended.
[[gnu::noinline]] XmlReader::Token XmlReader::ReadNothing(std::size_t body) {
  if (!finished_) return NeedMore();
  if (body > next_) {  // a mark and nothing after it
    content_begin_ = content_end_ = body;
    plain_text_ = true;
    return Hand(Token::kText, body);
  }
  if (!open_ends_.empty()) {
    std::string message = "the document ends with <";
    message += xml::Quoted(OpenName());
    message += "> still open";
    throw TableError(AtByte(dropped_ + body), message);
  }
  begin_ = end_ = next_;
  token_ = Token::kEnd;
  return token_;
}

XmlReader::Token XmlReader::ReadText(std::size_t body) {
  // A cell's value, or the white space between tags: plain to the '<' that ends it.
  if (scanned_ == 0) {
    const char* data = buffer_.data();
    const std::size_t stop = std::min(buffer_.size(), body + kShortText);
    std::size_t at = body;
    while (at < stop && Is(data[at], kPlainInText)) ++at;
    if (at < stop && data[at] == '<') {
      CheckSize(at);
      content_begin_ = body;
      content_end_ = at;
      cdata_ = false;
      plain_text_ = true;
      return Hand(Token::kText, at);
    }
  }
  const std::size_t from = std::max(body, next_ + scanned_);
  const void* less_than = std::memchr(buffer_.data() + from, '<', buffer_.size() - from);
  std::size_t end = buffer_.size();
  if (less_than != nullptr) {
    end = static_cast<std::size_t>(static_cast<const char*>(less_than) - buffer_.data());
  } else if (!finished_) {
    scanned_ = buffer_.size() - next_;
    return Incomplete("text");
  }
  CheckSize(end);
  const std::string_view text = Bytes(body, end);
  const unsigned marks = xml::CheckCharacters(text, dropped_ + body, xml::kReferences);
  content_begin_ = body;
  content_end_ = end;
  cdata_ = false;
  plain_text_ = (marks & (xml::kAmpersand | xml::kCarriageReturn)) == 0;
  return Hand(Token::kText, end);
}

// Read in one pass where the tag is held whole, as nearly every tag is. One that outruns the
// bytes held is read again only once a search for its end, resumed where it stopped, finds the
// first '>' outside quotes, or the most bytes or the document's end are held: so that a tag fed
// in many stretches is not read over and over.
XmlReader::Token XmlReader::ReadStartTag(std::size_t body) {
  const bool waiting = scanned_ != 0;
  const std::size_t held = buffer_.size() - next_;
  if (waiting && !finished_ && held <= most_ && !FindTagEnd(body)) return NeedMore();
  std::size_t end = 0;
  if (held <= most_) {
    end = ParseStartTag(body);
    if (end == 0) {
      if (!waiting) FindTagEnd(body);
      return Incomplete("a start tag");
    }
  } else {
    // What lies beyond the most is not read: a fault found there, or no end, is a token too long.
    // The few bytes after the most are held first, so that a character or reference across it is
    // read whole and a fault before it is found however the tag was fed.
    try {
      end = ParseStartTag(body);
    } catch (const TableError& error) {
      if (static_cast<std::uint64_t>(error.Where().byte) - dropped_ - next_ >= most_) TooLong();
      throw;
    }
    if (end == 0 && !finished_ && held < most_ + xml::kDecidingBytes) return NeedMore();
    if (end == 0) TooLong();
  }
  CheckSize(end);
  if (attributes_.size() > 1) CheckDuplicates();
  if (!self_closing_) {
    if (open_ends_.size() == kMaxDepth)
      throw TableError(AtByte(dropped_ + body),
                       "the elements are nested more than " + std::to_string(kMaxDepth) + " deep");
    open_names_.append(Bytes(name_begin_, name_end_));
    open_ends_.push_back(open_names_.size());
  }
  return Hand(Token::kStartElement, end);
}

// Resumes the search for the end of the start tag at body; whether the bytes held have it.
bool XmlReader::FindTagEnd(std::size_t body) {
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  std::size_t at = std::max(body + 1, next_ + scanned_);
  char quote = quote_;
  for (; at < size; ++at) {
    const char c = data[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '>') {
      return true;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  scanned_ = at - next_;
  quote_ = quote;
  return false;
}

// "<" Name (S Name S? "=" S? Value)* S? ("/>" | ">"), from the bytes held: gives its end, or 0
// where they end before it does, having found no fault before their end; an attribute written
// twice is the caller's to find, once the tag is known to be no longer than the most. Every check
// stops at the string's terminating NUL, which no tag holds, so that running into it means that
// the bytes held ran out.
std::size_t XmlReader::ParseStartTag(std::size_t body) {
  static constexpr const char* kWhere = "a start tag";
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  attributes_.clear();
  name_begin_ = body + 1;
  name_end_ = NameEnd(name_begin_, size, true);
  if (name_end_ == name_begin_) return UnexpectedOrRanOut(name_begin_, kWhere);
  std::size_t at = name_end_;
  while (true) {
    const std::size_t space_end = SpaceEnd(at);
    if (data[space_end] == '>') {
      self_closing_ = false;
      at = space_end + 1;
      break;
    }
    if (data[space_end] == '/') {
      if (data[space_end + 1] != '>') return UnexpectedOrRanOut(space_end + 1, kWhere);
      self_closing_ = true;
      at = space_end + 2;
      break;
    }
    if (space_end == at) return UnexpectedOrRanOut(at, kWhere);
    AttributeSpan attribute;
    attribute.name_begin = space_end;
    attribute.name_end = NameEnd(space_end, size, true);
    if (attribute.name_end == space_end) return UnexpectedOrRanOut(space_end, kWhere);
    at = SpaceEnd(attribute.name_end);
    if (data[at] != '=') return UnexpectedOrRanOut(at, kWhere);
    at = SpaceEnd(at + 1);
    const char quote = data[at];
    if (quote != '"' && quote != '\'') return UnexpectedOrRanOut(at, kWhere);
    attribute.value_begin = ++at;
    while (Is(data[at], kPlainInValue)) ++at;
    if (data[at] != quote) {
      const void* close = std::memchr(data + at, quote, size - at);
      const std::size_t value_end =
          close ? static_cast<std::size_t>(static_cast<const char*>(close) - data) : size;
      const std::string_view value = Bytes(attribute.value_begin, value_end);
      // A value that runs past the bytes held is checked as far as they go, so that a fault before
      // the most is found however the tag was fed.
      const unsigned marks =
          xml::CheckCharacters(value, dropped_ + attribute.value_begin,
                               xml::kReferences | xml::kNoLessThan | (close ? 0u : unsigned{xml::kMayBeCut}));
      if (close == nullptr) return 0;
      at = value_end;
      attribute.plain = (marks & (xml::kAmpersand | xml::kCarriageReturn | xml::kTabOrLineFeed)) == 0;
    }
    attribute.value_end = at++;
    attributes_.push_back(attribute);
  }
  return at;
}

// Pairwise for the few attributes of a usual tag (a sheet's root has about ten), sorted for more,
// so that a tag of very many costs no more than their sorting.
void XmlReader::CheckDuplicates() const {
  const std::size_t count = attributes_.size();
  if (count > 16) return CheckManyForDuplicates();
  for (std::size_t i = 1; i < count; ++i) {
    const std::string_view name = AttributeName(i);
    for (std::size_t j = 0; j < i; ++j)
      if (Same(name, AttributeName(j))) WrittenTwice(i);
  }
}

void XmlReader::CheckManyForDuplicates() const {
  std::vector<std::string_view> names;
  names.reserve(attributes_.size());
  for (std::size_t i = 0; i < attributes_.size(); ++i) names.push_back(AttributeName(i));
  std::sort(names.begin(), names.end());
  const auto repeated = std::adjacent_find(names.begin(), names.end());
  if (repeated == names.end()) return;
  for (std::size_t i = 0, seen = 0; i < attributes_.size(); ++i)
    if (AttributeName(i) == *repeated && ++seen == 2) WrittenTwice(i);
}

void XmlReader::WrittenTwice(std::size_t i) const {
  std::string message = "the attribute ";
  message += xml::Quoted(AttributeName(i));
  message += " is written twice in one tag";
  throw TableError(AtByte(dropped_ + attributes_[i].name_begin), message);
}

XmlReader::Token XmlReader::ReadEndTag(std::size_t body) {
  static constexpr const char* kWhere = "an end tag";
  // The usual end tag: the open element's name and '>'.
  if (!open_ends_.empty()) {
    const std::string_view open = OpenName();
    const std::size_t close = body + 2 + open.size();
    if (close < buffer_.size() && buffer_[close] == '>' &&
        SameBytes(buffer_.data() + body + 2, open.data(), open.size())) {
      CheckSize(close + 1);
      name_begin_ = body + 2;
      name_end_ = close;
      open_ends_.pop_back();
      open_names_.resize(open_ends_.empty() ? 0 : open_ends_.back());
      return Hand(Token::kEndElement, close + 1);
    }
  }
  const std::size_t from = std::max(body + 2, next_ + scanned_);
  const void* greater = std::memchr(buffer_.data() + from, '>', buffer_.size() - from);
  if (greater == nullptr) {
    scanned_ = buffer_.size() - next_;
    return Incomplete(kWhere);
  }
  const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(greater) - buffer_.data()) + 1;
  CheckSize(end);
  const std::size_t name_begin = body + 2;
  const std::size_t name_end = NameEnd(name_begin, end);
  if (name_end == name_begin) Unexpected(name_begin, kWhere);
  const std::size_t space_end = SpaceEnd(name_end);
  if (space_end != end - 1) Unexpected(space_end, kWhere);
  const std::string_view name = Bytes(name_begin, name_end);
  if (open_ends_.empty() || name != OpenName()) {
    std::string message = "the end tag </";
    message += xml::Quoted(name);
    if (open_ends_.empty()) {
      message += "> closes no element";
    } else {
      message += "> does not close <";
      message += xml::Quoted(OpenName());
      message += ">, the element open here";
    }
    throw TableError(AtByte(dropped_ + body), message);
  }
  open_ends_.pop_back();
  open_names_.resize(open_ends_.empty() ? 0 : open_ends_.back());
  name_begin_ = name_begin;
  name_end_ = name_end;
  return Hand(Token::kEndElement, end);
}

XmlReader::Token XmlReader::ReadInstruction(std::size_t body) {
  static constexpr const char* kWhere = "a processing instruction";
  const std::size_t end = DelimitedEnd(body, 2, "?>");
  if (end == 0) return Incomplete(kWhere);
  CheckSize(end);
  xml::CheckCharacters(Bytes(body, end), dropped_ + body);
  const std::size_t target_end = NameEnd(body + 2, end);
  if (target_end == body + 2) Unexpected(body + 2, kWhere);
  if (target_end != end - 2 && !IsSpace(buffer_[target_end])) Unexpected(target_end, kWhere);
  if (Bytes(body + 2, target_end) == "xml") CheckDeclaration(body, end);
  return Hand(Token::kOther, end);
}

// Its pseudo-attributes, for the encoding alone: a part in another than UTF-8 is refused.
void XmlReader::CheckDeclaration(std::size_t body, std::size_t end) const {
  static constexpr const char* kWhere = "the XML declaration";
  const std::size_t close = end - 2;  // "?>"
  std::size_t at = body + 5;          // past "<?xml"
  while (true) {
    const std::size_t name_begin = SpaceEnd(at);
    if (name_begin == close) return;
    if (name_begin == at) Unexpected(at, kWhere);
    const std::size_t name_end = NameEnd(name_begin, end);
    if (name_end == name_begin) Unexpected(name_begin, kWhere);
    at = SpaceEnd(name_end);
    if (buffer_[at] != '=') Unexpected(at, kWhere);
    at = SpaceEnd(at + 1);
    const char quote = buffer_[at];
    if (quote != '"' && quote != '\'') Unexpected(at, kWhere);
    const std::size_t value_end = Bytes(0, close).find(quote, at + 1);
    if (value_end == std::string_view::npos) Unexpected(close, kWhere);
    const std::string_view value = Bytes(at + 1, value_end);
    if (Bytes(name_begin, name_end) == "encoding" && !IsUtf8Name(value)) {
      std::string message = "the part is in the encoding ";
      message += xml::Quoted(value);
      message += ", not in UTF-8: a workbook's parts are read in UTF-8 only";
      throw TableError(AtByte(dropped_ + at + 1), message);
    }
    at = value_end + 1;
  }
}

XmlReader::Token XmlReader::ReadMarkup(std::size_t body) {
  const std::string_view held = Bytes(body, buffer_.size());
  // 1 where the markup starts with the word, 0 where not, -1 where too few bytes tell.
  const auto starts = [&](std::string_view word) {
    const std::size_t known = std::min(held.size(), word.size());
    if (held.substr(0, known) != word.substr(0, known)) return 0;
    return known == word.size() ? 1 : -1;
  };
  const int comment = starts("<!--"), cdata = starts("<![CDATA["), doctype = starts("<!DOCTYPE");
  if (comment == 1) {
    const std::size_t end = DelimitedEnd(body, 4, "-->");
    if (end == 0) return Incomplete("a comment");
    CheckSize(end);
    xml::CheckCharacters(Bytes(body, end), dropped_ + body);
    return Hand(Token::kOther, end);
  }
  if (cdata == 1) {
    const std::size_t end = DelimitedEnd(body, 9, "]]>");
    if (end == 0) return Incomplete("a CDATA section");
    CheckSize(end);
    const unsigned marks = xml::CheckCharacters(Bytes(body, end), dropped_ + body);
    content_begin_ = body + 9;
    content_end_ = end - 3;
    cdata_ = true;
    plain_text_ = (marks & xml::kCarriageReturn) == 0;
    return Hand(Token::kText, end);
  }
  if (doctype == 1) {
    throw TableError(AtByte(dropped_ + body),
                     "the part has a document type declaration, which a workbook's part never has: it is "
                     "refused, and no entity of it is read");
  }
  if (comment < 0 || cdata < 0 || doctype < 0) return Incomplete("markup");
  throw TableError(AtByte(dropped_ + body), "this \"<!\" starts no comment and no CDATA section");
}

// Where the token that opens with `opening` bytes from body ends, after its `close`; 0 where the
// bytes held do not tell yet.
std::size_t XmlReader::DelimitedEnd(std::size_t body, std::size_t opening, std::string_view close) {
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  // The close's '>' stands after the opening and the rest of the close at least.
  for (std::size_t at = std::max(body + opening + close.size() - 1, next_ + scanned_); at < size; ++at) {
    const void* greater = std::memchr(data + at, '>', size - at);
    if (greater == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(greater) - data);
    if (Bytes(at + 1 - close.size(), at + 1) == close) return at + 1;
  }
  scanned_ = size - next_;
  return 0;
}

XmlReader::Token XmlReader::NeedMore() {
  buffer_.erase(0, next_);
  dropped_ += next_;
  next_ = begin_ = end_ = 0;
  token_ = Token::kNeedMore;
  return token_;
}

XmlReader::Token XmlReader::Incomplete(const char* what) {
  CheckSize(buffer_.size());
  if (finished_) throw TableError(AtByte(dropped_ + next_), std::string("the document ends inside ") + what);
  return NeedMore();
}

XmlReader::Token XmlReader::Hand(Token token, std::size_t end) {
  token_ = token;
  begin_ = next_;
  end_ = next_ = end;
  scanned_ = 0;
  quote_ = 0;
  return token;
}

// A token longer than the most is refused at its start, whether it is whole or not yet.
void XmlReader::TooLong() const {
  constexpr std::size_t kMiB = 1024 * 1024;
  std::string message = "the tag or text that starts here is longer than ";
  message += most_ % kMiB == 0 ? std::to_string(most_ / kMiB) + " MiB" : std::to_string(most_) + " bytes";
  throw TableError(AtByte(dropped_ + next_), message);
}

// Where the name that starts at `at` ends; `at` where none starts there. A name is ended by
// the tag's '>' before `end`, or by the NUL after the bytes held; in a tag that may run on past
// them, a character they cut off ends it there too, at `end`.
std::size_t XmlReader::NameEnd(std::size_t at, std::size_t end, bool open_ended) const {
  const char* data = buffer_.data();
  if (!Is(data[at], static_cast<ByteClass>(kNameStart | kMultibyte))) return at;
  if (!Is(data[at], kMultibyte)) ++at;
  while (Is(data[at], kNameRest)) ++at;
  return Is(data[at], kMultibyte) ? MultibyteNameEnd(at, end, open_ended) : at;
}

std::size_t XmlReader::MultibyteNameEnd(std::size_t at, std::size_t end, bool open_ended) const {
  while (at < end) {
    const auto c = static_cast<unsigned char>(buffer_[at]);
    if (c < 0x80) {
      if (!Is(static_cast<char>(c), kNameRest)) break;
      ++at;
      continue;
    }
    if (open_ended && at + xml::SequenceLength(c) > end) return end;
    at += xml::CheckMultibyte(Bytes(at, end), dropped_ + at);
  }
  return at;
}

// Past the white space at `at`. A tag's '>', or the NUL after the bytes held, ends it.
std::size_t XmlReader::SpaceEnd(std::size_t at) const {
  while (IsSpace(buffer_[at])) ++at;
  return at;
}

void XmlReader::Unexpected(std::size_t at, const char* where) const {
  const auto c = static_cast<unsigned char>(buffer_[at]);
  std::string message;
  if (c > ' ' && c < 0x7F) {
    message = "'";
    message += static_cast<char>(c);
    message += "'";
  } else {
    message = "the byte 0x" + Hex(c, 2);
  }
  message += " cannot stand here in ";
  message += where;
  throw TableError(AtByte(dropped_ + at), message);
}

std::size_t XmlReader::UnexpectedOrRanOut(std::size_t at, const char* where) const {
  if (at >= buffer_.size()) return 0;
  Unexpected(at, where);
}

std::string_view XmlReader::Bytes(std::size_t begin, std::size_t end) const {
  return std::string_view(buffer_.data() + begin, end - begin);
}

std::string_view XmlReader::OpenName() const {
  const std::size_t begin = open_ends_.size() > 1 ? open_ends_[open_ends_.size() - 2] : 0;
  return std::string_view(open_names_).substr(begin, open_ends_.back() - begin);
}

std::string_view XmlReader::Raw() const { return Bytes(begin_, end_); }

std::uint64_t XmlReader::Offset() const { return dropped_ + begin_; }

std::string_view XmlReader::Name() const {
  if (token_ != Token::kStartElement && token_ != Token::kEndElement) return {};
  return Bytes(name_begin_, name_end_);
}

std::string_view XmlReader::LocalName() const {
  if (token_ != Token::kStartElement && token_ != Token::kEndElement) return {};
  return LocalPart(Bytes(name_begin_, name_end_));
}

bool XmlReader::SelfClosing() const { return token_ == Token::kStartElement && self_closing_; }

std::optional<std::string_view> XmlReader::Attribute(std::string_view local_name) {
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    const std::string_view name = AttributeName(i);
    if (HasLocalName(name, local_name) && !DeclaresNamespace(name)) return AttributeValue(i);
  }
  return std::nullopt;
}

std::optional<std::string_view> XmlReader::QualifiedAttribute(std::string_view name) {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (AttributeName(i) == name) return AttributeValue(i);
  return std::nullopt;
}

std::string_view XmlReader::AttributeName(std::size_t i) const {
  return Bytes(attributes_[i].name_begin, attributes_[i].name_end);
}

std::string_view XmlReader::AttributeValue(std::size_t i) {
  const AttributeSpan& attribute = attributes_[i];
  if (attribute.plain) return Bytes(attribute.value_begin, attribute.value_end);
  if (!resolved_) ResolveAttributes();
  return std::string_view(scratch_).substr(attribute.resolved_begin,
                                           attribute.resolved_end - attribute.resolved_begin);
}

std::string_view XmlReader::AttributeRaw(std::size_t i) const {
  return Bytes(attributes_[i].name_begin, attributes_[i].value_end + 1);
}

// All of the tag's values at once, so that a view given out stays valid when another is made.
void XmlReader::ResolveAttributes() {
  scratch_.clear();
  for (AttributeSpan& attribute : attributes_) {
    if (attribute.plain) continue;
    attribute.resolved_begin = scratch_.size();
    xml::AppendResolved(Bytes(attribute.value_begin, attribute.value_end), xml::Literal::kAttributeValue,
                        scratch_);
    attribute.resolved_end = scratch_.size();
  }
  resolved_ = true;
}

std::string_view XmlReader::Text() {
  if (token_ != Token::kText) return {};
  const std::string_view content = Bytes(content_begin_, content_end_);
  if (plain_text_) return content;
  if (!resolved_) {
    scratch_.clear();
    xml::AppendResolved(content, cdata_ ? xml::Literal::kCdata : xml::Literal::kText, scratch_);
    resolved_ = true;
  }
  return scratch_;
}

}  // namespace tables
