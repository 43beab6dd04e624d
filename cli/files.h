#pragma once

// The program's files and standard streams, for each platform: the table read in pieces, the
// result written either to standard output or to a new file beside its target that replaces
// the target only when it is complete, and the messages on standard error.

#include <cstddef>
#include <cstdint>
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

// Standard output, written as bytes. Throws IoError where it is the input file.
std::unique_ptr<OutputFile> OpenStandardOutput(const FileId& input);
// The result for the argument's path: a file created beside it under a new name (never an
// existing file or link), renamed over it by Commit; a target that is a device or a pipe is
// written as it is. Throws IoError where the target is the input file, through a link too.
std::unique_ptr<OutputFile> CreateOutputFile(const Argument& target, const FileId& input);

bool StandardErrorIsTerminal();
// UTF-8 text on standard error and standard output, shown as text on a console.
void WriteStandardError(std::string_view text);
void WriteStandardOutput(std::string_view text);

}  // namespace cli
