/*
 * Builds the texts of --help and --version. The help is joined from a usage line, a fixed
 * description, the option lines and the exit statuses. Only the option lines are generated and
 * wrapped to a width; the rest is literal text, printed as it is typed and kept in step with the
 * program by hand.
 */
#include <string>

#include "cli/command_line.h"
#include "cli/option_lines.h"
#include "cli/option_table.h"

namespace cli {

namespace {

// The widest a line of --help is, a Chinese character two columns: a terminal's 80 less a
// margin.
constexpr std::size_t kWidth = 78;

// A raw string, so its line breaks and blanks are part of the output and its lines must be broken
// by hand: kWidth does not reach it. A line of 20 Chinese characters and 10 Latin ones takes 50
// columns. A closing parenthesis directly followed by a double quote would end the literal. The
// blank line at its end sets off the heading of the options.
constexpr const char* kAbout = R"(Runs every row of a table of taxpayers through the calculator of the Quenlor
window: the 2011 income tax on income from production and business operations
and from contracting, worked backwards from the tax already paid and the tax
still due. INPUT is a table separated by commas, tabs or semicolons with a
header row, or - for standard input; the result table goes to standard
output, or to OUTPUT.

What a row means:
  Each data row is a fresh window. Its cells for fields 1, 2, 5, 6 and 8 are
  entered in that order, each as one user edit with the cell's text, as a
  paste over the box's whole text: no key filter, the text up to its first
  line break, at most 32767 characters. A missing column or an empty cell
  leaves its field at the default (field 5: 42000.00). The row's result is the
  nine texts the window then shows, and the text of every error box it would
  have shown, in order, separated by a space:
    '1,000.00' is not a valid floating point value.

Columns:
  The header names each input column by the window's caption, with or without
  its number and ".", its colon and the blanks around it ("1.已纳税款：",
  "1.已纳税款" and "已纳税款" all name field 1), by the field's number ("1"),
  or by an English name, in any case:
    1  已纳税款  tax_paid           tax already paid
    2  应补税款  tax_due            tax still due
    5  税前扣除  pretax_deduction   pre-tax deduction
    6  其它扣除  other_deductions   other deductions
    8  免税收入  exempt_income      tax-exempt income
  and the results 3 应纳税款 tax_payable, 4 应税所得 taxable_income, 7
  含税收入 tax_inclusive_income, 9 收入合计 total_income. Every input column
  is kept, unchanged and in its place, a client's name or number too; a column
  named for a result field is kept and not read. After them come the nine
  fields under "1.已纳税款" ... "9.收入合计", and "错误信息", the row's
  reports, empty when there were none. Two columns of one field, a heading
  whose number and name are of two fields, or no input field at all, is an
  error; so is a row with more cells than the header. A shorter row is filled
  up with empty cells.

Formats:
  CSV as RFC 4180 (quotes, doubled quotes, line breaks in quoted cells; CRLF,
  LF or CR line ends), its cells between commas, tabs or semicolons. A first
  line "sep=" and one character ("sep=;", "sep=|"), as spreadsheets write it,
  names the delimiter and is no row; else the header shows it: the one the
  extension implies (.csv a comma; .tsv, .tab a tab) where the header has it
  or none, else the one it has most of outside quotes. UTF-8 or UTF-16 with
  or without a byte-order mark, GB18030 or GBK, as a spreadsheet writes them:
  by the mark, or else UTF-16 by the zero bytes of its first 512, or else
  ASCII, then UTF-8 where the first 64 KiB beyond ASCII are UTF-8 (GB18030
  where they are both and make more Chinese in GB18030), else GB18030. The
  result has the input's delimiter, encoding, mark, line ends and "sep=" line
  (naming the result's delimiter) unless an option says otherwise; that of a
  table that is ASCII through its first MiB is UTF-8.

)";

// The line break right after the opening parenthesis is printed too, and comes between the option
// lines and this heading. The numbers must agree with kNoReport, kSomeReports and kFailed in
// program.cpp.
constexpr const char* kExitStatus = R"(
Exit status:
  0  no row reported an error
  1  some rows reported one; every row is still written
  2  the table could not be read or written (a quote left open, bytes that
     are no text, a full disk, standard output closed), or the command line
     is wrong; nothing is written to OUTPUT (standard output has the rows
     before the fault)
  A message names the file, and the line and column or the byte offset.
)";

}  // namespace

std::string HelpText() {
  // The letter is made a string first, since adding a char to a literal would move a pointer
  // instead of joining text. With the letter 'o' the line ends in "[-o OUTPUT]".
  const std::string usage = "Usage: quenlor-batch [OPTION]... INPUT [-" +
                            std::string(1, OptionOf(OptionKey::kOutput).letter) + " OUTPUT]\n";
  return usage + kAbout + "Options:\n" + OptionLines(kWidth) + kExitStatus;
}

// The literals are joined at compile time, so QUENLOR_VERSION must itself be a quoted string:
// "1.2" would give "quenlor-batch 1.2" and a line break.
std::string VersionText() { return "quenlor-batch " QUENLOR_VERSION "\n"; }

}  // namespace cli
