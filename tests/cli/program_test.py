#!/usr/bin/env python3
"""The real quenlor-batch on Linux: the tables both platforms must give byte for byte, the exit
statuses, the result that is complete or untouched (a full disk, a quote left open at the end,
a signal, a kill that nothing can catch, a file system without unnamed files), the input never
overwritten under any name, a link kept, a closed standard output, bad input, the threads'
order, the progress line on a terminal only, within its width and wiped by a signal, and the
result read back by Python's own CSV reader.
Usage: program_test.py PROGRAM [unittest options]; QUENLOR_NO_UNNAMED_FILES names the library
that stands for a file system without unnamed files."""
import csv
import fcntl
import io
import os
import pty
import random
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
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
        """Every file a run may have left beside its result: the tests' own names are never
        hidden."""
        return sorted(p.name for p in self.folder.rglob("*") if p.name.startswith(".") or p.name.endswith(".tmp"))

    def wait_until_writing(self, process, source):
        """Until the process has written some of its result into a file of the folder, named or
        not; fails where it ends first."""
        folder = os.path.realpath(self.folder)
        deadline = time.monotonic() + 60
        while process.poll() is None and time.monotonic() < deadline:
            for fd in os.listdir("/proc/%d/fd" % process.pid):
                try:
                    name = os.readlink("/proc/%d/fd/%s" % (process.pid, fd))
                    size = os.stat("/proc/%d/fd/%s" % (process.pid, fd)).st_size
                except OSError:
                    continue
                if name.startswith(folder + "/") and name != os.path.realpath(source) and size > 0:
                    return
            time.sleep(0.01)
        self.fail("the run ended before it could be interrupted")


class SameResultsEverywhere(unittest.TestCase):
    """The results held in the repository, which the Windows program must give as well."""

    def test_every_case_gives_its_result_byte_for_byte(self):
        for name, path, options, status in cases.CASES + cases.WORKBOOK_CASES:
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
        # Found without a mark: GBK whose names are well-formed UTF-8 too, and UTF-16LE.
        gbk_too = (TOP / cases.expected_path("gbk_reads_as_utf8_too")).read_bytes()
        self.assertIn(",郑伟,".encode("gbk"), gbk_too)
        self.assertIn(",1.已纳税款,".encode("gbk"), gbk_too.split(b"\n")[0])
        unmarked = (TOP / cases.expected_path("unicode_text_without_mark")).read_bytes()
        self.assertTrue(unmarked.decode("utf-16-le").startswith("姓名\t已纳税款\t"))
        self.assertIn("\t9.收入合计\t".encode("utf-16-le"), unmarked)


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
            # The input fields show the cells that were entered, grouped money without its
            # separators.
            for field, cell in zip([1, 2, 5, 6, 8], cells[1:]):
                if cell:
                    grouped = re.fullmatch(r"[-+]?[1-9][0-9]{0,2}(,[0-9]{3})+(\.[0-9]*)?", cell)
                    self.assertEqual(cell.replace(",", "") if grouped else cell, result[5 + field])
            self.assertEqual(bool(result[15]), any(c in ("abc", "1e400", " ") for c in cells[1:]), result)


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
        self.wait_until_writing(process, source)
        process.send_signal(signal.SIGINT)
        self.assertEqual(-signal.SIGINT, process.wait(timeout=60))
        self.assertEqual(b"old\n", target.read_bytes())
        self.assertEqual([], self.leftovers())

    def test_a_killed_run_leaves_nothing_beside_the_result(self):
        target = self.write("result.csv", b"old\n")
        source = self.write("in.csv", table(random_rows(400000, 6)))
        before = sorted(p.name for p in self.folder.iterdir())
        for jobs in ["1", "4"]:
            with self.subTest(jobs=jobs):
                process = subprocess.Popen([PROGRAM, source, "-o", target, "-j", jobs], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
                self.wait_until_writing(process, source)
                process.kill()
                self.assertEqual(-signal.SIGKILL, process.wait(timeout=60))
                self.assertEqual(before, sorted(p.name for p in self.folder.iterdir()))
                self.assertEqual(b"old\n", target.read_bytes())

    def test_without_unnamed_files_the_partial_result_is_named_so_and_goes(self):
        library = os.environ.get("QUENLOR_NO_UNNAMED_FILES")
        if not library:
            self.skipTest("QUENLOR_NO_UNNAMED_FILES names no library")
        # The library comes before a sanitizer's runtime, which would refuse to start.
        environment = dict(os.environ, LD_PRELOAD=library,
                           ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        target = self.write("result.csv", b"old\n")
        source = self.write("in.csv", table(random_rows(400000, 8)))
        process = subprocess.Popen([PROGRAM, source, "-o", target, "-j", "1"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=environment)
        self.wait_until_writing(process, source)
        self.assertEqual(1, len(self.leftovers()), self.leftovers())
        self.assertRegex(self.leftovers()[0], r"^\.result\.csv\.quenlor-batch-partial-[0-9a-f]{8}$")
        process.send_signal(signal.SIGTERM)
        self.assertEqual(-signal.SIGTERM, process.wait(timeout=60))
        self.assertEqual(b"old\n", target.read_bytes())
        self.assertEqual([], self.leftovers())
        small = self.write("small.csv", table(["a,1000,0"]))
        done = subprocess.run([PROGRAM, small, "-o", target], env=environment, stderr=subprocess.PIPE, check=False)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertIn(b"54222.21", target.read_bytes())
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

    def test_a_link_to_no_file_is_kept_and_the_file_made_where_it_leads(self):
        source = self.write("in.csv", table(["a,1,2"]))
        (self.folder / "sub").mkdir()
        for name, links, made in [
            # the links on the way, each (where, what it says), and the file they lead to
            ("beside", [("link.csv", "new.csv")], "new.csv"),
            ("into a folder", [("link.csv", "sub/new.csv")], "sub/new.csv"),
            ("from the link's own folder", [("sub/link.csv", "../new.csv")], "new.csv"),
            ("absolute", [("link.csv", str(self.folder / "sub/new.csv"))], "sub/new.csv"),
            ("through a link to no file", [("link.csv", "middle.csv"), ("middle.csv", "sub/new.csv")], "sub/new.csv"),
        ]:
            with self.subTest(name):
                for where, says in links:
                    (self.folder / where).symlink_to(says)
                done = run(source, "-o", self.folder / links[0][0])
                self.assertEqual(0, done.returncode, done.stderr)
                for where, says in links:
                    self.assertTrue((self.folder / where).is_symlink(), where)
                    self.assertEqual(says, os.readlink(self.folder / where))
                self.assertFalse((self.folder / made).is_symlink())
                self.assertIn(b"a,1,2,,,,1,2,3.00,", (self.folder / made).read_bytes())
                self.assertEqual([], self.leftovers())
                for where, _ in links:
                    (self.folder / where).unlink()
                (self.folder / made).unlink()


class ClosedStandardOutput(Folder):
    def test_is_said_to_be_closed_and_ends_in_failure(self):
        source = self.write("in.csv", table(["a,1,2"]))
        for arguments in [[source], [source, "-j", "1"], ["--help"], ["--version"]]:
            with self.subTest(arguments=arguments):
                done = subprocess.run([PROGRAM, *map(str, arguments)], stderr=subprocess.PIPE,
                                      preexec_fn=lambda: os.close(1), timeout=60, check=False)
                self.assertEqual(2, done.returncode)
                self.assertTrue(done.stderr.startswith(b"quenlor-batch: standard output is closed"), done.stderr)
        self.assertEqual(table(["a,1,2"]), source.read_bytes())
        # Where the result goes to a file, standard output is not needed.
        done = subprocess.run([PROGRAM, source, "-o", self.folder / "out.csv"], stderr=subprocess.PIPE,
                              preexec_fn=lambda: os.close(1), timeout=60, check=False)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertIn(b"a,1,2,,,,1,2,3.00,", (self.folder / "out.csv").read_bytes())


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
        # A .csv whose header has tabs and no comma is tab-separated: the extension is a hint.
        for name in ["t.tsv", "t.txt", "t.csv"]:
            done = run(self.write(name, data))
            self.assertEqual(0, done.returncode, done.stderr)
            self.assertIn(b"a\t1000\t1000\t0.00\t1000.00\t12222.21\t", done.stdout)
        self.assertEqual(0, run(self.write("t2.csv", data), "--input-format=tsv").returncode)
        # A delimiter chosen wins, and a header it leaves without a field says so.
        done = run(self.write("t3.tsv", table(["a\t1000"], "name\tnote")), "--input-format=csv")
        self.assertEqual(2, done.returncode)
        self.assertIn("t3.tsv:1: the header names no field", done.stderr.decode())
        self.assertIn("its cells were taken as separated by commas, as chosen", done.stderr.decode())

    def test_semicolons_and_a_sep_line_are_written_back(self):
        data = table(["a;1000", "b;2"], "name;tax_paid")
        for start, result_start in [(b"", b""), (b"sep=;\n", b"sep=;\n"), (b"sep=|\n", b"sep=|\n")]:
            source = data if start != b"sep=|\n" else data.replace(b";", b"|")
            done = run(self.write("s.csv", start + source))
            self.assertEqual(0, done.returncode, done.stderr)
            delimiter = b";" if start != b"sep=|\n" else b"|"
            self.assertTrue(done.stdout.startswith(result_start + b"name" + delimiter + b"tax_paid" + delimiter +
                                                   "1.已纳税款".encode()), done.stdout[:40])
            self.assertIn(b"\na" + delimiter + b"1000" + delimiter + b"1000" + delimiter, done.stdout)
        done = run(self.write("s.csv", b"sep=;\n" + data), "--output-format=tsv")
        self.assertTrue(done.stdout.startswith(b"sep=\t\nname\ttax_paid\t"), done.stdout[:40])
        # The sep line is counted: the header is line 2.
        done = run(self.write("s.csv", b"sep=;\nname;tax_paid\na;1;oops\n"))
        self.assertEqual(2, done.returncode)
        self.assertIn("s.csv:3: the record has 3 cells", done.stderr.decode())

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
    def on_a_terminal(self, *arguments, columns=0, environment=None, ending_signal=None):
        """What the program shows on a terminal of that many columns (0: one that does not
        tell), and its exit status; with ending_signal, sent once a line is shown."""
        main, secondary = pty.openpty()
        fcntl.ioctl(secondary, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
        process = subprocess.Popen([PROGRAM, *map(str, arguments)], stdout=subprocess.DEVNULL, stderr=secondary,
                                   env=environment)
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
            if ending_signal and b"% of the table" in shown:
                process.send_signal(ending_signal)
                ending_signal = None
        os.close(main)
        return shown, process.wait(timeout=60)

    def stderr_on_a_terminal(self, *arguments):
        shown, status = self.on_a_terminal(*arguments)
        self.assertEqual(0, status)
        return shown

    def assertFits(self, shown, columns):
        """Every line drawn, and the blanks over it, at most columns - 1 wide."""
        self.assertNotIn(b"\n", shown)
        for line in shown.split(b"\r"):
            self.assertLessEqual(len(line), columns - 1, line)

    def test_only_on_a_terminal_and_wiped_at_the_end(self):
        source = self.write("in.csv", table(random_rows(20000, 17, failing_share=0)))
        shown = self.stderr_on_a_terminal(source)
        self.assertIn(b"quenlor-batch: ", shown)
        self.assertIn(b" rows", shown)
        self.assertIn(b"% of the table", shown)
        self.assertTrue(shown.endswith(b"\r"), shown[-80:])
        self.assertEqual(b"", self.stderr_on_a_terminal(source, "--quiet"))
        self.assertEqual(b"", run(source).stderr)

    def test_within_the_terminals_width_less_one_column(self):
        source = self.write("in.csv", table(random_rows(200000, 19, failing_share=0)))
        for columns, variable, fits in [
            (40, None, 40),  # as the terminal tells it
            (40, "200", 40),  # the terminal before COLUMNS
            (0, "30", 30),  # COLUMNS where the terminal does not tell
            (0, None, 80),
            (12, None, 12),  # narrower than the share alone
        ]:
            with self.subTest(columns=columns, COLUMNS=variable):
                environment = {k: v for k, v in os.environ.items() if k != "COLUMNS"}
                if variable:
                    environment["COLUMNS"] = variable
                shown, status = self.on_a_terminal(source, "-j", "1", columns=columns, environment=environment)
                self.assertEqual(0, status)
                self.assertGreater(len([line for line in shown.split(b"\r") if line.strip()]), 1, shown)
                self.assertFits(shown, fits)
                self.assertTrue(shown.endswith(b"\r"), shown[-80:])

    def test_wiped_by_a_signal_that_ends_the_program(self):
        source = self.write("in.csv", table(random_rows(400000, 23, failing_share=0)))
        target = self.folder / "out.csv"
        for ending_signal, arguments in [(signal.SIGINT, []), (signal.SIGTERM, ["-o", target]),
                                         (signal.SIGINT, ["-j", "4", "-o", target])]:
            with self.subTest(signal=ending_signal.name, arguments=arguments):
                shown, status = self.on_a_terminal(source, *arguments, columns=40, ending_signal=ending_signal)
                self.assertEqual(-ending_signal, status)
                self.assertFits(shown, 40)
                # The last thing shown: blanks over all the line drawn before, back at its start.
                lines = shown.split(b"\r")
                self.assertEqual(b"", lines[-1], shown[-80:])
                drawn = [line for line in lines if line.strip()]
                self.assertTrue(drawn, shown)
                self.assertEqual(b"", lines[-2].strip(b" "), shown[-80:])
                self.assertGreaterEqual(len(lines[-2]), len(drawn[-1].rstrip(b" ")), shown[-80:])
                self.assertFalse(target.exists())
                self.assertEqual([], self.leftovers())


class AsSpreadsheetsWriteThem(Folder):
    """Tables as bookkeepers' spreadsheets save them: headings with units and numbering, grouped
    money, rows of empty cells, a result fed back after a correction."""

    def fields(self, data, *options):
        done = run(self.write("in.csv", data), "-q", *options)
        rows = list(csv.reader(io.StringIO(done.stdout.decode(), newline="")))
        return done, rows

    def test_every_heading_form_is_read(self):
        for heading in ["已纳税款（元）", "1、已纳税款", "１.已纳税款", "已纳税款(元)", "1 已纳税款：", "tax_paid"]:
            with self.subTest(heading=heading):
                done, rows = self.fields(("客户编号,姓名,%s,应补税款\n0001,张三,1000,200\n" % heading).encode())
                self.assertEqual(0, done.returncode, done.stderr.decode())
                self.assertEqual(["0001", "张三", "1000", "200", "1000", "200", "1200.00"], rows[1][:7])

    def test_a_heading_that_holds_a_fields_name_unread_refuses_the_table(self):
        done, _ = self.fields("客户编号,姓名,已纳税款（上年）,应补税款\n0001,张三,1000,200\n".encode())
        self.assertEqual(2, done.returncode)
        self.assertEqual(b"", done.stdout)
        self.assertIn("in.csv:1: column 3: the heading \"已纳税款（上年）\" holds the name of field 1",
                      done.stderr.decode())

    def test_grouped_money_is_entered_and_empty_records_are_no_clients(self):
        data = "姓名,已纳税款,应补税款,税前扣除,其它扣除,免税收入\n张三,\"36,000.00\",\"-1,234\",,,\n,,,,,\n\n".encode()
        done, rows = self.fields(data)
        self.assertEqual(0, done.returncode, done.stderr.decode())
        self.assertEqual("36000.00", rows[1][6])
        self.assertEqual("-1234", rows[1][7])
        self.assertEqual([""] * 16, rows[2])
        self.assertEqual([""] * 16, rows[3])

    def test_rows_above_the_header_are_written_back_as_they_stand(self):
        data = "2011年度客户纳税表\r\n制表：某某事务所,,\r\n客户编号,姓名,已纳税款（元）\r\n0001,张三,1000\r\n".encode()
        done = run(self.write("titled.csv", data), "-q")
        self.assertEqual(0, done.returncode, done.stderr.decode())
        lines = done.stdout.decode().split("\r\n")
        self.assertEqual(["2011年度客户纳税表", "制表：某某事务所,,"], lines[:2])
        self.assertTrue(lines[2].startswith("客户编号,姓名,已纳税款（元）,1.已纳税款,"), lines[2])
        self.assertTrue(lines[3].startswith("0001,张三,1000,1000,0.00,1000.00,"), lines[3])

    def test_a_result_fed_back_is_computed_afresh(self):
        first = run(TOP / "docs/clients.csv", "-q").stdout
        again = run(self.write("again.csv", first), "-q")
        self.assertEqual(1, again.returncode, again.stderr.decode())
        self.assertEqual(first, again.stdout)
        corrected = first.replace("1200元,,".encode(), b"1200,,", 1)
        fixed = run(self.write("fixed.csv", corrected), "-q")
        self.assertEqual(0, fixed.returncode, fixed.stderr.decode())
        self.assertIn("1005,钱七,1200,,,,,1200,0.00,1200.00,".encode(), fixed.stdout)


if __name__ == "__main__":
    PROGRAM = str(Path(sys.argv.pop(1)).resolve())
    unittest.main(verbosity=2)
