#include <windows.h>

#include <memory>

#include "ui/win32/program_start.h"

// The program reads no command line; the show command is its start request.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int show_command) {
  ui::win32::Application application(instance);
  return ui::win32::RunApplication(
      application, [&application] { return std::make_unique<ui::win32::TForm1>(application); }, show_command);
}
