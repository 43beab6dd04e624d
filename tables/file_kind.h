#pragma once

// What a file handed to the batch is, before it is read as a table: a zip archive (a workbook),
// a compound file (an older binary workbook, or a workbook under a password), or text; and of a
// compound file, which of those it holds, from the names in its directory.

#include <string_view>

#include "tables/byte_source.h"

namespace tables {

// Found by the file's first bytes (eight tell): "PK\x03\x04" or, for an empty
// archive, "PK\x05\x06" is a zip archive; D0 CF 11 E0 A1 B1 1A E1 a compound file.
enum class FileKind {
  kText,          // anything else: a table of text
  kZip,           // a workbook, or another zip archive (told apart by its parts)
  kCompoundFile,  // an older binary workbook (.xls, .et), or a workbook under a password
};
FileKind KindOfFile(std::string_view first_bytes);

// Of a compound file: whether it holds a password-protected workbook (the streams
// "EncryptionInfo" and "EncryptedPackage"), an older binary workbook ("Workbook" or "Book"), or
// neither. Only the streams at the top of the file count (a document with a workbook embedded
// in it is no workbook); names are compared with ASCII case folded, as the format does. Reads
// the header, its sector tables and the directory, each chain of sectors followed at most as
// many steps as the file has sectors. Throws TableError, with the byte offset, for a damaged
// one: cut off, a chain that loops or leaves the file, a directory without its root.
enum class CompoundKind { kEncryptedWorkbook, kBinaryWorkbook, kOther };
CompoundKind KindOfCompoundFile(ByteSource& source);

}  // namespace tables
