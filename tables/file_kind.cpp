/*
 * Matches the opening bytes against fixed signatures; input too short to hold one, even empty,
 * falls through to text.
 */
#include "tables/file_kind.h"

namespace tables {

FileKind KindOfFile(std::string_view first_bytes) {
  using namespace std::string_view_literals;
  if (first_bytes.starts_with("PK\x03\x04"sv) || first_bytes.starts_with("PK\x05\x06"sv))
    return FileKind::kZip;
  if (first_bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return FileKind::kCompoundFile;
  return FileKind::kText;
}

}  // namespace tables
