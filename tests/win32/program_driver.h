#pragma once

// Drives the real Windows program from another process in the same wine prefix, as a user
// would: starts it with a show command, finds its window and controls, types and clicks with
// SendInput, reads texts, answers its error box, closes it and reads its exit code. Every wait
// is bounded and fails the test with what it was waiting for.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace win32_test {

using namespace std::chrono_literals;

// The program under test: QUENLOR_PROGRAM, a Windows path or one wine maps.
std::wstring ProgramPath();

// Waits until the condition holds, for the limit at most; says whether it came to hold.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s);

std::wstring TextOf(HWND window);
// The selection of an EDIT, as [start, end).
std::pair<DWORD, DWORD> SelectionOf(HWND edit);
// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control);
RECT ClientOf(HWND window);

// The pixels of a window's client area as the screen shows them.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> colours;
  // The colour at client coordinates x, y; CLR_INVALID outside.
  COLORREF At(int x, int y) const;
};
Pixels ScreenPixels(HWND window);

void SetClipboard(const std::wstring& text);
std::wstring Clipboard();

// Real input, to the foreground window.
void PressKey(WORD key, bool shift = false, bool ctrl = false, bool alt = false);
void TypeText(const std::wstring& text);
void Click(HWND control, bool right = false);

class RunningProgram {
 public:
  // Starts the program with the show command, waits for its main window (visible, or minimized
  // for show command 7) and, unless minimized, brings it to the foreground.
  explicit RunningProgram(int show_command = SW_SHOWNORMAL, const std::wstring& path = ProgramPath());
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  // Ends the program if it is still running.
  ~RunningProgram();

  HWND Window() const { return window_; }
  HWND Box(int field) const;
  HWND Memo() const;
  // The control that has the keyboard focus in the program, or null.
  HWND Focus() const;
  std::wstring Text(int field) const { return TextOf(Box(field)); }
  // Waits until the program has taken every input sent to it and is idle.
  void Settle() const;

  // The error box that the main window owns, or null.
  HWND ErrorBox() const;
  std::wstring ErrorText(HWND box) const;
  void AnswerErrorBox(HWND box) const;

  void Close() const;
  // Waits for the program to end; its exit code, or STILL_ACTIVE where it did not end in time.
  DWORD ExitCode(std::chrono::milliseconds limit = 10s);
  bool Running() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

}  // namespace win32_test
