"""Files the program must refuse, saying what they are: the example table saved by LibreOffice
as an old binary workbook (.xls, and the same bytes under the names .et, .xlsx and .csv: the
bytes decide, not the name), as OpenDocument (.ods), and as an .xlsx with a password."""
import shutil

from . import office

PASSWORD = "quenlor"


def start(top, folder):
    """Starts the conversions; finish(jobs) waits for them and returns [(what, path)]."""
    source = folder / "clients.csv"
    folder.mkdir(parents=True, exist_ok=True)
    source.write_bytes((top / "docs/clients.csv").read_bytes())
    return [office.convert([source], to, folder / to, infilter=office.UTF8_CSV_IMPORT) for to in ("xls", "ods")]


def finish(folder, jobs):
    # While the conversions run; the import's filter options are its tokens without its name.
    encrypted = office.save_with_password(folder / "clients.csv", folder / "password.xlsx", PASSWORD,
                                          office.UTF8_CSV_IMPORT.split(":", 1)[1])
    (xls,), (ods,) = office.wait_all(jobs)
    refused = [("binary workbook", xls), ("OpenDocument", ods), ("password", encrypted)]
    for extension in ("et", "xlsx", "csv"):
        renamed = folder / ("binary-renamed." + extension)
        shutil.copyfile(xls, renamed)
        refused.append(("binary workbook named ." + extension, renamed))
    return refused
