"""A bookkeeper's workbook as people keep them, written twice: through openpyxl (then opened and
saved again by LibreOffice, which computes the formulas and stores their values: openpyxl
stores none) and through xlsxwriter (which is given each formula's value). Two sheets: last
year's few clients first, this year's on the second under a merged title and a date row, with
a bold header, ID numbers and client numbers as text, amounts in #,##0.00, a column of
formulas among the amounts, a boolean and an error where amounts belong, column widths, a data
validation and a defined name."""
import datetime

import openpyxl
import xlsxwriter
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

from . import office

FIRST_SHEET, SECOND_SHEET = "上年汇总", "客户明细"
MONEY = "#,##0.00"
TITLE = "2011年度个体工商户生产经营所得纳税表"
DATE = datetime.date(2012, 3, 31)

LAST_YEAR = [
    ["姓名", "已纳税款", "应补税款"],
    ["甲", 1000, 0],
    ["乙", 2500.75, 300],
    ["丙", "abc", 5],
]

HEADER = ["客户编号", "身份证号", "姓名", "1.已纳税款", "2.应补税款", "5.税前扣除", "6.其它扣除", "8.免税收入", "已核对",
          "备注"]
# Each client's row from row 4, or None for an empty row; DOUBLED stands for =D*2 (field 2 from
# field 1's cell, a formula among the amounts), ERROR for =1/0.
DOUBLED, ERROR = object(), object()
CLIENTS = [
    ["000123", "110101199001011234", "张三", 36000, DOUBLED, 42000, None, None, True, None],
    ["000124", "320102198512120021", "李四", 3500.5, DOUBLED, 42000, 1800, 500, False, "年中补缴"],
    ["000125", "440301197703030017", "王五", "1,000.00", 250, None, None, None, True, "千位分隔的文字"],
    None,
    ["000126", "510104196806060048", "赵六", "1200元", None, None, None, None, False, None],
    ["000127", "110105200001010035", "钱七", 800, 0, 36000, True, None, True, "其它扣除误填"],
    ["000128", "310101199912310026", "孙八", 0, 18000, 36000, None, ERROR, False, "免税收入出错"],
    ["000129", "11010119900101123X", "周九", 99999.99, DOUBLED, None, None, 12000, True, None],
]
FIRST_CLIENT_ROW = 4
WIDTHS = [10, 22, 8, 14, 14, 14, 14, 14, 8, 16]
AMOUNT_COLUMNS = "D4:H20"
DEFINED_NAME = ("客户表", "'%s'!$A$3:$J$%d" % (SECOND_SHEET, FIRST_CLIENT_ROW + len(CLIENTS) - 1))


def formula_of(row_number, value, client):
    """The formula and the value it gives."""
    if value is ERROR:
        return "=1/0", "#DIV/0!"
    return "=D%d*2" % row_number, client[3] * 2


def write_with_openpyxl(target):
    book = openpyxl.Workbook()
    first = book.active
    first.title = FIRST_SHEET
    for row in LAST_YEAR:
        first.append(row)
    for cell in first[1]:
        cell.font = Font(bold=True)
    sheet = book.create_sheet(SECOND_SHEET)
    sheet["A1"] = TITLE
    sheet["A1"].font = Font(bold=True, size=14)
    sheet.merge_cells(start_row=1, start_column=1, end_row=1, end_column=len(HEADER))
    sheet["A2"] = "制表日期"
    sheet["B2"] = DATE
    sheet["B2"].number_format = "yyyy-mm-dd"
    sheet["D2"] = "单位：元"
    for c, heading in enumerate(HEADER, 1):
        sheet.cell(row=3, column=c, value=heading).font = Font(bold=True)
    for offset, client in enumerate(CLIENTS):
        r = FIRST_CLIENT_ROW + offset
        for c, value in enumerate(client or [], 1):
            if value is None:
                continue
            if value is ERROR or value is DOUBLED:
                value = formula_of(r, value, client)[0]
            cell = sheet.cell(row=r, column=c, value=value)
            if isinstance(value, str) and not value.startswith("="):
                cell.data_type = "s"
            if 4 <= c <= 8:
                cell.number_format = MONEY
    for c, width in enumerate(WIDTHS, 1):
        sheet.column_dimensions[openpyxl.utils.get_column_letter(c)].width = width
    validation = DataValidation(type="decimal", operator="greaterThanOrEqual", formula1="0", allow_blank=True)
    validation.add(AMOUNT_COLUMNS)
    sheet.add_data_validation(validation)
    book.defined_names.append(DefinedName(DEFINED_NAME[0], attr_text=DEFINED_NAME[1]))
    book.save(target)


def write_with_xlsxwriter(target):
    book = xlsxwriter.Workbook(str(target))
    bold = book.add_format({"bold": True})
    money = book.add_format({"num_format": MONEY})
    first = book.add_worksheet(FIRST_SHEET)
    for r, row in enumerate(LAST_YEAR):
        for c, value in enumerate(row):
            if isinstance(value, str):
                first.write_string(r, c, value, bold if r == 0 else None)
            else:
                first.write_number(r, c, value)
    sheet = book.add_worksheet(SECOND_SHEET)
    sheet.merge_range(0, 0, 0, len(HEADER) - 1, TITLE, book.add_format({"bold": True, "font_size": 14}))
    sheet.write_string(1, 0, "制表日期")
    sheet.write_datetime(1, 1, datetime.datetime.combine(DATE, datetime.time()),
                         book.add_format({"num_format": "yyyy-mm-dd"}))
    sheet.write_string(1, 3, "单位：元")
    for c, heading in enumerate(HEADER):
        sheet.write_string(2, c, heading, bold)
    for offset, client in enumerate(CLIENTS):
        r = FIRST_CLIENT_ROW - 1 + offset
        for c, value in enumerate(client or []):
            style = money if 3 <= c <= 7 else None
            if value is None:
                continue
            if value is ERROR or value is DOUBLED:
                formula, result = formula_of(r + 1, value, client)
                sheet.write_formula(r, c, formula, style, result)
            elif isinstance(value, bool):
                sheet.write_boolean(r, c, value)
            elif isinstance(value, str):
                sheet.write_string(r, c, value, style)
            else:
                sheet.write_number(r, c, value, style)
    for c, width in enumerate(WIDTHS):
        sheet.set_column(c, c, width)
    sheet.data_validation(AMOUNT_COLUMNS, {"validate": "decimal", "criteria": ">=", "value": 0})
    book.define_name(DEFINED_NAME[0], "=" + DEFINED_NAME[1])
    book.close()


def start(folder):
    """Writes both; returns them as (name, writer, path) and the LibreOffice job that computes
    the openpyxl one's formulas."""
    raw = folder / "openpyxl-raw"
    raw.mkdir(parents=True, exist_ok=True)
    write_with_openpyxl(raw / "rich.xlsx")
    (folder / "xlsxwriter").mkdir(parents=True, exist_ok=True)
    write_with_xlsxwriter(folder / "xlsxwriter" / "rich.xlsx")
    job = office.convert([raw / "rich.xlsx"], "xlsx", folder / "openpyxl")
    return [("rich", "openpyxl", folder / "openpyxl" / "rich.xlsx"),
            ("rich", "xlsxwriter", folder / "xlsxwriter" / "rich.xlsx")], job
