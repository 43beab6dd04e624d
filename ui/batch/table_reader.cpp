/*
 * Chains decoder and splitter, with text_ as the reused buffer between them. Finish flushes the
 * decoder first, because its last characters still belong to the splitter's final record.
 */
#include "ui/batch/table_reader.h"

#include <utility>

namespace ui::batch {

TableReader::TableReader(const ReadOptions& options, CodecFactory codecs)
    : decoder_(options.encoding, std::move(codecs)), splitter_(options.delimiter) {}

void TableReader::Feed(std::string_view bytes, RecordBatch& into) {
  text_.clear();
  decoder_.Decode(bytes, text_);
  splitter_.Split(text_, into);
}

void TableReader::Finish(RecordBatch& into) {
  text_.clear();
  decoder_.Finish(text_);
  splitter_.Split(text_, into);
  splitter_.Finish(into);
}

}  // namespace ui::batch
