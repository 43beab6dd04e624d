#pragma once

// The program's files and standard streams, for each platform: the table read in pieces, the
// result written either to standard output or to a new file beside its target that replaces
// the target only when it is complete, and the messages on standard error.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace cli {

// A file that could not be opened, read or written; the message names it.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a file is, whatever it is called: two names of one file (links among them) have the
// same. Unknown for what is no file on a disk (a pipe, a terminal).
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool known = false;

  bool SameAs(const FileId& other) const {
    return known && other.known && volume == other.volume && index == other.index;
  }
};

class InputFile {
 public:
  // The file the argument names, or standard input for "-". Throws IoError.
  static std::unique_ptr<InputFile> Open(const Argument& argument);
  virtual ~InputFile() = default;

  // Up to size bytes; 0 at the end. Throws IoError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The size of a file on a disk; none for a pipe or a terminal.
  virtual std::optional<std::uint64_t> Size() const = 0;
  // Of a file on a disk (one with a Size): up to size bytes from offset, fewer only at its end.
  // Throws IoError.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  virtual FileId Id() const = 0;
};

class OutputFile {
 public:
  // Where no Commit came, the target is as it was: the new file is removed.
  virtual ~OutputFile() = default;
  // Throws IoError.
  virtual void Write(std::string_view bytes) = 0;
  // Every row is written: the result takes the target's place. Throws IoError.
  virtual void Commit() = 0;
};

// False where the program was started with standard output closed. Asked before any file is
// opened: the first one would take its place, and the result would be written to it.
bool StandardOutputIsOpen();
// Standard output, written as bytes. Throws IoError where it is the input file.
std::unique_ptr<OutputFile> OpenStandardOutput(const FileId& input);
// The result for the argument's path: a new file beside it (on Linux one without a name until
// it is complete, so that a killed run leaves nothing; elsewhere under a name that says it is
// a partial result, never an existing file or link), put in its place by Commit; a target that
// is a link, dangling or not, stays, and the file it leads to is replaced or created; a device
// or a pipe is written as it is. Throws IoError where the target is the input file, through a
// link too.
std::unique_ptr<OutputFile> CreateOutputFile(const Argument& target, const FileId& input);

bool StandardErrorIsTerminal();
bool StandardOutputIsTerminal();
// The width of the terminal standard error shows on, as the terminal tells it; none where it
// does not.
std::optional<std::size_t> StandardErrorColumns();
// The columns the progress line now takes on standard error, 0 once it is wiped: a signal that
// ends the program (Ctrl+C, a request to end) wipes them first.
void SetProgressLineColumns(std::size_t columns);
// Runs start, which starts threads, with those signals blocked, so that the threads it starts
// never take them: they come to the calling thread, which draws the progress line, and the
// wiping then follows whatever it drew.
void StartThreadsWithoutEndingSignals(const std::function<void()>& start);
// UTF-8 text on standard error and standard output, shown as text on a console.
void WriteStandardError(std::string_view text);
void WriteStandardOutput(std::string_view text);

}  // namespace cli
