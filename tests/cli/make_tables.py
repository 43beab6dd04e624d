#!/usr/bin/env python3
"""Writes the tables of cases.py: a bookkeeper's GBK table with CRLF line ends, a spreadsheet's
"Unicode text" (UTF-16 with its mark, tab-separated), a UTF-8 table with its mark, ragged rows
and line breaks in cells, one without a failing text, 400 random rows with failing texts
among them, one separated by semicolons under a "sep=;" line, and a workbook of two sheets
written by xlsxwriter (those that spreadsheet
programs wrote are kept as they are: tables/README.md). With --expected PROGRAM it
also writes each case's result as PROGRAM gives it, which is then the result both programs are
held to: run it after a change that is meant to change results, and look at the difference."""
import random
import subprocess
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parents[2]
TABLES = TOP / "tests/cli/tables"
sys.path.insert(0, str(Path(__file__).resolve().parent))
import cases  # noqa: E402


def write(name, text, encoding="utf-8", bom=b""):
    (TABLES / name).write_bytes(bom + text.encode(encoding))


def gbk_table():
    rows = [
        "客户编号,姓名,1.已纳税款：,2.应补税款：,5.税前扣除：,6.其它扣除：,8.免税收入：,备注",
        "A-001,张三,1000,0,,,,",
        "A-002,李四,3500.50,1200,42000,1800,500,\"年中\r\n补缴\"",
        "A-003,王五,\"1,000.00\",250,,,,千位分隔符",
        "A-004,赵六,0,18000,36000,,,",
        "A-005,钱七,,,,,,空行",
        "A-006,孙八,99999999999,1,0,0,0,\"引号 \"\"测试\"\"\"",
        "A-007,周九,12.5,abc,,,,",
    ]
    write("gbk-crlf.csv", "\r\n".join(rows) + "\r\n", "gbk")


def gbk_ascii_header():
    rows = ["tax_paid,tax_due,name", "1000,0,张三", "\"1,000.00\",5,李四", "200,300,王五"]
    write("gbk-ascii-header.csv", "\r\n".join(rows) + "\r\n", "gbk")


def unicode_text():
    rows = [
        "姓名\t1\t2\t5\t6\t8",
        "张三\t1000\t0\t42000\t0\t0",
        "李四\t52000\t3000\t\t\t12000",
        "王五\t \t5\t\t\t",
        "赵六\t-200\t200\t60000\t-100\t1e3",
    ]
    write("unicode-text.txt", "\r\n".join(rows) + "\r\n", "utf-16-le", b"\xff\xfe")


def utf8_bom():
    rows = [
        "id,name,tax_paid,tax_due,pretax_deduction,other_deductions,exempt_income,total_income",
        "1,\"Smith, J.\",1000,0,42000,0,0,",
        "2,short row,500",
        "",
        "3,\"two\nlines\",\"12\n34\",1,,,,",
        "4,nul,1\0,2,,,,",
        "5,big,1" + "0" * 400 + ",,,,,",
        "6,\"\"\"quoted\"\"\",\"7\",\"\",,,,",
    ]
    write("utf8-bom.csv", "\n".join(rows) + "\n", "utf-8", b"\xef\xbb\xbf")


def no_reports():
    rows = ["姓名,已纳税款,应补税款"] + ["客户%d,%d.%02d,%d" % (i, i * 37, i % 100, i * 5) for i in range(1, 60)]
    write("no-reports.csv", "\n".join(rows) + "\n")


def random_table():
    rng = random.Random(2011)
    failing = ["1,000.00", "abc", " ", "1e400", "", "", "12 34", "-", "1e17", "0x10", "\u3000", "１２"]

    def amount():
        if rng.random() < 0.12:
            return rng.choice(failing)
        return "%d.%02d" % (rng.randrange(0, 10 ** rng.randrange(1, 8)), rng.randrange(100))

    def quoted(cell):
        return '"' + cell.replace('"', '""') + '"' if any(c in cell for c in ',"\r\n') else cell

    rows = ["编号,姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入"]
    names = "张王李赵钱孙周吴郑冯陈褚卫蒋沈韩杨"
    for i in range(400):
        cells = [str(10000 + i), rng.choice(names) + rng.choice(names)] + [amount() for _ in range(5)]
        rows.append(",".join(quoted(cell) for cell in cells))
    write("random.csv", "\n".join(rows) + "\n")


def sep_semicolons():
    """A spreadsheet's table where the decimal mark is a comma: semicolons between the cells,
    a first line that names them, quoted semicolons and line breaks, a .csv name."""
    rows = [
        "sep=;",
        "客户编号;姓名;1.已纳税款：;2.应补税款：;5.税前扣除：;备注",
        "B-001;张三;1000;0;;\"含;分号\"",
        "B-002;李四;3500.50;1200;42000;\"两行\r\n备注\"",
        "B-003;王五;abc;250;;",
        "B-004;赵六;0;18000;36000;\"引号 \"\"测试\"\"\"",
    ]
    write("sep-semicolons.csv", "\r\n".join(rows) + "\r\n")


def gb18030_every_character():
    """Every two-byte character of GB18030, every 37th four-byte one of the Basic Multilingual
    Plane and some beyond it, written as bytes, sixty to a client's name; some short runs of them
    in the amount's column too, which fail. Left out: A3 A0, which glibc reads as U+E5E5 and a
    browser as U+3000 (whose bytes are A1 A1), and which the page therefore refuses; the
    four-byte forms that glibc refuses; and, among the failing amounts, the six characters that
    glibc reads beyond the plane (FE 51 and others) and a browser within it, whose reports a
    shortened text would break at other places."""
    two = [bytes([lead, trail]) for lead in range(0x81, 0xFF) for trail in range(0x40, 0xFF)
           if trail != 0x7F and bytes([lead, trail]) != b"\xa3\xa0"]

    def four(index, first=0x81):
        return bytes([first + index // 12600, 0x30 + index // 1260 % 10, 0x81 + index // 10 % 126, 0x30 + index % 10])

    refused = set()
    for start, count in ((b"\x82\x35\x90\x37", 8), (b"\x84\x31\x82\x36", 10)):
        index = ((start[0] - 0x81) * 10 + start[1] - 0x30) * 1260 + (start[2] - 0x81) * 10 + start[3] - 0x30
        refused.update(four(index + k) for k in range(count))
    plane = [four(i) for i in range(0, 39420, 37)]
    beyond = [four(i, 0x90) for i in (0, 1, 4321, 65535, 1048575)]
    characters = two + [c for c in plane if c not in refused] + beyond
    beyond_in_glibc = {b"\xfe\x51", b"\xfe\x52", b"\xfe\x53", b"\xfe\x6c", b"\xfe\x76", b"\xfe\x91"}
    rows = ["姓名,1.已纳税款：,备注".encode("gbk")]
    for i in range(0, len(characters), 60):
        run = characters[i:i + 60]
        amount = str(i).encode()
        if i % 600 == 0:
            amount = b"".join(c for c in run[:12] if c not in beyond_in_glibc)
        rows.append(b"".join(run) + b"," + amount + b"," + "第".encode("gbk") + str(i // 60 + 1).encode())
    (TABLES / "gb18030-every-character.csv").write_bytes(b"\r\n".join(rows) + b"\r\n")


def workbook():
    """A bookkeeper's workbook as xlsxwriter (Debian's python3-xlsxwriter) writes it: notes on the
    first sheet; on the second a merged title, a date row, the header in bold, 18-digit ID
    numbers and client numbers with leading zeros as text, amounts as numbers in a money format,
    a formula with its value, a text that fails, column widths, a validation and a name."""
    import datetime
    import xlsxwriter  # noqa: PLC0415 (only this table needs it)

    book = xlsxwriter.Workbook(str(TABLES / "clients.xlsx"))
    book.set_properties({"created": datetime.datetime(2026, 12, 18)})
    notes = book.add_worksheet("说明")
    notes.write("A1", "客户资料，第二张表")
    sheet = book.add_worksheet("客户")
    money = book.add_format({"num_format": "#,##0.00"})
    bold = book.add_format({"bold": True})
    sheet.merge_range("A1:D1", "二〇一一年度 生产经营所得 客户表", bold)
    sheet.write("A2", "制表日期：2012-03-31")
    header = ["客户编号", "身份证号", "姓名", "1.已纳税款：", "2.应补税款：", "5.税前扣除：", "6.其它扣除：", "8.免税收入："]
    sheet.write_row("A3", header, bold)
    rows = [
        ["000123", "110101199001011234", "张三", 1000, 0, None, None, None],
        ["000124", "110101198502023456", "李四", 3500.5, 1200, 42000, 1800, 500],
        ["000125", "11010119800303789X", "王五", 36000, 250, None, None, None],
        ["000126", "110101197504045678", "赵六", 0, 18000, 36000, None, None],
        ["000127", "110101197005056789", "钱七", "1200元", None, None, None, None],
    ]
    for r, row in enumerate(rows, start=3):
        for c, value in enumerate(row):
            if isinstance(value, str):
                sheet.write_string(r, c, value)
            elif value is not None:
                sheet.write_number(r, c, value, money)
    # 李四's tax still due doubled by a formula, whose value the workbook keeps.
    sheet.write_formula("E5", "=600*2", money, 1200)
    sheet.set_column("A:A", 10)
    sheet.set_column("B:B", 22)
    sheet.data_validation("D4:D8", {"validate": "decimal", "criteria": ">=", "value": 0})
    book.define_name("客户表", "=客户!$A$3:$H$8")
    book.close()


def main():
    TABLES.mkdir(parents=True, exist_ok=True)
    gbk_table()
    gbk_ascii_header()
    unicode_text()
    utf8_bom()
    no_reports()
    random_table()
    sep_semicolons()
    gb18030_every_character()
    workbook()
    if len(sys.argv) == 3 and sys.argv[1] == "--expected":
        for name, table, options, status in cases.CASES + cases.GB18030_CASES + cases.WORKBOOK_CASES:
            run = subprocess.run([sys.argv[2], *options, "--quiet", str(TOP / table)], stdout=subprocess.PIPE,
                                 check=False)
            if run.returncode != status:
                sys.exit("%s: exit status %d, not %d" % (name, run.returncode, status))
            (TOP / cases.expected_path(name)).write_bytes(run.stdout)
    elif len(sys.argv) != 1:
        sys.exit("usage: make_tables.py [--expected PROGRAM]")


if __name__ == "__main__":
    main()
