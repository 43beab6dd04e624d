/*
 * Maps each kind of compound file to one fixed message that names the obstacle and the way round
 * it.
 */
#include "tables/file_refusal.h"

namespace tables {

std::string RefusalOfCompoundFile(CompoundKind kind) {
  switch (kind) {
    case CompoundKind::kEncryptedWorkbook:
      return "the workbook is protected by a password, and so cannot be read: save a copy without "
             "the password as an .xlsx workbook or as CSV, and run that";
    case CompoundKind::kBinaryWorkbook:
      return "the file is an older binary workbook (.xls or .et), which is not read here: save it "
             "as an .xlsx workbook or as CSV, and run that";
    // Leaves the switch for the return below, which also answers a value outside the enumerators.
    case CompoundKind::kOther:
      break;
  }
  return "the file is an office document in the older binary format, not a table: save the "
         "table as an .xlsx workbook or as CSV, and run that";
}

}  // namespace tables
