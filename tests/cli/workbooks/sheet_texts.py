"""A sheet as the texts its cells enter, read by openpyxl: a text cell its text, a boolean TRUE
or FALSE, an error its text (#DIV/0!), a formula its cached value, a number the decimal the
file stores in <v>. That last comes from the sheet's XML itself: openpyxl gives the double, and
writers store it differently (gnumeric 21 significant digits, "317.070000000000000007";
LibreOffice "1E+017"), so that the shortest text of the double is not what the file holds."""
import posixpath
import xml.etree.ElementTree as ElementTree
import zipfile

import openpyxl

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RELATIONSHIPS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PACKAGE_RELATIONSHIPS = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def sheet_part(path, number):
    """The zip entry of the number-th sheet (from 1) in the workbook's order."""
    with zipfile.ZipFile(path) as package:
        book = ElementTree.fromstring(package.read("xl/workbook.xml"))
        relationships = ElementTree.fromstring(package.read("xl/_rels/workbook.xml.rels"))
    sheet = book.find(MAIN + "sheets").findall(MAIN + "sheet")[number - 1]
    target = next(r.get("Target") for r in relationships.iter(PACKAGE_RELATIONSHIPS + "Relationship")
                  if r.get("Id") == sheet.get(RELATIONSHIPS + "id"))
    return target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join("xl", target))


def stored_numbers(path, part):
    """{coordinate: the text of <v>} of every number cell of the part, formulas' cached numbers
    among them."""
    with zipfile.ZipFile(path) as package:
        root = ElementTree.fromstring(package.read(part))
    numbers = {}
    for cell in root.iter(MAIN + "c"):
        value = cell.find(MAIN + "v")
        if cell.get("t", "n") == "n" and value is not None and value.text is not None:
            numbers[cell.get("r")] = value.text
    return numbers


def cell_text(cell, numbers):
    if cell.value is None:
        return ""
    if isinstance(cell.value, bool):
        return "TRUE" if cell.value else "FALSE"
    if cell.data_type in ("n", "d"):  # a date is a number shown as one
        return numbers[cell.coordinate]
    return str(cell.value)


def sheet_texts(path, number):
    """The rows from the first to the last that holds a value, each as the texts of its cells up
    to its last non-empty one: an empty row is []."""
    sheet = openpyxl.load_workbook(path, data_only=True).worksheets[number - 1]
    numbers = stored_numbers(path, sheet_part(path, number))
    rows = [[cell_text(cell, numbers) for cell in row]
            for row in sheet.iter_rows(min_row=1, min_col=1, max_row=sheet.max_row, max_col=sheet.max_column)]
    for row in rows:
        while row and row[-1] == "":
            row.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows
