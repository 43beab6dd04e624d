/*
 * Turns bytes into records in two steps, the decoder's and then the splitter's, with text_ as the
 * buffer between them.
 */
#include "tables/table_reader.h"

#include <utility>

namespace tables {

TableReader::TableReader(const ReadChoices& read, CodecFactory codecs)
    : decoder_(read.encoding, std::move(codecs)), splitter_(read.delimiter, read.delimiter_hint) {}

void TableReader::Feed(std::string_view bytes, RecordBatch& into) {
  text_.clear();
  decoder_.Decode(bytes, text_);
  splitter_.Split(text_, into);
}

// The decoder's last text has to be split before the splitter is told of the end, or the last
// record would lack it.
void TableReader::Finish(RecordBatch& into) {
  text_.clear();
  decoder_.Finish(text_);
  splitter_.Split(text_, into);
  splitter_.Finish(into);
}

}  // namespace tables
