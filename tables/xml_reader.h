#pragma once

// A workbook part's XML read as a stream of tokens, fed a stretch of bytes at a time: elements,
// their attributes and text, with the five predefined entities and character references
// resolved. Every byte of the document belongs to one token, in order, so that a part can be
// written back as it stood with something added. A document type declaration, and so any entity
// of the document's own, is refused: a workbook's parts never have one, and its expansion is the
// way to a part that grows without bound or reads another file.
//
// The tokens are the same however the document is cut into stretches: a run of text is one
// token from the markup before it to the next '<' (or the document's end), never a piece of one,
// so that no character or reference is ever split. A UTF-8 byte-order mark at the start belongs
// to the first token (its Raw() has it; its Text() has not). Only UTF-8 is read: a declaration
// that names another encoding is refused.
//
// Refused too, each with the offset of the byte at fault: bytes that are no UTF-8, or a
// character XML excludes (a control character other than tab, LF and CR, U+FFFE, U+FFFF); an
// entity other than the five, a '&' that starts no reference, a reference to a character XML
// excludes; '<' in an attribute's value; an attribute written twice in one tag; a tag that is
// not well formed, an end tag that does not close the element open, an element left open at the
// end. What follows the root element (another element, text) is read as it comes: it is bounded
// as any token is, and the caller who wants the root alone stops when Depth() falls to zero. Not
// checked, since nothing read depends on them: "--" inside a comment, "]]>" in text, and which
// characters beyond ASCII a name may hold (any is taken).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

class XmlReader {
 public:
  // The most bytes a tag, comment, CDATA section or run of text may have, since the whole of
  // one is held: a part that has a longer one is hostile or broken. A workbook's longest are a
  // cell's text (32,767 characters) and a root tag with its namespaces.
  static constexpr std::size_t kMaxTokenBytes = 64 * 1024 * 1024;
  // Nor may elements nest deeper; a sheet's deepest, rich text in a cell, is seven.
  static constexpr std::size_t kMaxDepth = 256;

  enum class Token {
    kStartElement,  // "<row r=\"2\">" or "<c r=\"A1\"/>" (SelfClosing)
    kEndElement,    // "</row>"
    kText,          // character data; a CDATA section is a token of its own
    kOther,         // the XML declaration, a processing instruction, a comment
    kNeedMore,      // the bytes fed end inside a token (text too): feed more, or Finish
    kEnd,           // after Finish, every token given
  };

  // A smaller most than kMaxTokenBytes lets a test reach it with a short document.
  explicit XmlReader(std::size_t most_token_bytes = kMaxTokenBytes) : most_(most_token_bytes) {}

  // The next bytes of the document; not after Finish. The bytes of the tokens given so far are
  // dropped, so that what is held is an unfinished token and what is not read yet.
  void Feed(std::string_view bytes);
  void Finish();
  // Throws TableError (the place: the byte offset in the document of the byte at fault, or of
  // the token's start, or of the document's end for an element left open) for a document that
  // is not well formed as far as it is read (see above); for a tag, comment or CDATA section
  // that the end cuts off; for a token beyond the most, or elements beyond kMaxDepth.
  Token Next();

  // Of the last token; the views stay valid until the next Next() or Feed().
  std::string_view Raw() const;  // its bytes as they stood; none for kNeedMore and kEnd
  std::uint64_t Offset() const;  // of its first byte in the document
  // Of a start or end element: its name as written ("x:c"), and without a namespace prefix
  // ("c").
  std::string_view Name() const;
  std::string_view LocalName() const;
  bool SelfClosing() const;
  // Of a start element: the value of the first attribute of that local name, which has no colon
  // ("id" finds "r:id" as well as "id"; a namespace declaration, "xmlns" or "xmlns:r", is none),
  // entities resolved, tab, CR and LF each a space as XML has them; none where it has none.
  std::optional<std::string_view> Attribute(std::string_view local_name);
  // The value of the attribute of exactly that name, prefix and all ("r:id"), for an element
  // that has two of one local name.
  std::optional<std::string_view> QualifiedAttribute(std::string_view name);
  // Every attribute in the order written, for a tag to be written again without one: its name
  // as written, its value as Attribute() gives it, and all of it as it stood from the name to
  // the closing quote ("r = '2'").
  std::size_t AttributeCount() const { return attributes_.size(); }
  std::string_view AttributeName(std::size_t i) const;
  std::string_view AttributeValue(std::size_t i);
  std::string_view AttributeRaw(std::size_t i) const;
  // Of text: the characters, entities resolved (a CDATA section's as they stand), CR LF and a
  // lone CR each an LF. A value or text with nothing to resolve is a view into Raw(); any
  // other is made on the first call, and stays valid as the views above do.
  std::string_view Text();
  // How many elements are open after the last token.
  std::size_t Depth() const { return open_ends_.size(); }

 private:
  struct AttributeSpan {
    std::size_t name_begin = 0, name_end = 0;          // in buffer_
    std::size_t value_begin = 0, value_end = 0;        // between the quotes
    bool plain = true;                                 // its value is its bytes: nothing to resolve
    std::size_t resolved_begin = 0, resolved_end = 0;  // in scratch_, once resolved
  };

  Token ReadFirst();
  Token Read(std::size_t body);
  Token ReadNothing(std::size_t body);
  Token ReadText(std::size_t body);
  Token ReadStartTag(std::size_t body);
  Token ReadEndTag(std::size_t body);
  Token ReadInstruction(std::size_t body);
  Token ReadMarkup(std::size_t body);
  bool FindTagEnd(std::size_t body);
  std::size_t ParseStartTag(std::size_t body);
  void CheckDuplicates() const;
  void CheckManyForDuplicates() const;
  [[noreturn]] void WrittenTwice(std::size_t i) const;
  void CheckDeclaration(std::size_t body, std::size_t end) const;
  std::size_t DelimitedEnd(std::size_t body, std::size_t opening, std::string_view close);
  Token NeedMore();
  Token Incomplete(const char* what);
  Token Hand(Token token, std::size_t end);
  void CheckSize(std::size_t end) const {
    if (end - next_ > most_) TooLong();
  }
  [[noreturn]] void TooLong() const;
  std::size_t NameEnd(std::size_t at, std::size_t end, bool open_ended = false) const;
  std::size_t MultibyteNameEnd(std::size_t at, std::size_t end, bool open_ended) const;
  std::size_t SpaceEnd(std::size_t at) const;
  [[noreturn]] void Unexpected(std::size_t at, const char* where) const;
  std::size_t UnexpectedOrRanOut(std::size_t at, const char* where) const;
  std::string_view Bytes(std::size_t begin, std::size_t end) const;
  std::string_view OpenName() const;
  void ResolveAttributes();

  std::size_t most_;  // bytes of a token
  std::string buffer_;
  std::size_t next_ = 0;       // where the next token starts in buffer_
  std::uint64_t dropped_ = 0;  // the document's bytes before buffer_
  bool finished_ = false;
  // Of an unfinished token: how many of its bytes were searched for its end, and in a start tag
  // the quote open there, so that a token fed in many stretches is searched once.
  std::size_t scanned_ = 0;
  char quote_ = 0;

  Token token_ = Token::kNeedMore;
  std::size_t begin_ = 0, end_ = 0;                  // the last token in buffer_
  std::size_t name_begin_ = 0, name_end_ = 0;        // of an element
  std::size_t content_begin_ = 0, content_end_ = 0;  // of text
  bool self_closing_ = false;
  bool cdata_ = false;
  bool plain_text_ = true;
  bool resolved_ = false;  // scratch_ holds the last token's resolved text or values
  std::vector<AttributeSpan> attributes_;
  std::string scratch_;

  // The names of the open elements one after another, and where each ends.
  std::string open_names_;
  std::vector<std::size_t> open_ends_;
};

}  // namespace tables
