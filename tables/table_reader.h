#pragma once

// A table's bytes in, its records out, as the bytes arrive: the decoder and the splitter
// together. The caller reads the file; this has no file of its own.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tables/record_batch.h"
#include "tables/record_splitter.h"
#include "tables/text_decoder.h"

namespace tables {

struct ReadChoices {
  std::optional<Encoding> encoding;    // none: found from the bytes
  std::optional<Delimiter> delimiter;  // none: from a "sep=" line, or found from the header
  // Where none is named: the delimiter the file's name implies, which the header may overrule.
  std::optional<Delimiter> delimiter_hint;
};

class TableReader {
 public:
  TableReader(const ReadChoices& read, CodecFactory codecs);

  // Appends the records that the bytes complete to into. Throws TableError.
  void Feed(std::string_view bytes, RecordBatch& into);
  // The bytes have ended: appends the last record. Throws TableError.
  void Finish(RecordBatch& into);

  std::optional<Encoding> EncodingFound() const { return decoder_.Detected(); }
  bool HadBom() const { return decoder_.HadBom(); }
  std::optional<Delimiter> DelimiterFound() const { return splitter_.DelimiterFound(); }
  RecordSplitter::Source DelimiterSource() const { return splitter_.DelimiterSource(); }
  bool HadSepLine() const { return splitter_.HadSepLine(); }
  std::optional<LineEnd> FirstLineEnd() const { return splitter_.FirstLineEnd(); }

 private:
  TextDecoder decoder_;
  RecordSplitter splitter_;
  std::u16string text_;
};

}  // namespace tables
