/*
 * Finds a workbook's parts by following relationships from the archive's root: the root's
 * relationships lead to the workbook part, and that part's own relationships lead to the shared
 * strings, the styles and each sheet. ReadWorkbook resolves every target to a full part name and
 * keeps it only if the archive holds such a part, so a non-empty name in the map can be looked up
 * again. One inflater serves all the reads in turn. ChooseSheet then picks from the finished map
 * and returns a reference into it, so the map must outlive the choice.
 */
#include "tables/workbook.h"

#include <string_view>

#include "calc/unicode_text.h"
#include "tables/table_error.h"
#include "tables/xml_reader.h"

namespace tables {

namespace {

// The map's parts are small; one much larger is no workbook's.
constexpr std::uint64_t kMapPartLimit = 64u * 1024 * 1024;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Gives an empty string for a part that the archive lacks, so callers can't tell that from an
// empty part. The inflater is shared, and Reset clears what the previous part left in it.
std::string PartText(const ZipArchive& archive, std::string_view name, Inflater& inflater) {
  const ZipEntry* entry = archive.Find(name);
  if (entry == nullptr) return {};
  inflater.Reset();
  return ReadWholeEntry(archive, *entry, inflater, kMapPartLimit);
}

struct Relationship {
  std::string id;
  std::string type;  // its last segment: "worksheet", "sharedStrings"
  std::string target;
};

// The relationships of the part, from "<folder>/_rels/<name>.rels".
std::vector<Relationship> RelationshipsOf(const ZipArchive& archive, std::string_view part,
                                          Inflater& inflater) {
  // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels". The archive itself is asked for
  // as the empty part, which has no folder and no name and so gives "_rels/.rels".
  const std::size_t slash = part.rfind('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1));
  const std::string name(slash == std::string_view::npos ? part : part.substr(slash + 1));
  const std::string rels_part = folder + "_rels/" + name + ".rels";
  const std::string text = PartText(archive, rels_part, inflater);
  std::vector<Relationship> relationships;
  if (text.empty()) return relationships;
  try {
    XmlReader reader;
    reader.Feed(text);
    reader.Finish();
    for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::kEnd; token = reader.Next()) {
      if (token != XmlReader::Token::kStartElement || reader.LocalName() != "Relationship") continue;
      // An external target is an address outside the archive, and resolving it as a part name
      // would give nonsense.
      if (reader.Attribute("TargetMode").value_or("") == "External") continue;
      Relationship relationship;
      relationship.id = std::string(reader.Attribute("Id").value_or(""));
      const std::string_view type = reader.Attribute("Type").value_or("");
      // Only the last segment counts, so types that differ in the namespace before it compare
      // equal. Without a slash, rfind gives npos, npos + 1 wraps to 0, and the whole type is kept.
      relationship.type = std::string(type.substr(type.rfind('/') + 1));
      relationship.target = ResolvePartName(part, reader.Attribute("Target").value_or(""));
      relationships.push_back(std::move(relationship));
    }
  } catch (const TableError& error) {
    // Keeps the place of the error and adds the part it lies in, since a place alone would not say
    // which part is meant.
    throw TableError(error.Where(), rels_part + ": " + error.what());
  }
  return relationships;
}

const Relationship* OfType(const std::vector<Relationship>& relationships, std::string_view type) {
  for (const Relationship& relationship : relationships)
    if (relationship.type == type) return &relationship;
  return nullptr;
}

const Relationship* WithId(const std::vector<Relationship>& relationships, std::string_view id) {
  for (const Relationship& relationship : relationships)
    if (relationship.id == id) return &relationship;
  return nullptr;
}

constexpr const char* kSaveAs = "save it as an .xlsx workbook or as CSV, and run that";

// Why an archive with no workbook is refused, from what it holds.
[[noreturn]] void RefuseOtherArchive(const ZipArchive& archive, Inflater& inflater) {
  // An archive without this entry gives an empty string, which fails the prefix test and falls
  // through to the next check. The prefix also matches longer types that begin with it.
  const std::string mimetype = PartText(archive, "mimetype", inflater);
  if (mimetype.rfind("application/vnd.oasis.opendocument", 0) == 0)
    throw TableError(
        "the file is a spreadsheet in the open document format (.ods), which is not read here: " +
        std::string(kSaveAs));
  if (archive.Find("xl/workbook.bin") != nullptr)
    throw TableError("the file is a binary workbook (.xlsb), which is not read here: " +
                     std::string(kSaveAs));
  throw TableError("the file is a zip archive but no workbook: it has no workbook part");
}

}  // namespace

// Builds the path segment by segment, without a leading slash, as the archive's entries are looked
// up. From "xl/workbook.xml", the target "../a/./b.xml" starts at "xl", goes up to "", then
// becomes "a" and, with "." skipped, "a/b.xml".
std::string ResolvePartName(std::string_view source_part, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    target.remove_prefix(1);
  } else {
    const std::size_t slash = source_part.rfind('/');
    if (slash != std::string_view::npos) path = std::string(source_part.substr(0, slash));
  }
  while (!target.empty()) {
    const std::size_t slash = target.find('/');
    const std::string_view segment = target.substr(0, slash);
    target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      const std::size_t up = path.rfind('/');
      // With no slash left, the whole path goes; at the root it is already empty, so a further
      // ".." stays at the root.
      path.erase(up == std::string::npos ? 0 : up);
      continue;
    }
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

Workbook ReadWorkbook(const ZipArchive& archive, Inflater& inflater) {
  const std::vector<Relationship> package = RelationshipsOf(archive, "", inflater);
  const Relationship* document = OfType(package, "officeDocument");
  // The null test must come first, as the others use the target. A main part that exists but does
  // not end in ".xml", such as "xl/workbook.bin", is refused too. The call does not return, so
  // document is valid below.
  if (document == nullptr || archive.Find(document->target) == nullptr || !EndsWith(document->target, ".xml"))
    RefuseOtherArchive(archive, inflater);
  Workbook workbook;
  workbook.part = document->target;
  const std::vector<Relationship> relationships = RelationshipsOf(archive, workbook.part, inflater);
  // Both parts are optional: one that is not named, or is named but not in the archive, leaves its
  // field empty instead of failing.
  if (const Relationship* strings = OfType(relationships, "sharedStrings"))
    if (archive.Find(strings->target) != nullptr) workbook.shared_strings = strings->target;
  if (const Relationship* styles = OfType(relationships, "styles"))
    if (archive.Find(styles->target) != nullptr) workbook.styles = styles->target;

  const std::string text = PartText(archive, workbook.part, inflater);
  try {
    XmlReader reader;
    reader.Feed(text);
    reader.Finish();
    for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::kEnd; token = reader.Next()) {
      if (token != XmlReader::Token::kStartElement || reader.LocalName() != "sheet") continue;
      Sheet sheet;
      sheet.name = calc::FromUtf8(reader.Attribute("name").value_or(""));
      const Relationship* part = WithId(relationships, reader.Attribute("id").value_or(""));
      // A sheet that is no worksheet, or whose part can't be found, is still added with an empty
      // part. Dropping it would shift the numbers of the sheets after it, by which ChooseSheet
      // counts.
      if (part != nullptr && part->type == "worksheet" && archive.Find(part->target) != nullptr)
        sheet.part = part->target;
      workbook.sheets.push_back(std::move(sheet));
    }
  } catch (const TableError& error) {
    throw TableError(error.Where(), workbook.part + ": " + error.what());
  }
  if (workbook.sheets.empty()) throw TableError("the workbook has no sheet");
  return workbook;
}

const Sheet& ChooseSheet(const Workbook& workbook, const std::optional<std::u16string>& choice) {
  const auto has_cells = [](const Sheet& sheet) { return !sheet.part.empty(); };
  const Sheet* chosen = nullptr;
  if (!choice) {
    // Sheets without cells are passed over here, so the default may be other than sheet number 1.
    for (const Sheet& sheet : workbook.sheets)
      if (has_cells(sheet)) return sheet;
    throw TableError("the workbook has no sheet of cells, only charts");
  }
  // Names are tried before numbers, so "2" means a sheet named "2" if there is one, and the second
  // sheet otherwise.
  for (const Sheet& sheet : workbook.sheets)
    if (sheet.name == *choice) chosen = &sheet;
  // Five digits at most keep the number to 99999, so it can't overflow. A unit that is no digit
  // makes the sum meaningless, but digits is then false and the sum is not used. "0" and numbers
  // past the last sheet choose nothing.
  if (chosen == nullptr && !choice->empty() && choice->size() <= 5) {
    std::size_t number = 0;
    bool digits = true;
    for (const char16_t c : *choice) {
      if (c < u'0' || c > u'9') digits = false;
      number = number * 10 + static_cast<std::size_t>(c - u'0');
    }
    if (digits && number >= 1 && number <= workbook.sheets.size()) chosen = &workbook.sheets[number - 1];
  }
  std::string names;
  for (const Sheet& sheet : workbook.sheets)
    names += (names.empty() ? "\"" : ", \"") + calc::ToUtf8(sheet.name) + "\"";
  if (chosen == nullptr)
    throw TableError("the workbook has no sheet \"" + calc::ToUtf8(*choice) + "\"; its sheets are " + names +
                     ", which a name or a number from 1 chooses");
  // Reached only for an explicit choice, which is refused by name rather than replaced by another
  // sheet.
  if (!has_cells(*chosen))
    throw TableError("the sheet \"" + calc::ToUtf8(chosen->name) + "\" is a chart, with no cells to read");
  return *chosen;
}

}  // namespace tables
