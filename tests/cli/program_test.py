#!/usr/bin/env python3
"""The real quenlor-batch on Linux: the tables both platforms must give byte for byte, the exit
statuses, the result that is complete or untouched (a full disk, a quote left open at the end,
a signal), the input never overwritten under any name, bad input, the threads' order, the
progress line on a terminal only, and the result read back by Python's own CSV reader.
Usage: program_test.py PROGRAM [unittest options]"""
import csv
import io
import os
import pty
import random
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cases  # noqa: E402

TOP = Path(__file__).resolve().parents[2]
PROGRAM = None
# A cell of the results may hold 32,767 characters, a spreadsheet's most.
csv.field_size_limit(sys.maxsize)


def run(*arguments, stdin=None, input_bytes=None, stdout=subprocess.PIPE, timeout=120):
    return subprocess.run([PROGRAM, *map(str, arguments)], stdin=stdin, input=input_bytes, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=timeout, check=False)


def table(rows, header="姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入"):
    return (header + "\n" + "".join(row + "\n" for row in rows)).encode()


def random_rows(count, seed, failing_share=0.05):
    rng = random.Random(seed)
    failing = ["1,000.00", "abc", "", "1e400", " "]
    rows = []
    for i in range(count):
        cells = ["c%d" % i] + ["%d.%02d" % (rng.randrange(10 ** 6), rng.randrange(100))
                               if rng.random() >= failing_share else rng.choice(failing) for _ in range(5)]
        rows.append(",".join('"%s"' % c if "," in c else c for c in cells))
    return rows


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="quenlor-batch-test-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.folder)], check=False)

    def write(self, name, data):
        path = self.folder / name
        path.write_bytes(data)
        return path

    def leftovers(self):
        return sorted(p.name for p in self.folder.iterdir() if p.name.endswith(".tmp"))


class SameResultsEverywhere(unittest.TestCase):
    """The results held in the repository, which the Windows program must give as well."""

    def test_every_case_gives_its_result_byte_for_byte(self):
        for name, path, options, status in cases.CASES:
            with self.subTest(case=name):
                done = run(*options, "--quiet", TOP / path)
                self.assertEqual(status, done.returncode, done.stderr.decode())
                expected = (TOP / cases.expected_path(name)).read_bytes()
                self.assertEqual(expected, done.stdout, "%s differs from %s" % (name, cases.expected_path(name)))

    def test_every_gb18030_case_gives_its_result_byte_for_byte(self):
        for name, path, options, status in cases.GB18030_CASES:
            with self.subTest(case=name):
                done = run(*options, "--quiet", TOP / path)
                self.assertEqual(status, done.returncode, done.stderr.decode())
                self.assertEqual((TOP / cases.expected_path(name)).read_bytes(), done.stdout, name)

    def test_the_result_has_the_inputs_encoding_mark_and_line_ends(self):
        gbk = (TOP / cases.expected_path("gbk_crlf")).read_bytes()
        self.assertIn("1.已纳税款".encode("gbk"), gbk)
        self.assertEqual(gbk.count(b"\r\n"), gbk.count(b"\n"))
        utf16 = (TOP / cases.expected_path("unicode_text")).read_bytes()
        self.assertTrue(utf16.startswith(b"\xff\xfe"))
        self.assertIn("\t9.收入合计\t".encode("utf-16-le"), utf16)
        self.assertTrue((TOP / cases.expected_path("utf8_bom")).read_bytes().startswith(b"\xef\xbb\xbf"))


class ReadBackIndependently(Folder):
    def test_every_row_keeps_its_cells_and_gets_ten_more(self):
        rows = random_rows(3000, 7)
        source = self.write("in.csv", table(rows))
        done = run(source, "-q")
        self.assertEqual(1, done.returncode, done.stderr.decode())
        read_in = list(csv.reader(io.StringIO(source.read_text(), newline="")))
        read_out = list(csv.reader(io.StringIO(done.stdout.decode(), newline="")))
        self.assertEqual(len(read_in), len(read_out))
        self.assertEqual(read_in[0] + ["1.已纳税款", "2.应补税款", "3.应纳税款", "4.应税所得", "5.税前扣除",
                                       "6.其它扣除", "7.含税收入", "8.免税收入", "9.收入合计", "错误信息"], read_out[0])
        for cells, result in zip(read_in[1:], read_out[1:]):
            self.assertEqual(cells, result[:6])
            self.assertEqual(16, len(result))
            # The input fields show the cells that were entered.
            for field, cell in zip([1, 2, 5, 6, 8], cells[1:]):
                if cell:
                    self.assertEqual(cell, result[5 + field])
            self.assertEqual(bool(result[15]), any(c in ("1,000.00", "abc", "1e400", " ") for c in cells[1:]),
                             result)


class ExitStatus(Folder):
    def test_zero_one_and_two(self):
        self.assertEqual(0, run(self.write("ok.csv", table(["a,1,2"]))).returncode)
        self.assertEqual(1, run(self.write("report.csv", table(["a,x,2"]))).returncode)
        for name, data, message in [
            ("open.csv", table(["a,1,2", 'b,"3,4']), "open.csv:3:3: a quoted cell starts here and is never closed"),
            ("bytes.csv", "姓名,已纳税款\n".encode() + b"\xff\xfe\x00,1\n", "bytes.csv: byte offset 20: the byte 0xFF"),
            ("empty.csv", b"", "empty.csv: the table is empty"),
            ("mark.csv", b"\xef\xbb\xbf", "mark.csv: the table is empty"),
            ("twice.csv", table([], "1,已纳税款"), "twice.csv:1: columns 1 and 2 both name field 1"),
            ("none.csv", table(["1,2"], "a,b"), "none.csv:1: the header names no field"),
            ("wide.csv", table(["a,1", "b,2,3"], "x,1"), "wide.csv:3: the record has 3 cells, the header only 2"),
        ]:
            with self.subTest(table=name):
                done = run(self.write(name, data))
                self.assertEqual(2, done.returncode)
                self.assertIn("quenlor-batch: " + str(self.folder / message), done.stderr.decode())

    def test_a_table_of_a_header_alone_gives_the_header_alone(self):
        done = run(self.write("header.csv", b"tax_paid\r\n"))
        self.assertEqual(0, done.returncode)
        self.assertEqual(1, done.stdout.count(b"\r\n"))
        self.assertTrue(done.stdout.endswith("错误信息\r\n".encode()))

    def test_the_command_line(self):
        help_text = run("--help")
        self.assertEqual(0, help_text.returncode)
        for name in ["tax_paid", "tax_due", "pretax_deduction", "other_deductions", "exempt_income", "--jobs",
                     "Exit status", "'1,000.00' is not a valid floating point value."]:
            self.assertIn(name, help_text.stdout.decode())
        self.assertEqual(b"quenlor-batch 1.0\n", run("--version").stdout)
        for arguments in [[], ["a.csv", "b.csv"], ["--jobs=0", "a.csv"], ["--no-such", "a.csv"],
                          ["--input-encoding=latin1", "a.csv"], ["-o"], ["-x", "a.csv"],
                          [self.folder / "missing.csv"]]:
            with self.subTest(arguments=arguments):
                done = run(*arguments)
                self.assertEqual(2, done.returncode)
                self.assertTrue(done.stderr.startswith(b"quenlor-batch: "), done.stderr)


class CompleteOrUntouched(Folder):
    def test_a_failed_run_leaves_the_output_as_it_was(self):
        target = self.write("result.csv", b"old result\n")
        # Thousands of rows, then a quote that is never closed: the rows before it are written
        # into the new file, which must go.
        source = self.write("in.csv", table(random_rows(20000, 3) + ['x,"1']))
        for jobs in ["1", "4"]:
            done = run(source, "-o", target, "-j", jobs)
            self.assertEqual(2, done.returncode)
            self.assertIn(b"never closed", done.stderr)
            self.assertEqual(b"old result\n", target.read_bytes())
            self.assertEqual([], self.leftovers())

    def test_a_good_run_replaces_the_output_keeping_its_permissions(self):
        target = self.write("result.csv", b"old\n")
        target.chmod(0o640)
        source = self.write("in.csv", table(["a,1000,0"]))
        self.assertEqual(0, run(source, "-o", target).returncode)
        self.assertIn("54222.21".encode(), target.read_bytes())
        self.assertEqual(0o640, target.stat().st_mode & 0o777)
        self.assertEqual([], self.leftovers())

    def test_a_full_disk_is_status_two(self):
        source = self.write("in.csv", table(random_rows(100, 1)))
        with open("/dev/full", "wb") as full:
            done = run(source, stdout=full)
        self.assertEqual(2, done.returncode)
        self.assertIn(b"standard output: cannot write: No space left on device", done.stderr)
        done = run(source, "-o", "/dev/full")
        self.assertEqual(2, done.returncode)
        self.assertIn(b"/dev/full: cannot write", done.stderr)

    def test_an_unencodable_character_is_status_two_and_leaves_nothing(self):
        source = self.write("in.csv", table(["\U0001F600,1,2"]))
        done = run(source, "--output-encoding=gbk", "-o", self.folder / "out.csv")
        self.assertEqual(2, done.returncode)
        self.assertIn("in.csv:2: the character U+1F600".encode(), done.stderr)
        self.assertFalse((self.folder / "out.csv").exists())
        self.assertEqual([], self.leftovers())

    def test_a_signal_leaves_no_half_result(self):
        target = self.write("result.csv", b"old\n")
        source = self.write("in.csv", table(random_rows(400000, 5)))
        process = subprocess.Popen([PROGRAM, source, "-o", target, "-j", "1"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while not self.leftovers() and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertIsNone(process.poll(), "the run ended before it could be interrupted")
        process.send_signal(signal.SIGINT)
        self.assertEqual(-signal.SIGINT, process.wait(timeout=60))
        self.assertEqual(b"old\n", target.read_bytes())
        self.assertEqual([], self.leftovers())


class TheInputIsNeverTheOutput(Folder):
    def test_under_any_name(self):
        source = self.write("in.csv", table(["a,1,2"]))
        before = source.read_bytes()
        (self.folder / "hard.csv").hardlink_to(source)
        (self.folder / "soft.csv").symlink_to("in.csv")
        (self.folder / "sub").mkdir()
        for target in [source, self.folder / "hard.csv", self.folder / "soft.csv", self.folder / "sub/../in.csv"]:
            with self.subTest(target=target.name):
                done = run(source, "-o", target)
                self.assertEqual(2, done.returncode)
                self.assertIn(b"is the input file", done.stderr)
        with open(source, "rb") as stdin:
            self.assertEqual(2, run("-", "-o", self.folder / "soft.csv", stdin=stdin).returncode)
        with open(source, "ab") as appended:
            done = run(source, stdout=appended)
        self.assertEqual(2, done.returncode)
        self.assertIn(b"standard output is the input file", done.stderr)
        self.assertEqual(before, source.read_bytes())
        self.assertEqual([], self.leftovers())

    def test_a_link_as_output_is_kept_and_its_file_replaced(self):
        source = self.write("in.csv", table(["a,1,2"]))
        real = self.write("real.csv", b"old\n")
        (self.folder / "link.csv").symlink_to("real.csv")
        self.assertEqual(0, run(source, "-o", self.folder / "link.csv").returncode)
        self.assertTrue((self.folder / "link.csv").is_symlink())
        self.assertIn(b"a,1,2,,,,1,2,3.00,", real.read_bytes())


class BadInput(Folder):
    def test_a_cell_of_a_million_digits_is_one_report_in_linear_time(self):
        # Field 2's cell: field 1, which its chain reads first, holds its default.
        source = self.write("digits.csv", table(["a,," + "9" * 10 ** 6, "5" * 10 ** 6 + ",," + "1" * 10 ** 6]))
        started = time.monotonic()
        done = run(source)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(1, done.returncode)
        rows = list(csv.reader(io.StringIO(done.stdout.decode(), newline="")))
        self.assertEqual(3, len(rows))
        self.assertEqual(10 ** 6, len(rows[2][0]))
        for row in rows[1:]:
            self.assertEqual(32767, len(row[7]))
            self.assertEqual(1, row[15].count("is not a valid floating point value."))
            self.assertLess(len(row[15]), 600)

    def test_nul_bytes_are_text(self):
        done = run(self.write("nul.csv", b"a\x00,tax_paid\n\x00,1\x00\n"))
        self.assertEqual(1, done.returncode)
        self.assertIn(b"'1\x00' is not a valid floating point value.", done.stdout)

    def test_a_path_in_chinese(self):
        source = self.write("客户表.csv", table(["张三,1000,0"]))
        target = self.folder / "结果.csv"
        self.assertEqual(0, run(source, "-o", target).returncode)
        self.assertIn("12222.21".encode(), target.read_bytes())

    def test_standard_input_and_the_encoding_found_there(self):
        gbk = "姓名,已纳税款\n张三,1000\n".encode("gbk")
        done = run("-", input_bytes=gbk)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual("姓名,已纳税款,1.已纳税款".encode("gbk"), done.stdout[:len("姓名,已纳税款,1.已纳税款".encode("gbk"))])
        # GB18030 beyond GBK: four-byte characters.
        gb18030 = "姓名¥,tax_paid\n€é,1\n".encode("gb18030")
        done = run("-", input_bytes=gb18030)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual("姓名¥,tax_paid,".encode("gb18030"), done.stdout[:len("姓名¥,tax_paid,".encode("gb18030"))])
        self.assertIn("€é,1,1,".encode("gb18030"), done.stdout)

    def test_an_ascii_header_leaves_the_encoding_to_the_rows(self):
        for rows in [1, 20000]:
            gbk = ("tax_paid,name\n" + "".join("%d,张三%d\n" % (i, i) for i in range(rows))).encode("gbk")
            done = run(self.write("ascii-header.csv", gbk))
            self.assertEqual(0, done.returncode, done.stderr)
            self.assertTrue(done.stdout.startswith("tax_paid,name,1.已纳税款,".encode("gbk")), done.stdout[:40])
            self.assertIn("0,张三0,0,".encode("gbk"), done.stdout)

    def test_tab_separated_by_extension_and_by_content(self):
        data = table(["a\t1000", "b\t2"], "name\ttax_paid")
        for name in ["t.tsv", "t.txt"]:
            done = run(self.write(name, data))
            self.assertEqual(0, done.returncode)
            self.assertIn(b"a\t1000\t1000\t0.00\t1000.00\t12222.21\t", done.stdout)
        # A .csv is read with commas whatever its content: the header then names no field.
        self.assertEqual(2, run(self.write("t.csv", data)).returncode)
        self.assertEqual(0, run(self.write("t2.csv", data), "--input-format=tsv").returncode)

    def test_the_output_options(self):
        source = self.write("in.csv", table(["a,1000"], "name,tax_paid"))
        done = run(source, "--output-format=tsv", "--output-encoding=utf-16le", "--line-ends=crlf")
        self.assertEqual(0, done.returncode)
        self.assertTrue(done.stdout.startswith(b"\xff\xfe"))
        text = done.stdout[2:].decode("utf-16-le")
        self.assertTrue(text.startswith("name\ttax_paid\t1.已纳税款\t"))
        self.assertTrue(text.endswith("\t54222.21\t\r\n"))
        self.assertFalse(run(source, "--output-encoding=utf-16le", "--no-bom").stdout.startswith(b"\xff\xfe"))
        self.assertTrue(run(source, "--bom").stdout.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(2, run(source, "--output-encoding=gbk", "--bom").returncode)


class Threads(Folder):
    def test_every_number_of_threads_writes_the_same_rows_in_order(self):
        source = self.write("in.csv", table(random_rows(60000, 11)))
        outputs = {jobs: run(source, "-j", jobs, "-q").stdout for jobs in ["1", "2", "8", "33"]}
        self.assertEqual(60001, outputs["1"].count(b"\n"))
        for jobs, output in outputs.items():
            self.assertEqual(outputs["1"], output, "-j %s" % jobs)

    def test_a_fault_midway_ends_every_number_of_threads_at_the_same_row(self):
        rows = random_rows(30000, 13)
        rows[25000] += ",one too many"
        source = self.write("in.csv", table(rows))
        outputs = []
        for jobs in ["1", "8"]:
            done = run(source, "-j", jobs)
            self.assertEqual(2, done.returncode)
            self.assertIn(b"in.csv:25002: the record has 7 cells", done.stderr)
            outputs.append(done.stdout)
        self.assertEqual(outputs[0], outputs[1])
        self.assertEqual(25001, outputs[0].count(b"\n"))


class ProgressLine(Folder):
    def stderr_on_a_terminal(self, *arguments):
        main, secondary = pty.openpty()
        process = subprocess.Popen([PROGRAM, *map(str, arguments)], stdout=subprocess.DEVNULL, stderr=secondary)
        os.close(secondary)
        shown = b""
        while True:
            ready, _, _ = select.select([main], [], [], 60)
            if not ready:
                break
            try:
                piece = os.read(main, 65536)
            except OSError:
                break
            if not piece:
                break
            shown += piece
        os.close(main)
        self.assertEqual(0, process.wait(timeout=60))
        return shown

    def test_only_on_a_terminal_and_wiped_at_the_end(self):
        source = self.write("in.csv", table(random_rows(20000, 17, failing_share=0)))
        shown = self.stderr_on_a_terminal(source)
        self.assertIn(b"quenlor-batch: ", shown)
        self.assertIn(b" rows", shown)
        self.assertIn(b"% of the table", shown)
        self.assertTrue(shown.endswith(b"\r"), shown[-80:])
        self.assertEqual(b"", self.stderr_on_a_terminal(source, "--quiet"))
        self.assertEqual(b"", run(source).stderr)


if __name__ == "__main__":
    PROGRAM = str(Path(sys.argv.pop(1)).resolve())
    unittest.main(verbosity=2)
