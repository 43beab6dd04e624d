"""Writes a bookkeeper's workbook of ROWS clients for the batch page's benchmark, through
xlsxwriter (a spreadsheet writer of its own, not the program's): one sheet "客户" of a number,
a name and the five input fields, the amounts as numbers; one row in a hundred has a decimal
comma ("1.000,00", a text), which fails as in the window. The same rows whatever the run.
Needs Debian's Python (/usr/bin/python3) for xlsxwriter.
Usage: /usr/bin/python3 bench/web/write_workbook.py FILE ROWS"""
import random
import sys

import xlsxwriter

HEADINGS = ["编号", "姓名", "已纳税款", "应补税款", "税前扣除", "其它扣除", "免税收入"]


def amount(generator, below):
    return generator.randrange(below * 100) / 100


def main(path, rows):
    generator = random.Random(2011)
    # constant_memory writes each row as it comes, as a large sheet is best written.
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = book.add_worksheet("客户")
    sheet.write_row(0, 0, HEADINGS)
    for row in range(1, rows + 1):
        cells = [amount(generator, 60000), amount(generator, 20000),
                 42000 if generator.randrange(2) == 0 else amount(generator, 60000),
                 amount(generator, 5000), amount(generator, 10000)]
        if generator.randrange(100) == 0:
            cells[generator.randrange(5)] = "1.000,00"
        sheet.write_number(row, 0, 100000 + row)
        sheet.write_string(row, 1, "客户%d" % (row % 9973))
        for column, cell in enumerate(cells, 2):
            if isinstance(cell, str):
                sheet.write_string(row, column, cell)
            else:
                sheet.write_number(row, column, cell)
    book.close()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
