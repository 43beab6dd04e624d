#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: texts from the reading rules' edge cases,
extended midpoints and midpoints whose tie shows only after the second rounding (random seeds
alone miss a broken ties-to-even rule), targets of the search at the ranges' ends, and special
encodings of the extended type. Run again after changing the seeds; libFuzzer's own finds
sit beside them."""
import hashlib
import math
import struct
import zlib
from fractions import Fraction
from pathlib import Path

HERE = Path(__file__).resolve().parent / "corpus"


def write(target, data):
    folder = HERE / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("seed-" + hashlib.sha1(data).hexdigest()[:16])).write_bytes(data)


def exact_decimal(value):
    """The finite decimal expansion of a dyadic fraction."""
    value = Fraction(value)
    sign = "-" if value < 0 else ""
    value = abs(value)
    digits = 0
    while value.denominator != 1:
        value *= 10
        digits += 1
    text = str(value.numerator).rjust(digits + 1, "0")
    return sign + (text[:-digits] + "." + text[-digits:] if digits else text)


READ_TEXTS = [
    "0.00", "42000.00", "  12.5  ", "+7", "0001.50", "1e3", "1.e5", "2e", "2e+", ".", "5.", ".5", "-.", "-0",
    "", "   ", "+", "-", "e3", "1,000.00", "1 000", "- 5", "5-", "12a", "1.2.3", "INF", "NAN", "0x10", "\t1",
    "abc", " 1x ", "1e0500", "1e5000", "1e4933", "1e4932", "1e-400", "0,5", "1e499", "1e-4951", "1e-4952",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.189731495357231765e4932", "4.9e-324",
    "1" * 1000, "9" * 25 + ".5", "92233720368547758.07", "12222.21", "\u3000１", "1e4931 ", ".e1",
]


def read_text_seeds():
    for text in READ_TEXTS:
        write("read_text_fuzz", b"\x00" + text.encode("utf-16-le", "surrogatepass"))


def rounding_seeds():
    texts = []
    tiny_digits = 60  # far below half an extended unit of any of these values
    for significand in (1 << 63, (1 << 63) + 1, (1 << 64) - 1, 0xC000000000000001, 12222210000000000000):
        for exponent in (-70, -63, -20, 0, 1, 40, 200):
            # Midway between significand·2^e and the next extended value up.
            midpoint = (Fraction(2 * significand + 1, 2)) * Fraction(2) ** (exponent - 63)
            text = exact_decimal(midpoint)
            texts += [text, text + "0" * tiny_digits + "1" if "." in text else text + "." + "0" * tiny_digits + "1"]
    for value in (1.0, 12222.21, 6583.333333333334, 0.1, 1e22, 1e-10, 123456789.125, 2.0 ** 60):
        # Midway between two doubles: an extended value exactly; a text a hair off it rounds
        # to it in the extended format and only then meets the double tie.
        mantissa, exponent = math.frexp(value)
        ulp = Fraction(2) ** (exponent - 53)
        midpoint = Fraction(value) + ulp / 2
        text = exact_decimal(midpoint)
        hair = "0" * tiny_digits + "1"
        texts += [text, text + hair if "." in text else text + "." + hair]
        below = exact_decimal(midpoint - Fraction(1, 10 ** (tiny_digits + 20)))
        texts.append(below)
    texts += ["18446744073709551617", "18446744073709551619", "0.1", "9007199254740993", "1e-4950", "1e4932"]
    for text in texts:
        write("rounding_fuzz", b"\x00" + text.encode("ascii"))


def field_sheet_seeds():
    # (field index 0-8, 1 or 2 = type a key with index k, 0 = edit with a text)
    write("field_sheet_fuzz", bytes([0, 1, 1, 0, 1, 7, 0, 1, 7, 0, 1, 7]))  # types 1000 into field 1
    write("field_sheet_fuzz", bytes([4, 1, 6, 4, 1, 6, 4, 1, 6, 4, 1, 6, 4, 1, 6]))  # empties field 5
    write("field_sheet_fuzz", bytes([1, 0, 5, 3, 4, 9, 9, 255, 6, 0, 3, 1, 2, 3]))  # edits, one beyond range
    write("field_sheet_fuzz", bytes([2, 0, 3, 1, 1, 1, 3, 1, 2, 8, 0, 4, 1, 2, 3, 4]))  # edits of result fields


def find_income_seeds():
    specials = [0.0, -0.0, 1000.0, 6583.333333333334, 6583.333333333333, -1.0, 0.01, 1e300, -1e300,
                math.inf, -math.inf, math.nan, 5e-324, -5e-324, 2.0 ** 51, 2.0 ** 53, 9e16, -9e16, 1.7976931348623157e308]
    for value in specials:
        write("find_income_fuzz", b"\x00" + struct.pack("<d", value))
    write("find_income_fuzz", b"\x01" + struct.pack("<i", 100000))


def extended_seeds():
    def encoding(sign_exponent, significand):
        return struct.pack("<QH", significand, sign_exponent)
    one = encoding(0x3FFF, 1 << 63)
    cases = [
        one + one, one + encoding(0x3FFF, (1 << 63) | 1), encoding(0, 1) + encoding(0, (1 << 63) - 1),
        encoding(0x7FFF, 1 << 63) + encoding(0xFFFF, 1 << 63), encoding(0x7FFF, 0xC000000000000000) + one,
        encoding(0x7FFE, (1 << 64) - 1) + encoding(0x7FFE, (1 << 64) - 1), encoding(0x0001, 1 << 63) + encoding(0x3FFE, 1 << 63),
        encoding(0x8000, 0) + encoding(0, 0), encoding(0x401C, 0xBEBC200000000000) + encoding(0x3FF8, 0xA3D70A3D70A3D70A),
    ]
    for case in cases:
        write("extended_fuzz", case)


def table_reader_seeds():
    # A mode byte (bit 0: a delimiter named, bit 1: the tab; bit 2: an encoding named, bits 3-4:
    # which), a piece size, the table.
    tables = [
        "姓名,已纳税款,应补税款\r\n张三,1000,0\r\n李四,\"1,000.00\",5\r\n".encode(),
        b"\xef\xbb\xbfid,tax_paid,exempt_income\n1,\"a\"\"b\",\"x\ny\"\n2\n\n3,4,5,6\n",
        b"\xff\xfe" + "姓名\t1\t2\r\n张三\t1000\t0\r\n".encode("utf-16-le"),
        "客户,1.已纳税款：\r\nA,12.5\r\n".encode("gbk"),
        b"tax_paid\r1\r\"open",
        b"a,\"b\"c,d\n\x00,\xff\n",
    ]
    for table in tables:
        for mode, piece in [(0, 0), (0, 2), (1, 5), (3, 1)]:
            write("table_reader_fuzz", bytes([mode, piece]) + table)
    write("table_reader_fuzz", bytes([4 | (1 << 3), 3]) + "tax_paid\n1\n".encode("utf-16-le"))
    write("table_reader_fuzz", bytes([4 | (3 << 3), 1]) + "tax_paid\n1\n".encode("gbk"))


def xml_reader_seeds():
    # A byte that says where the part is cut in two stretches, one that says the most bytes of a
    # token (from 128, 8 and more), the part.
    parts = [
        b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<worksheet xmlns="urn:s" '
        b'xmlns:r="urn:r"><dimension ref="A1:C2"/><sheetData><row r="1" spans="1:3"><c r="A1" t="s"><v>0</v>'
        b'</c><c r="B1" s="2"><v>12.5</v></c><c r="C1" t="inlineStr"><is><t>x&amp;y</t></is></c></row>'
        b'<row r="2"><c r="A2" t="str"><f>A1&amp;"&lt;"</f><v>a</v></c></row></sheetData></worksheet>',
        "\ufeff<sst xmlns=\"urn:s\" count=\"3\" uniqueCount=\"3\"><si><t>姓名</t></si><si><t xml:space="
        "\"preserve\"> a\r\nb &#x4e2d;&#20013; </t></si><si><r><rPr><b/></rPr><t>rich</t></r><r><t>"
        "<![CDATA[<raw> & ]]></t></r></si></sst>".encode(),
        b"<?xml version='1.0' encoding='utf8'?>\n<workbook xmlns:r='urn:r'>\n  <!-- sheets -->\n  <sheets>"
        b"\n    <sheet name='A &apos;1&apos;' sheetId='1' r:id='rId1' id='x'/>\n  </sheets>\n  <?pi data?>"
        b"\n</workbook>\n",
        b'<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "&e;&e;">]><a>&e;</a>',
        b'<a v="x\ty\r\nz" w=\'&#9;&#10;\'>\xef\xbf\xbd\xc3\xa9 &#x1F600;</a>',
    ]
    for part in parts:
        for split, limit in ((0, 0), (1, 0), (100, 0), (200, 0), (255, 0), (128, 140), (90, 200)):
            write("xml_reader_fuzz", bytes([split, limit]) + part)


def zip_archive_seeds():
    # A byte that chooses the room of each read (0: a byte, 60: 61 bytes, 142: 64 KiB), the file:
    # small archives by zipfile (stored, deflated, with descriptors, zip64 local headers), a zip64
    # directory put together here, an empty archive, and the binary workbook of the tables tests.
    import io
    import zipfile

    class Unseekable:
        def __init__(self):
            self.bytes = bytearray()

        def write(self, data):
            self.bytes += data
            return len(data)

        def flush(self):
            pass

    sheet = b"<sheetData>" + b"".join(b'<row r="%d"><c><v>%d</v></c></row>' % (n, n * 7) for n in range(1, 40)) + b"</sheetData>"
    parts = [("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'), ("xl/worksheets/sheet1.xml", sheet), ("e", b"")]
    archives = []
    for method, unseekable, zip64 in [(zipfile.ZIP_STORED, False, False), (zipfile.ZIP_DEFLATED, False, False),
                                      (zipfile.ZIP_DEFLATED, True, False), (zipfile.ZIP_DEFLATED, True, True)]:
        stream = Unseekable() if unseekable else io.BytesIO()
        with zipfile.ZipFile(stream, "w", compression=method) as archive:
            for name, data in parts:
                with archive.open(zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6)), "w", force_zip64=zip64) as entry:
                    entry.write(data)
        archives.append(bytes(stream.bytes) if unseekable else stream.getvalue())
    data = b"<zip64/>"
    local = struct.pack("<IHHHIIIIHH", 0x04034B50, 20, 0, 0, 0, zlib.crc32(data), len(data), len(data), 1, 0) + b"a" + data
    extra = struct.pack("<HHQQQ", 1, 24, len(data), len(data), 0)
    central = struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, 0, zlib.crc32(data), 0xFFFFFFFF,
                          0xFFFFFFFF, 1, len(extra), 0, 0, 0, 0, 0xFFFFFFFF) + b"a" + extra
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(central), len(local))
    locator = struct.pack("<IIQI", 0x07064B50, 0, len(local) + len(central), 1)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    archives.append(local + central + zip64_end + locator + end)
    archives.append(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0, 0, 0, 0, 0))
    archives.append((Path(__file__).resolve().parent.parent / "tables" / "data" / "clients.xls").read_bytes())
    for archive in archives:
        for room in (0, 60, 142):
            write("zip_archive_fuzz", bytes([room]) + archive)


def workbook_seeds():
    # A flag (whether the workbook has shared strings), the sheet's length in two bytes, the
    # sheet, then the shared strings.
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    strings = ('<sst %s><si><t>客户</t></si><si><r><t>1.已</t></r><r><t>纳税款</t></r>'
               '<rPh><t>x</t></rPh></si><si><t>应补税款</t></si></sst>' % main).encode()
    sheets = [
        '<worksheet %s><dimension ref="A1:C4"/><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
        '<c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row><row r="2" spans="1:3"><c r="A2" '
        't="inlineStr"><is><t>张三</t></is></c><c r="B2"><v>1000</v></c><c r="C2"><f>B2/4</f><v>250</v></c></row>'
        '<row r="4"><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c><c><v>1E-3</v></c></row></sheetData>'
        '<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>' % main,
        '<worksheet %s><sheetData><row><c><v>1</v></c><c t="inlineStr"><is><t>tax_paid</t></is></c></row>'
        '<row><c/><c><v>36000</v></c></row></sheetData></worksheet>' % main,
        '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>'
        '<x:row r="2"><x:c r="B2" t="inlineStr"><x:is><x:t>1.已纳税款</x:t></x:is></x:c></x:row>'
        '<x:row r="3"><x:c r="B3"><x:v>12.5</x:v></x:c></x:row></x:sheetData></x:worksheet>',
    ]
    for index, sheet in enumerate(sheets):
        data = sheet.encode()
        write("workbook_fuzz", bytes([index == 0]) + struct.pack("<H", len(data)) + data + (strings if index == 0 else b""))


if __name__ == "__main__":
    read_text_seeds()
    rounding_seeds()
    field_sheet_seeds()
    find_income_seeds()
    extended_seeds()
    table_reader_seeds()
    xml_reader_seeds()
    zip_archive_seeds()
    workbook_seeds()
