#pragma once

#include <memory>

namespace ui::qt {

// What the toolkit is started with, and the guard over its start.
//
// Qt is handed the program's name and nothing else: the program reads no command line, and Qt
// would act on options such as -qwindowtitle or -geometry. Where the window system cannot be
// reached (no display, or one that does not answer), Qt ends the process with a fatal message;
// while the guard stands, that message becomes one line on stderr naming the program, and exit
// code 2, instead of an abort. Built before the application object, so that the arguments
// outlive it; Release() ends the guard once the application object stands.
class ToolkitStart {
 public:
  explicit ToolkitStart(const char* program_path);
  ToolkitStart(const ToolkitStart&) = delete;
  ToolkitStart& operator=(const ToolkitStart&) = delete;

  int& ArgumentCount() { return count_; }
  char** Arguments() { return values_; }
  void Release();

 private:
  int count_ = 1;
  char* values_[2];
  std::unique_ptr<char[]> name_;
};

}  // namespace ui::qt
