/*
 * Opens inputs and outputs through Win32 handles, turning failures into IoError with the system's
 * own message. Output goes straight to a handle, or to a temporary file beside the target that
 * Commit renames over it. While such a file is unfinished, its path is in g_unfinished, shared
 * under a lock with the console handler, which deletes the file on Ctrl+C. Commit must follow the
 * last Write, since a ReplacingOutput destroyed without it deletes what was written. Opening an
 * output compares file identities first and refuses the input itself.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <utility>

#include "cli/files.h"
#include "cli/wide_arguments.h"

namespace cli {

namespace {

// The system allocates the text, hence the address of the pointer and the LocalFree. Inserts are
// ignored because no arguments are supplied for them. Trailing line ends and full stops are cut,
// so "Access is denied." loses its stop; a code without a text gives "error " and its number.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
    message.pop_back();
  return Utf8FromWide(message);
}

// The default for error is evaluated at each call and reads the calling thread's last error then.
// A caller that makes other system calls first must save the code and pass it, as InputFile::Open
// does.
std::string Failure(const std::string& name, const std::string& doing, DWORD error = GetLastError()) {
  return name + ": " + doing + SystemMessage(error);
}

FileId IdOf(HANDLE handle) {
  FileId id;
  if (GetFileType(handle) != FILE_TYPE_DISK) return id;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return id;
  id.volume = information.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4294967298.
  id.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  id.known = true;
  return id;
}

void WriteAll(HANDLE handle, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so a long text goes in pieces of at most 1 GiB: 2.5 GiB takes
    // at least three calls. Only the bytes reported as written are dropped, so a short write
    // resumes where it stopped.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr))
      throw IoError(Failure(name, "cannot write: "));
    bytes.remove_prefix(written);
  }
}

class WindowsInput final : public InputFile {
 public:
  // owned decides whether the destructor closes the handle: true for a file opened by name, false
  // for the process's standard input. The size is taken once, and only where the id is known, so a
  // pipe has none.
  WindowsInput(HANDLE handle, std::string name, bool owned)
      : handle_(handle), name_(std::move(name)), owned_(owned) {
    id_ = IdOf(handle_);
    LARGE_INTEGER size;
    if (id_.known && GetFileSizeEx(handle_, &size)) size_ = static_cast<std::uint64_t>(size.QuadPart);
  }
  ~WindowsInput() override {
    if (owned_) CloseHandle(handle_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &got, nullptr)) {
      // A pipe whose writer has closed it has simply ended.
      if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
      throw IoError(Failure(name_, "cannot read: "));
    }
    return got;
  }
  std::optional<std::uint64_t> Size() const override { return size_; }
  // Loops until size bytes have arrived, so a shorter result means that the file ended. Each call
  // carries its own offset, split into 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh
  // 1.
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>((offset + done) & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, buffer + done, wanted, &got, &at)) {
        // A read with an explicit offset at or past the end can fail with this error instead of
        // succeeding with 0 bytes, so both count as the end.
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        throw IoError(Failure(name_, "cannot read: "));
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }
  FileId Id() const override { return id_; }

 private:
  HANDLE handle_;
  std::string name_;
  bool owned_;
  FileId id_;
  std::optional<std::uint64_t> size_;
};

// Serves standard output and devices, where no file can be swapped in at the end: the bytes leave
// with each Write, and Commit has nothing left to do.
class DirectOutput final : public OutputFile {
 public:
  DirectOutput(HANDLE handle, std::string name, bool owned)
      : handle_(handle), name_(std::move(name)), owned_(owned) {}
  ~DirectOutput() override {
    if (owned_) CloseHandle(handle_);
  }
  void Write(std::string_view bytes) override { WriteAll(handle_, bytes, name_); }
  void Commit() override {}

 private:
  HANDLE handle_;
  std::string name_;
  bool owned_;
};

void WriteText(DWORD which, std::string_view text);

// What Ctrl+C and the console's close undo before the program ends: the progress line is
// wiped, and the new file's name removed.
std::atomic<std::size_t> g_progress_columns{0};
// Holds one path, or is empty when there is nothing to delete. The console handler runs on its own
// thread, so every access takes g_unfinished_lock.
std::wstring g_unfinished;
CRITICAL_SECTION g_unfinished_lock;
bool g_watching = false;

BOOL WINAPI UndoAndEnd(DWORD) {
  if (const std::size_t columns = g_progress_columns.load(); columns > 0) {
    try {
      WriteText(STD_ERROR_HANDLE, "\r" + std::string(columns, ' ') + "\r");
    } catch (...) {
      // Nowhere left to wipe it.
    }
  }
  EnterCriticalSection(&g_unfinished_lock);
  if (!g_unfinished.empty()) DeleteFileW(g_unfinished.c_str());
  LeaveCriticalSection(&g_unfinished_lock);
  return FALSE;  // the default handler then ends the process
}

void Watch() {
  if (g_watching) return;
  // The lock must exist before the handler is registered, because the handler can run at once and
  // enters it.
  InitializeCriticalSection(&g_unfinished_lock);
  SetConsoleCtrlHandler(UndoAndEnd, TRUE);
  g_watching = true;
}

void WatchUnfinished(const std::wstring& path) {
  Watch();
  EnterCriticalSection(&g_unfinished_lock);
  g_unfinished = path;
  LeaveCriticalSection(&g_unfinished_lock);
}

void ForgetUnfinished() {
  if (!g_watching) return;
  EnterCriticalSection(&g_unfinished_lock);
  g_unfinished.clear();
  LeaveCriticalSection(&g_unfinished_lock);
}

// The target keeps its old content until Commit renames the new file over it. The new file is made
// in the target's folder so that the rename stays on one volume: MoveFileExW is not told that it
// may copy.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::filesystem::path target, std::string name)
      : target_(std::move(target)), name_(std::move(name)) {
    const std::filesystem::path folder = target_.parent_path();
    const std::wstring base = target_.filename().native();
    std::random_device random;
    // Only a name already taken leads to another try with a new random suffix; any other error is
    // reported at once.
    for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      wchar_t suffix[16];
      swprintf(suffix, 16, L"%08x", static_cast<unsigned>(random()));
      // Saying what it is to whoever finds one that a crash left behind.
      temporary_ = (folder / (L"." + base + L".quenlor-batch-partial-" + suffix)).native();
      // CREATE_NEW never opens what exists, a link included.
      handle_ = CreateFileW(temporary_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
        throw IoError(Failure(name_, "cannot create a file beside it: "));
    }
    if (handle_ == INVALID_HANDLE_VALUE)
      throw IoError(name_ + ": cannot create a file beside it: every name tried exists");
    // Registered only once the file is ours, or the handler could delete another file that already
    // had the name. FILE_SHARE_DELETE lets the handler delete it while this handle is still open.
    WatchUnfinished(temporary_);
  }
  // Deletes before forgetting, so that an interruption in between still finds the path to remove.
  ~ReplacingOutput() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!committed_) {
      DeleteFileW(temporary_.c_str());
      ForgetUnfinished();
    }
  }

  void Write(std::string_view bytes) override { WriteAll(handle_, bytes, name_); }

  void Commit() override {
    // Flushed before the rename, so that a failure to store the data is reported while the target
    // is still untouched.
    if (!FlushFileBuffers(handle_)) throw IoError(Failure(name_, "cannot write: "));
    // The exchange marks the handle as closed, so the destructor does not close it again if the
    // move below throws. committed_ is then still false, and the temporary file is deleted.
    CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      throw IoError(Failure(name_, "cannot replace it: "));
    committed_ = true;
    ForgetUnfinished();
  }

 private:
  std::filesystem::path target_;
  std::string name_;
  std::wstring temporary_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool committed_ = false;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Text for a missing standard handle is dropped silently. A console gets UTF-16, which does not
// depend on its code page; a file or pipe gets the bytes unchanged, and a failure there throws
// IoError.
void WriteText(DWORD which, std::string_view text) {
  const HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (IsConsole(handle)) {
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteAll(handle, text, which == STD_ERROR_HANDLE ? "standard error" : "standard output");
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const Argument& argument) {
  if (argument.text == "-")
    return std::make_unique<WindowsInput>(GetStdHandle(STD_INPUT_HANDLE), "standard input", false);
  const HANDLE handle = CreateFileW(argument.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Saved first, since is_directory makes system calls that may overwrite it. Opening a folder
    // this way is refused as access denied, so that error is examined to give a clearer message.
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(argument.path))
      throw IoError(argument.text + ": is a folder, not a table");
    throw IoError(Failure(argument.text, "cannot open it: ", error));
  }
  return std::make_unique<WindowsInput>(handle, argument.text, true);
}

bool StandardOutputIsOpen() {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  return handle != INVALID_HANDLE_VALUE && handle != nullptr;
}

std::unique_ptr<OutputFile> OpenStandardOutput(const FileId& input) {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IdOf(handle).SameAs(input))
    throw IoError("standard output is the input file: the table would be read while it is written");
  return std::make_unique<DirectOutput>(handle, "standard output", false);
}

// Opens the target first with no access rights, enough to learn its identity and type;
// FILE_FLAG_BACKUP_SEMANTICS admits folders too. The input file or a folder throws, a device is
// written directly, and a disk file or a name that cannot be opened goes to ReplacingOutput.
std::unique_ptr<OutputFile> CreateOutputFile(const Argument& target, const FileId& input) {
  // What the name leads to now, through links, without writing it.
  const HANDLE existing =
      CreateFileW(target.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::filesystem::path path = target.path;
  if (existing != INVALID_HANDLE_VALUE) {
    const bool same = IdOf(existing).SameAs(input);
    const DWORD type = GetFileType(existing);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool folder = type == FILE_TYPE_DISK && GetFileInformationByHandle(existing, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link is kept; the file it leads to is replaced.
    const DWORD attributes = GetFileAttributesW(target.path.c_str());
    std::wstring resolved(32768, L'\0');
    if (type == FILE_TYPE_DISK && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      const DWORD length = GetFinalPathNameByHandleW(existing, resolved.data(), 32768, FILE_NAME_NORMALIZED);
      // On success the length leaves out the terminating null; for too small a buffer it is the
      // size needed, hence the upper bound.
      if (length > 0 && length < 32768) path = std::filesystem::path(resolved.substr(0, length));
    }
    // Closed before the throws below, which would otherwise leak it.
    CloseHandle(existing);
    if (same) throw IoError(target.text + ": is the input file; name another for the result");
    if (folder) throw IoError(target.text + ": is a folder");
    if (type != FILE_TYPE_DISK) {
      const HANDLE device =
          CreateFileW(target.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
      if (device == INVALID_HANDLE_VALUE) throw IoError(Failure(target.text, "cannot open it: "));
      return std::make_unique<DirectOutput>(device, target.text, true);
    }
  }
  return std::make_unique<ReplacingOutput>(path, target.text);
}

bool StandardErrorIsTerminal() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }
bool StandardOutputIsTerminal() { return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

std::optional<std::size_t> StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO information;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &information)) return std::nullopt;
  // Both edges are inclusive: Left 0 and Right 119 make 120 columns. The visible window is
  // measured, as the buffer may be wider.
  const int columns = information.srWindow.Right - information.srWindow.Left + 1;
  if (columns <= 0) return std::nullopt;
  return static_cast<std::size_t>(columns);
}

void SetProgressLineColumns(std::size_t columns) {
  // The handler is in place before a width is stored for it to wipe; 0 means no line is showing
  // and needs no handler.
  if (columns > 0) Watch();
  g_progress_columns = columns;
}

// Ctrl+C comes to a thread of its own here, whatever the others do.
void StartThreadsWithoutEndingSignals(const std::function<void()>& start) { start(); }

void WriteStandardError(std::string_view text) {
  try {
    WriteText(STD_ERROR_HANDLE, text);
  } catch (const IoError&) {
    // Nowhere left to say it.
  }
}

void WriteStandardOutput(std::string_view text) { WriteText(STD_OUTPUT_HANDLE, text); }

}  // namespace cli
