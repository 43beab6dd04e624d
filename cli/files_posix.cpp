#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>

#include "cli/files.h"

namespace cli {

namespace {

std::string Failure(const std::string& name, const std::string& doing, int error) {
  return name + ": " + doing + std::strerror(error);
}

FileId IdOf(const struct stat& status) {
  FileId id;
  if (!S_ISREG(status.st_mode)) return id;
  id.volume = static_cast<std::uint64_t>(status.st_dev);
  id.index = static_cast<std::uint64_t>(status.st_ino);
  id.known = true;
  return id;
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw IoError(Failure(name, "cannot write: ", errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

class PosixInput final : public InputFile {
 public:
  PosixInput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {
    struct stat status {};
    if (::fstat(fd_, &status) == 0) {
      if (S_ISDIR(status.st_mode)) {
        Close();
        throw IoError(name_ + ": is a folder, not a table");
      }
      id_ = IdOf(status);
      if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
    }
  }
  ~PosixInput() override { Close(); }

  std::size_t Read(char* buffer, std::size_t size) override {
    while (true) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw IoError(Failure(name_, "cannot read: ", errno));
    }
  }
  std::optional<std::uint64_t> Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        throw IoError(Failure(name_, "cannot read: ", errno));
      }
      done += static_cast<std::size_t>(got);
    }
    return done;
  }
  FileId Id() const override { return id_; }

 private:
  void Close() {
    if (owned_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_;
  std::string name_;
  bool owned_;
  FileId id_;
  std::optional<std::uint64_t> size_;
};

// Standard output, or a device or pipe named as the target: written as it is.
class DirectOutput final : public OutputFile {
 public:
  DirectOutput(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
  ~DirectOutput() override {
    if (owned_) ::close(fd_);
  }
  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }
  void Commit() override {
    if (!std::exchange(owned_, false)) return;
    if (::close(fd_) != 0) throw IoError(Failure(name_, "cannot write: ", errno));
  }

 private:
  int fd_;
  std::string name_;
  bool owned_;
};

// What a signal that ends the program (Ctrl+C, a request to end, a hangup) undoes first: the
// progress line is wiped, and a new file under a name of its own is removed, so that no half
// result is left. Set by the thread that draws and writes, read by the handler.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t g_progress_columns = 0;
char g_blanks[256];
char g_unfinished[4096];
volatile sig_atomic_t g_has_unfinished = 0;

void WriteFromHandler(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(2, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Only what may run in a signal handler: write, unlink, signal and raise. The signal comes
// again with its default action once the handler returns, so that the program ends as the
// signal ends it, with its status.
extern "C" void UndoAndEnd(int signal_number) {
  if (g_progress_columns > 0) {
    WriteFromHandler("\r", 1);
    for (auto left = static_cast<std::size_t>(g_progress_columns); left > 0;) {
      const std::size_t blanks = std::min(left, sizeof g_blanks);
      WriteFromHandler(g_blanks, blanks);
      left -= blanks;
    }
    WriteFromHandler("\r", 1);
  }
  if (g_has_unfinished) ::unlink(g_unfinished);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void HandleEndingSignals() {
  static bool handled = false;
  if (std::exchange(handled, true)) return;
  std::memset(g_blanks, ' ', sizeof g_blanks);
  struct sigaction action {};
  action.sa_handler = UndoAndEnd;
  // One at a time: a second signal waits until the first has undone all and ended the program.
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndingSignals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : kEndingSignals) {
    // A signal the program was started to ignore (nohup) stays ignored.
    struct sigaction before {};
    if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void WatchUnfinished(const std::string& path) {
  if (path.size() >= sizeof g_unfinished) return;
  HandleEndingSignals();
  g_has_unfinished = 0;
  std::memcpy(g_unfinished, path.c_str(), path.size() + 1);
  g_has_unfinished = 1;
}

void ForgetUnfinished() { g_has_unfinished = 0; }

// While one lives, this thread takes none of the signals that end the program, nor do the
// threads it starts; one that comes meanwhile waits, and comes when it ends.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// The folder of a path with its slash, empty for none, and the name in it.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A name beside the target for the result before it is complete, hidden, and saying what it
// is to whoever finds one that a crash left behind: ".result.csv.quenlor-batch-partial-1a2b3c4d".
std::string PartialName(const std::string& folder, const std::string& base, std::random_device& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
  return folder + "." + base + ".quenlor-batch-partial-" + suffix;
}

#ifdef O_TMPFILE
// The name under /proc through which linkat gives an unnamed file a name.
std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Where /proc is not mounted, an unnamed file could never be given a name.
bool NameableThroughProc(int fd) {
  struct stat by_fd {};
  struct stat by_name {};
  return ::fstat(fd, &by_fd) == 0 && ::stat(ProcName(fd).c_str(), &by_name) == 0 &&
         by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}
#endif

// The result, written into a new file in the target's folder that takes the target's place
// only when it is complete. On Linux the file has no name until then, so that a run that is
// killed leaves nothing behind; where the system or the file system has no unnamed files, it
// has a name of its own from the start, which Ctrl+C and the signals to end remove.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::string target, std::string name, const struct stat* existing)
      : target_(std::move(target)), name_(std::move(name)) {
    std::tie(folder_, base_) = FolderAndName(target_);
#ifdef O_TMPFILE
    fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0 && !NameableThroughProc(fd_)) {
      ::close(std::exchange(fd_, -1));
      errno = EOPNOTSUPP;
    }
    // A file system without unnamed files refuses them in one of these ways.
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      throw IoError(Failure(name_, "cannot create a file beside it: ", errno));
    unnamed_ = fd_ >= 0;
#endif
    if (!unnamed_) CreateNamed();
    // The result keeps the permissions of the file it replaces.
    if (existing != nullptr) ::fchmod(fd_, existing->st_mode & 07777);
  }
  ~ReplacingOutput() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !unnamed_) {
      ::unlink(temporary_.c_str());
      ForgetUnfinished();
    }
  }

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }

  void Commit() override {
    if (::fsync(fd_) != 0 && errno != EINVAL) throw IoError(Failure(name_, "cannot write: ", errno));
#ifdef O_TMPFILE
    if (unnamed_) return CommitUnnamed();
#endif
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw IoError(Failure(name_, "cannot write: ", errno));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      throw IoError(Failure(name_, "cannot replace it: ", errno));
    committed_ = true;
    ForgetUnfinished();
  }

 private:
  void CreateNamed() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temporary_ = PartialName(folder_, base_, random);
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST)
        throw IoError(Failure(name_, "cannot create a file beside it: ", errno));
    }
    if (fd_ < 0) throw IoError(name_ + ": cannot create a file beside it: every name tried exists");
    WatchUnfinished(temporary_);
  }

#ifdef O_TMPFILE
  // linkat cannot replace a file: the result is given a name of its own beside the target and
  // renamed over it. No signal comes between the two, which would leave that name behind.
  void CommitUnnamed() {
    const EndingSignalsBlocked blocked;
    std::random_device random;
    bool named = false;
    for (int attempt = 0; attempt < 100 && !named; ++attempt) {
      temporary_ = PartialName(folder_, base_, random);
      named = ::linkat(AT_FDCWD, ProcName(fd_).c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (!named && errno != EEXIST) throw IoError(Failure(name_, "cannot replace it: ", errno));
    }
    if (!named) throw IoError(name_ + ": cannot replace it: every name tried exists");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary_.c_str());
      throw IoError(Failure(name_, "cannot replace it: ", error));
    }
    // Its bytes are on the disk already: nothing is left that closing could fail to write.
    ::close(std::exchange(fd_, -1));
    committed_ = true;
  }
#endif

  std::string target_;
  std::string name_;
  std::string folder_;
  std::string base_;
  std::string temporary_;
  int fd_ = -1;
  bool unnamed_ = false;
  bool committed_ = false;
};

// Where path is a link, the path it leads to through every link on the way, whether or not
// there is a file: the link is kept and its target written. Any other path as it is.
std::string ThroughLinks(std::string path, const std::string& name) {
  // As many as the system follows.
  for (int links = 0; links < 40; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string leads_to(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), leads_to.data(), leads_to.size());
    if (length < 0) throw IoError(Failure(name, "cannot read the link: ", errno));
    leads_to.resize(static_cast<std::size_t>(length));
    // A relative link leads from the folder it is in.
    path = !leads_to.empty() && leads_to[0] == '/' ? leads_to : FolderAndName(path).first + leads_to;
  }
  throw IoError(Failure(name, "cannot open it: ", ELOOP));
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const Argument& argument) {
  if (argument.text == "-") return std::make_unique<PosixInput>(0, "standard input", false);
  const int fd = ::open(argument.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoError(Failure(argument.text, "cannot open it: ", errno));
  return std::make_unique<PosixInput>(fd, argument.text, true);
}

std::unique_ptr<OutputFile> OpenStandardOutput(const FileId& input) {
  struct stat status {};
  if (::fstat(1, &status) == 0 && IdOf(status).SameAs(input))
    throw IoError("standard output is the input file: the table would be read while it is written");
  return std::make_unique<DirectOutput>(1, "standard output", false);
}

std::unique_ptr<OutputFile> CreateOutputFile(const Argument& target, const FileId& input) {
  std::string path = target.path.string();
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (IdOf(status).SameAs(input))
      throw IoError(target.text + ": is the input file; name another for the result");
    if (S_ISDIR(status.st_mode)) throw IoError(target.text + ": is a folder");
    if (!S_ISREG(status.st_mode)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw IoError(Failure(target.text, "cannot open it: ", errno));
      return std::make_unique<DirectOutput>(fd, target.text, true);
    }
    // A link is kept; the file it leads to is replaced.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
    return std::make_unique<ReplacingOutput>(path, target.text, &status);
  }
  // No file there yet, or a link that leads to none: the link is kept all the same.
  if (errno == ENOENT) path = ThroughLinks(path, target.text);
  return std::make_unique<ReplacingOutput>(path, target.text, nullptr);
}

bool StandardOutputIsOpen() { return ::fcntl(1, F_GETFD) != -1 || errno != EBADF; }

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }
bool StandardOutputIsTerminal() { return ::isatty(1) == 1; }

std::optional<std::size_t> StandardErrorColumns() {
  struct winsize size {};
  if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return std::nullopt;
}

void SetProgressLineColumns(std::size_t columns) {
  if (columns > 0) HandleEndingSignals();
  g_progress_columns = static_cast<sig_atomic_t>(std::min<std::size_t>(columns, 4096));
}

void StartThreadsWithoutEndingSignals(const std::function<void()>& start) {
  const EndingSignalsBlocked blocked;
  start();
}

void WriteStandardError(std::string_view text) {
  try {
    WriteAll(2, text, "standard error");
  } catch (const IoError&) {
    // Nowhere left to say it.
  }
}

void WriteStandardOutput(std::string_view text) { WriteAll(1, text, "standard output"); }

}  // namespace cli
