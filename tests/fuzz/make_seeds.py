#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: texts from the reading rules' edge cases,
extended midpoints and midpoints whose tie shows only after the second rounding (random seeds
alone miss a broken ties-to-even rule), targets of the search at the ranges' ends, and special
encodings of the extended type. Run again after changing the seeds; libFuzzer's own finds
sit beside them."""
import hashlib
import math
import struct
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


if __name__ == "__main__":
    read_text_seeds()
    rounding_seeds()
    field_sheet_seeds()
    find_income_seeds()
    extended_seeds()
    table_reader_seeds()
