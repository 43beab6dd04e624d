"""Workbooks that real spreadsheet programs wrote, made at test time: the held tables that have
a meaning as a sheet through LibreOffice, gnumeric, openpyxl and xlsxwriter (from_tables.py),
a rich workbook of two sheets through openpyxl and through xlsxwriter (rich.py), and the files
the program must refuse (refused.py). LibreOffice runs in several processes side by side.
Needs Debian's Python (/usr/bin/python3) for openpyxl, xlsxwriter and LibreOffice's uno.
`python3 -m workbooks FOLDER` (from tests/cli) makes them into FOLDER to look at."""
from dataclasses import dataclass
from pathlib import Path

from . import from_tables, office, refused, rich


@dataclass(frozen=True)
class Workbook:
    case: str  # the table it holds, or "rich"
    writer: str  # libreoffice, gnumeric, openpyxl or xlsxwriter
    path: Path

    @property
    def label(self):
        return "%s-%s" % (self.case, self.writer)


@dataclass(frozen=True)
class Made:
    workbooks: list  # of Workbook
    refused: list  # of (what it is, path)


def make(top, folder):
    """Makes every workbook into folder; top is the repository's."""
    folder = Path(folder)
    table_books, tables_job = from_tables.start(top, folder)
    rich_books, rich_job = rich.start(folder)
    refused_jobs = refused.start(top, folder / "refused")
    refused_files = refused.finish(folder / "refused", refused_jobs)
    office.wait_all([tables_job, rich_job])
    return Made([Workbook(*made) for made in table_books + rich_books], refused_files)
