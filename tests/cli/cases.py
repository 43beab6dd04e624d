"""The tables whose results the Linux and the Windows program must give byte for byte: each
input in tables/ (or the example in docs/), the options it is run with, the exit status, and
the result in tables/<case>.expected. make_tables.py writes them."""

CASES = [
    # name, input (from the repository's top), options, exit status
    ("example", "docs/clients.csv", [], 1),
    ("gbk_crlf", "tests/cli/tables/gbk-crlf.csv", [], 1),
    ("gbk_to_utf8_tsv", "tests/cli/tables/gbk-crlf.csv",
     ["--output-format=tsv", "--output-encoding=utf-8", "--bom", "--line-ends=lf"], 1),
    ("gbk_ascii_header", "tests/cli/tables/gbk-ascii-header.csv", [], 0),
    ("unicode_text", "tests/cli/tables/unicode-text.txt", [], 1),
    # Written by spreadsheet programs (tables/README.md): GBK whose Chinese is well-formed UTF-8
    # too, and "Unicode text" without a byte-order mark.
    ("gbk_reads_as_utf8_too", "tests/cli/tables/gbk-reads-as-utf8-too.csv", [], 1),
    ("unicode_text_without_mark", "tests/cli/tables/unicode-text-without-mark.txt", [], 1),
    ("utf8_bom", "tests/cli/tables/utf8-bom.csv", [], 1),
    ("no_reports", "tests/cli/tables/no-reports.csv", ["-j", "3"], 0),
    ("random", "tests/cli/tables/random.csv", [], 1),
    ("random_as_gbk", "tests/cli/tables/random.csv", ["--output-encoding=gbk", "--line-ends=crlf"], 1),
    ("sep_semicolons", "tests/cli/tables/sep-semicolons.csv", [], 1),
]

# Tables that the Linux program and the batch page are held to, not the Windows program under
# wine: GB18030 beyond the code page 936 that wine reads it with.
GB18030_CASES = [
    ("gb18030_every_character", "tests/cli/tables/gb18030-every-character.csv", [], 1),
]


# A workbook, which both programs give back byte for byte, as a workbook and as a table of text;
# the batch page deflates with another library, and is held to the parts inflated.
WORKBOOK_CASES = [
    ("workbook", "tests/cli/tables/clients.xlsx", ["--sheet", "客户"], 1),
    ("workbook_as_text", "tests/cli/tables/clients.xlsx", ["--sheet=2", "--line-ends=lf"], 1),
]


def expected_path(name):
    return "tests/cli/tables/" + name + ".expected"
