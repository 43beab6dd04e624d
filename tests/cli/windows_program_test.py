#!/usr/bin/env python3
"""The real quenlor-batch.exe under wine: the same bytes as the Linux program on the tables of
cases.py (a GBK table among them, read through code page 936, and a workbook), exit statuses, the result that
is complete or untouched, the input refused as output, standard input, the order of the
threads' rows, and a folder and files with Chinese names. Each run's output goes to files, never
to a pipe that the processes wine starts beside the program would hold open.
Usage: windows_program_test.py PROGRAM [unittest options]; WINEPREFIX names the prefix."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cases  # noqa: E402

TOP = Path(__file__).resolve().parents[2]
PROGRAM = None
# Wine reads the arguments in the locale's encoding: UTF-8, so that Chinese names arrive whole.
ENVIRONMENT = dict(os.environ, LC_ALL="C.UTF-8", WINEDEBUG="-all")


class Run:
    def __init__(self, status, stdout, stderr):
        self.returncode, self.stdout, self.stderr = status, stdout, stderr


def run(*arguments, cwd, stdin_path=None):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
        try:
            status = subprocess.run(["wine", PROGRAM, *map(str, arguments)], stdin=stdin, stdout=out, stderr=err,
                                    cwd=cwd, env=ENVIRONMENT, timeout=120, check=False).returncode
        finally:
            if stdin_path:
                stdin.close()
        out.seek(0)
        err.seek(0)
        return Run(status, out.read(), err.read())


class WindowsProgram(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="quenlor-batch-wine-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def leftovers(self):
        """Every file a run may have left beside its result: the tests' own names are never
        hidden."""
        return sorted(p.name for p in self.folder.rglob("*") if p.name.startswith(".") or p.name.endswith(".tmp"))

    def test_every_case_gives_the_linux_programs_bytes(self):
        for name, path, options, status in cases.CASES + cases.WORKBOOK_CASES:
            with self.subTest(case=name):
                source = self.folder / Path(path).name
                shutil.copyfile(TOP / path, source)
                done = run(*options, "--quiet", source.name, cwd=self.folder)
                self.assertEqual(status, done.returncode, done.stderr.decode(errors="replace"))
                self.assertEqual((TOP / cases.expected_path(name)).read_bytes(), done.stdout, name)

    def test_a_chinese_folder_and_names_and_the_result_complete_or_untouched(self):
        folder = self.folder / "客户资料"
        folder.mkdir()
        shutil.copyfile(TOP / "tests/cli/tables/gbk-crlf.csv", folder / "客户表.csv")
        done = run("客户资料/客户表.csv", "-o", "客户资料/结果.csv", cwd=self.folder)
        self.assertEqual(1, done.returncode, done.stderr.decode(errors="replace"))
        self.assertEqual((TOP / cases.expected_path("gbk_crlf")).read_bytes(), (folder / "结果.csv").read_bytes())

        # A quote left open at the end: status 2, and the result as it was.
        with open(folder / "坏表.csv", "wb") as broken:
            broken.write((folder / "客户表.csv").read_bytes() + b'A-008,"x\r\n')
        done = run("客户资料/坏表.csv", "-o", "客户资料/结果.csv", cwd=self.folder)
        self.assertEqual(2, done.returncode)
        self.assertIn("坏表.csv:10:7: a quoted cell starts here and is never closed".encode(), done.stderr)
        self.assertEqual((TOP / cases.expected_path("gbk_crlf")).read_bytes(), (folder / "结果.csv").read_bytes())
        self.assertEqual([], self.leftovers())

    def test_the_input_is_never_the_output(self):
        source = self.folder / "in.csv"
        shutil.copyfile(TOP / "docs/clients.csv", source)
        for target in ["in.csv", "./in.csv", "sub/../in.csv"]:
            (self.folder / "sub").mkdir(exist_ok=True)
            with self.subTest(target=target):
                done = run("in.csv", "-o", target, cwd=self.folder)
                self.assertEqual(2, done.returncode)
                self.assertIn(b"is the input file", done.stderr)
        self.assertEqual((TOP / "docs/clients.csv").read_bytes(), source.read_bytes())
        self.assertEqual([], self.leftovers())

    def test_exit_statuses_and_standard_input(self):
        (self.folder / "ok.csv").write_bytes(b"tax_paid\r\n1000\r\n")
        done = run("-", cwd=self.folder, stdin_path=self.folder / "ok.csv")
        self.assertEqual(0, done.returncode)
        self.assertEqual("tax_paid,1.已纳税款".encode(), done.stdout[:len("tax_paid,1.已纳税款".encode())])
        self.assertTrue(done.stdout.endswith(b",54222.21,\r\n"))
        (self.folder / "bytes.csv").write_bytes("姓名,已纳税款\n".encode() + b"\xff\xfe\x00,1\n")
        done = run("bytes.csv", cwd=self.folder)
        self.assertEqual(2, done.returncode)
        self.assertIn(b"bytes.csv: byte offset 20", done.stderr)
        self.assertEqual(2, run("--no-such-option", cwd=self.folder).returncode)
        help_text = run("--help", cwd=self.folder)
        self.assertEqual(0, help_text.returncode)
        self.assertIn("1.已纳税款：".encode(), help_text.stdout)

    def test_threads_write_the_rows_in_order(self):
        rng = random.Random(5)
        rows = ["%d,%d.%02d,%d" % (i, rng.randrange(10 ** 6), rng.randrange(100), rng.randrange(9999))
                for i in range(40000)]
        (self.folder / "big.csv").write_bytes(("编号,已纳税款,应补税款\n" + "\n".join(rows) + "\n").encode())
        one = run("big.csv", "-j", "1", cwd=self.folder)
        many = run("big.csv", "-j", "6", cwd=self.folder)
        self.assertEqual(0, one.returncode)
        self.assertEqual(one.stdout, many.stdout)
        self.assertEqual(40001, one.stdout.count(b"\n"))


if __name__ == "__main__":
    PROGRAM = str(Path(sys.argv.pop(1)).resolve())
    unittest.main(verbosity=2)
