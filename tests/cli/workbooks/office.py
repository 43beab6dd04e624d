"""The real spreadsheet programs, driven from the command line: LibreOffice's conversions, each
call with a profile of its own in a fresh HOME so that calls run side by side and nothing of the
user's settings leaks in, a password set through LibreOffice's own API, and gnumeric's
ssconvert. Every call is waited for with a time limit and fails with the program's output."""
import os
import signal
import subprocess
import tempfile
import time
from pathlib import Path

# LibreOffice starts in 2-5 s; a conversion of a few small files takes a few seconds more.
OFFICE_SECONDS = 180

# The CSV import: commas, double quotes, UTF-8 (token 76: without it LibreOffice takes a UTF-8
# table for Windows-1252), from line 1, the first column as text, so that a client number keeps
# its zeros.
UTF8_CSV_IMPORT = "CSV:44,34,76,1,1/2"


def start_office(arguments, home, stdout):
    """soffice in a session of its own: its launcher starts the office proper as a child, which
    must end with it."""
    return subprocess.Popen(["soffice", "--headless", "--norestore", "--nologo", *map(str, arguments)],
                            env=dict(os.environ, HOME=home), stdout=stdout, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True)


def end_office(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class OfficeJob:
    """One soffice process, started at once; wait() ends it and checks what it made."""

    def __init__(self, arguments, made):
        self.home = tempfile.mkdtemp(prefix="quenlor-office-home-")
        self.made = [Path(p) for p in made]
        self.process = start_office(arguments, self.home, stdout=subprocess.PIPE)

    def wait(self):
        try:
            output, _ = self.process.communicate(timeout=OFFICE_SECONDS)
        except subprocess.TimeoutExpired:
            end_office(self.process)
            output, _ = self.process.communicate()
            raise RuntimeError("soffice took more than %d s: %s" % (OFFICE_SECONDS, output.decode(errors="replace")))
        finally:
            subprocess.run(["rm", "-rf", self.home], check=False)
        missing = [str(p) for p in self.made if not p.is_file() or p.stat().st_size == 0]
        if self.process.returncode != 0 or missing:
            raise RuntimeError("soffice (status %d) did not make %s: %s" %
                               (self.process.returncode, ", ".join(missing), output.decode(errors="replace")))
        return self.made


def convert(files, to, folder, infilter=None):
    """Starts LibreOffice converting every file into folder as the format `to` (xlsx, xls, ods,
    csv); the job's wait() returns the files made, in the order given."""
    if not files:
        # Given no file, soffice --headless stays up as a server.
        raise ValueError("no file to convert")
    folder.mkdir(parents=True, exist_ok=True)
    arguments = (["--infilter=" + infilter] if infilter else []) + ["--convert-to", to, "--outdir", folder, *files]
    extension = to.split(":")[0]
    return OfficeJob(arguments, [folder / (Path(f).stem + "." + extension) for f in files])


def wait_all(jobs):
    """Waits for every job, the failures after all have ended."""
    results, failures = [], []
    for job in jobs:
        try:
            results.append(job.wait())
        except RuntimeError as failure:
            failures.append(str(failure))
    if failures:
        raise RuntimeError("\n".join(failures))
    return results


def save_with_password(source, target, password, import_filter_options):
    """Opens the CSV source in LibreOffice and saves it as an .xlsx that opens only with the
    password (the standard encryption, an OLE2 file that holds the encrypted package). The
    command line's conversions cannot set a password: this goes through LibreOffice's API, in
    a process of its own."""
    import uno  # Debian's python3-uno, beside LibreOffice
    from com.sun.star.beans import NamedValue, PropertyValue

    def properties(**values):
        result = []
        for name, value in values.items():
            p = PropertyValue()
            p.Name, p.Value = name, value
            result.append(p)
        return tuple(result)

    home = tempfile.mkdtemp(prefix="quenlor-office-home-")
    pipe = "quenlor-test-%d-%d" % (os.getpid(), time.monotonic_ns())
    office = start_office(["--invisible", "--accept=pipe,name=%s;urp;" % pipe], home, stdout=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + OFFICE_SECONDS
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:  # noqa: BLE001 - the office is not listening yet
                if time.monotonic() > deadline or office.poll() is not None:
                    raise RuntimeError("soffice never listened on its pipe")
                time.sleep(0.1)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(str(Path(source).resolve())), "_blank", 0,
            properties(Hidden=True, FilterName="Text - txt - csv (StarCalc)", FilterOptions=import_filter_options))
        # "CryptoType" is what makes the export encrypt at all; without it the store fails.
        encryption = uno.Any("[]com.sun.star.beans.NamedValue",
                             (NamedValue("OOXPassword", password), NamedValue("CryptoType", "Standard")))
        uno.invoke(document, "storeToURL", (uno.systemPathToFileUrl(str(Path(target).resolve())),
                                            properties(FilterName="Calc MS Excel 2007 XML", EncryptionData=encryption)))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:  # noqa: BLE001 - the bridge goes down with the office
            pass
        office.wait(timeout=OFFICE_SECONDS)
    finally:
        end_office(office)
        office.wait()
        subprocess.run(["rm", "-rf", home], check=False)
    return Path(target)


def gnumeric_convert(source, target):
    """ssconvert, which takes the format from the target's extension."""
    done = subprocess.run(["ssconvert", str(source), str(target)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=OFFICE_SECONDS, check=False)
    if done.returncode != 0 or not Path(target).is_file():
        raise RuntimeError("ssconvert %s failed: %s" % (source, done.stdout.decode(errors="replace")))
    return Path(target)
