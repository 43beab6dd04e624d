#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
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

// The name of the new file, for the signal handlers: a program ended by Ctrl+C or a signal to
// end leaves no half result behind.
char g_unfinished[4096];
volatile sig_atomic_t g_has_unfinished = 0;

extern "C" void RemoveUnfinishedAndEnd(int signal_number) {
  if (g_has_unfinished) ::unlink(g_unfinished);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void WatchUnfinished(const std::string& path) {
  if (path.size() >= sizeof g_unfinished) return;
  std::memcpy(g_unfinished, path.c_str(), path.size() + 1);
  g_has_unfinished = 1;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = RemoveUnfinishedAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

void ForgetUnfinished() { g_has_unfinished = 0; }

// A new file beside the target, renamed over it when complete.
class ReplacingOutput final : public OutputFile {
 public:
  ReplacingOutput(std::string target, std::string name, const struct stat* existing)
      : target_(std::move(target)), name_(std::move(name)) {
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
      temporary_ = folder + "." + base + "." + suffix + ".tmp";
      fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST)
        throw IoError(Failure(name_, "cannot create a file beside it: ", errno));
    }
    if (fd_ < 0) throw IoError(name_ + ": cannot create a file beside it: every name tried exists");
    WatchUnfinished(temporary_);
    // The result keeps the permissions of the file it replaces.
    if (existing != nullptr) ::fchmod(fd_, existing->st_mode & 07777);
  }
  ~ReplacingOutput() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) {
      ::unlink(temporary_.c_str());
      ForgetUnfinished();
    }
  }

  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, name_); }

  void Commit() override {
    if (::fsync(fd_) != 0 && errno != EINVAL) throw IoError(Failure(name_, "cannot write: ", errno));
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw IoError(Failure(name_, "cannot write: ", errno));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      throw IoError(Failure(name_, "cannot replace it: ", errno));
    committed_ = true;
    ForgetUnfinished();
  }

 private:
  std::string target_;
  std::string name_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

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
  return std::make_unique<ReplacingOutput>(path, target.text, nullptr);
}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

void WriteStandardError(std::string_view text) {
  try {
    WriteAll(2, text, "standard error");
  } catch (const IoError&) {
    // Nowhere left to say it.
  }
}

void WriteStandardOutput(std::string_view text) { WriteAll(1, text, "standard output"); }

}  // namespace cli
