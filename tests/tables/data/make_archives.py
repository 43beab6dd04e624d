#!/usr/bin/python3
"""Writes the zip archives the zip tests read, by Python's zipfile and by the zip tool, from the
parts those tests make again themselves (see zip_fixture.h): stored, deflated, with data
descriptors (written to a stream that cannot seek), and with zip64 local headers and 8-byte
descriptor sizes (force_zip64 on such a stream)."""
import subprocess
import tempfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATE = (2024, 1, 2, 3, 4, 6)


def parts():
    rows = "".join(f'<row r="{n}"><c r="A{n}"><v>{n * 7}</v></c></row>' for n in range(1, 401))
    return [
        ("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'),
        ("xl/worksheets/sheet1.xml", ("<sheetData>" + rows + "</sheetData>").encode()),
        ("docProps/empty.xml", b""),
    ]


class Unseekable:
    """A stream zipfile can only write to, as a pipe: it writes data descriptors."""

    def __init__(self):
        self.bytes = bytearray()

    def write(self, data):
        self.bytes += data
        return len(data)

    def flush(self):
        pass


def by_zipfile(name, method, unseekable=False, force_zip64=False):
    stream = Unseekable() if unseekable else open(HERE / name, "wb")
    with zipfile.ZipFile(stream, "w", compression=method) as archive:
        for part, data in parts():
            info = zipfile.ZipInfo(part, DATE)
            info.compress_type = method
            with archive.open(info, "w", force_zip64=force_zip64) as entry:
                entry.write(data)
    if unseekable:
        (HERE / name).write_bytes(bytes(stream.bytes))
    else:
        stream.close()


def by_zip_tool():
    with tempfile.TemporaryDirectory() as folder:
        for part, data in parts():
            path = Path(folder) / part
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        names = [part for part, _ in parts()]
        (HERE / "zip_tool.zip").unlink(missing_ok=True)
        subprocess.run(["zip", "-q", "-X", "-D", str(HERE / "zip_tool.zip")] + names, cwd=folder, check=True)
        # From standard input to a pipe: the tool writes a zip64 local header and a descriptor.
        sheet = dict(parts())["xl/worksheets/sheet1.xml"]
        streamed = subprocess.run("zip -q -X - - | cat", shell=True, input=sheet, capture_output=True, check=True)
        (HERE / "zip_tool_streamed.zip").write_bytes(streamed.stdout)


if __name__ == "__main__":
    by_zipfile("stored.zip", zipfile.ZIP_STORED)
    by_zipfile("deflated.zip", zipfile.ZIP_DEFLATED)
    by_zipfile("descriptor.zip", zipfile.ZIP_DEFLATED, unseekable=True)
    by_zipfile("zip64_descriptor.zip", zipfile.ZIP_DEFLATED, unseekable=True, force_zip64=True)
    by_zip_tool()
