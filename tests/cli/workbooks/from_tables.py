"""The held tables that have a meaning as a sheet (UTF-8, a header) made into workbooks by each
writer: LibreOffice and gnumeric import the CSV as they would when a user opens it; openpyxl
and xlsxwriter write what a bookkeeper's sheet holds, a plain amount as a number (grouped money
as a number shown in #,##0.00), anything else as text."""
import csv
import re

import openpyxl
import xlsxwriter
from openpyxl.utils import get_column_letter

from . import office

# name, table (from the repository's top), the writers that make it
TABLES = [
    ("example", "docs/clients.csv", ["libreoffice", "gnumeric", "openpyxl", "xlsxwriter"]),
    ("random", "tests/cli/tables/random.csv", ["libreoffice", "gnumeric", "openpyxl", "xlsxwriter"]),
    ("no_reports", "tests/cli/tables/no-reports.csv", ["libreoffice", "openpyxl"]),
    # Line breaks in cells, a short row, an empty row, a NUL byte (which only the importers can
    # take: XML has no such character) and an amount of 401 digits.
    ("utf8_bom", "tests/cli/tables/utf8-bom.csv", ["libreoffice", "gnumeric"]),
    ("thirty_clients", "tests/cli/tables/sources/gbk-reads-as-utf8-too.csv", ["gnumeric", "xlsxwriter"]),
]

PLAIN_AMOUNT = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?")
GROUPED_MONEY = re.compile(r"-?[1-9][0-9]{0,2}(,[0-9]{3})+(\.[0-9]+)?")
MONEY_FORMAT = "#,##0.00"


def as_bookkeeper_holds(text):
    """(value, number format or None): a plain amount a spreadsheet holds exactly (at most 15
    significant digits) as a number, grouped money as a number shown grouped, else the text."""
    plain = text.replace(",", "") if GROUPED_MONEY.fullmatch(text) else text
    digits = plain.lstrip("-").replace(".", "").lstrip("0")
    if PLAIN_AMOUNT.fullmatch(plain) and len(digits) <= 15:
        value = float(plain) if "." in plain else int(plain)
        return value, MONEY_FORMAT if plain != text else None
    return text, None


def read_table(path):
    with open(path, encoding="utf-8-sig", newline="") as table:
        return list(csv.reader(table))


def write_with_openpyxl(rows, target, title):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = title
    for r, row in enumerate(rows, 1):
        for c, text in enumerate(row, 1):
            if text == "":
                continue
            value, number_format = as_bookkeeper_holds(text) if r > 1 else (text, None)
            cell = sheet.cell(row=r, column=c, value=value)
            # openpyxl takes a text that starts with "=" for a formula; a cell here holds text.
            if isinstance(value, str):
                cell.data_type = "s"
            if number_format:
                cell.number_format = number_format
    for c in range(1, len(rows[0]) + 1):
        sheet.column_dimensions[get_column_letter(c)].width = 14
    book.save(target)


def write_with_xlsxwriter(rows, target, title):
    book = xlsxwriter.Workbook(str(target))
    sheet = book.add_worksheet(title)
    money = book.add_format({"num_format": MONEY_FORMAT})
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text == "":
                continue
            value, number_format = as_bookkeeper_holds(text) if r > 0 else (text, None)
            if isinstance(value, str):
                sheet.write_string(r, c, value)
            else:
                sheet.write_number(r, c, value, money if number_format else None)
    sheet.set_column(0, len(rows[0]) - 1, 14)
    book.close()


def start(top, folder):
    """Writes the openpyxl and xlsxwriter workbooks and starts the importers; returns the
    workbooks as (name, writer, path) and the LibreOffice job to wait for."""
    source_folder = folder / "tables"
    source_folder.mkdir(parents=True, exist_ok=True)
    sources = {}
    for name, table, _ in TABLES:
        # Named after the case: LibreOffice and gnumeric name the file and the sheet after it.
        sources[name] = source_folder / (name + ".csv")
        sources[name].write_bytes((top / table).read_bytes())
    job = office.convert([sources[name] for name, _, writers in TABLES if "libreoffice" in writers], "xlsx",
                         folder / "libreoffice", infilter=office.UTF8_CSV_IMPORT)
    made = []
    for name, _, writers in TABLES:
        rows = read_table(sources[name])
        for writer in writers:
            target = folder / writer / (name + ".xlsx")
            target.parent.mkdir(parents=True, exist_ok=True)
            if writer == "gnumeric":
                office.gnumeric_convert(sources[name], target)
            elif writer == "openpyxl":
                write_with_openpyxl(rows, target, name)
            elif writer == "xlsxwriter":
                write_with_xlsxwriter(rows, target, name)
            made.append((name, writer, target))
    return made, job
