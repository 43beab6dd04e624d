#include "ui/web/script_source.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>

#include "tables/table_error.h"

// Reads up to size bytes from offset into at, fewer only at the file's end; gives their count,
// or -1 where the file could not be read.
EM_JS(int, quenlor_source_read, (double offset, int size, char* at),
      { return workbookSource.read(offset, size, at); });
// Why the last read failed, at most room bytes of it in UTF-8 at at; gives its length.
EM_JS(int, quenlor_source_fault, (char* at, int room), { return workbookSource.fault(at, room); });

namespace ui::web {

void ScriptSource::ReadAt(std::uint64_t offset, std::size_t size, std::string& out) {
  if (offset >= size_) return;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
  const std::size_t before = out.size();
  out.resize(before + count);
  const int read =
      quenlor_source_read(static_cast<double>(offset), static_cast<int>(count), out.data() + before);
  if (read < 0) {
    char fault[512];
    const int length = quenlor_source_fault(fault, sizeof fault);
    out.resize(before);
    throw tables::TableError("cannot read: " + std::string(fault, static_cast<std::size_t>(length)));
  }
  out.resize(before + static_cast<std::size_t>(read));
}

}  // namespace ui::web
