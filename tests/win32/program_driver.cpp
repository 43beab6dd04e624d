/*
 * Starts the program as a separate process and works it from outside, with window messages to read
 * it and synthesized input to act on it. The RunningProgram constructor fills process_ and
 * window_, which its other methods and the destructor use; the free functions keep no state of
 * their own. Keys go to whichever window has the foreground, so they need the constructor's
 * activation first. The program reacts in its own time, so results are polled with WaitUntil or
 * read after Settle.
 */
#include "program_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "ui/win32/control_ids.h"

namespace win32_test {

namespace {

constexpr auto kPoll = 10ms;

struct Found {
  DWORD process;
  HWND window;
};

// Called by EnumWindows for each top-level window; FALSE ends the search. The process id keeps out
// a second instance with the same class name, and a window that is still hidden is passed over, so
// that the constructor goes on polling until it shows.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM found_pointer) {
  auto* found = reinterpret_cast<Found*>(found_pointer);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (process == found->process && std::wstring(name) == L"TForm1" && IsWindowVisible(window)) {
    found->window = window;
    return FALSE;
  }
  return TRUE;
}

struct FoundBox {
  HWND owner;
  HWND box;
};

// #32770 is the window class of system dialogs, message boxes among them. The owner test leaves
// out dialogs that belong to another window.
BOOL CALLBACK FindOwnedBox(HWND window, LPARAM found_pointer) {
  auto* found = reinterpret_cast<FoundBox*>(found_pointer);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) == L"#32770" && GetWindow(window, GW_OWNER) == found->owner &&
      IsWindowVisible(window)) {
    found->box = window;
    return FALSE;
  }
  return TRUE;
}

// One SendInput call keeps the events together, with no other input in between. A failed assertion
// returns from here only; the caller runs on.
void Send(std::vector<INPUT> inputs) {
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  ASSERT_EQ(sent, inputs.size()) << "SendInput failed with " << GetLastError();
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // The numeric pad shares these keys' scan codes; the extended flag marks the separate keys.
  if (key == VK_INSERT || key == VK_DELETE || key == VK_HOME || key == VK_END || key == VK_LEFT ||
      key == VK_RIGHT)
    input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return input;
}

}  // namespace

std::wstring ProgramPath() {
  const char* path = std::getenv("QUENLOR_PROGRAM");
  if (path == nullptr) return L"Quenlor.exe";
  std::wstring wide(path, path + std::char_traits<char>::length(path));
  // A path of the build machine: wine shows its root as drive Z.
  if (wide.starts_with(L"/")) {
    // "/build/a.exe" becomes "\build\a.exe" here and "Z:\build\a.exe" on the next line.
    for (wchar_t& unit : wide) unit = unit == L'/' ? L'\\' : unit;
    wide = L"Z:" + wide;
  }
  return wide;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so it runs at least once even with a limit of
  // zero. A slow condition can overrun the limit, as the time is looked at only between tests.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return L"<no answer>";
  // WM_GETTEXT writes a terminating null too, hence the extra unit. The count it returns leaves
  // the null out, so the resize below drops it, and also any rest if the text became shorter
  // between the two messages.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
  DWORD_PTR both = 0;
  SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &both);
  // EM_GETSEL packs the start into the low word and the end into the high word.
  return {LOWORD(both), HIWORD(both)};
}

RECT PlaceOf(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  // A RECT is laid out as two POINTs, its top left and bottom right corners; the null source
  // window stands for screen coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

RECT ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

COLORREF Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // Rows follow each other from the top: at width 400, the point (3, 2) is element 803.
  return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

Pixels ScreenPixels(HWND window) {
  Pixels pixels;
  const RECT client = ClientOf(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  pixels.width = client.right;
  pixels.height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // Copied from the screen and not from the window's own DC, so anything that covers the window is
  // in the picture too.
  BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
  // GDI may still hold the copy in its batch; the bits may be read directly only after the flush.
  GdiFlush();
  const auto* rows = static_cast<const DWORD*>(bits);
  pixels.colours.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
  for (std::size_t i = 0; i < pixels.colours.size(); ++i) {
    const DWORD bgr = rows[i];  // 0x00RRGGBB in a 32-bit DIB
    // A COLORREF has red in its low byte, the reverse of the DIB: 0x00112233 becomes 0x00332211.
    pixels.colours[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the previous one goes back
  // first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

void SetClipboard(const std::wstring& text) {
  // Only one window at a time can have the clipboard open, so a failure may pass and is tried
  // again.
  ASSERT_TRUE(WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) << "the clipboard stays open";
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* units = static_cast<wchar_t*>(GlobalLock(memory));
  text.copy(units, text.size());
  units[text.size()] = L'\0';
  GlobalUnlock(memory);
  // Once this succeeds the system owns the memory, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::wstring Clipboard() {
  std::wstring text;
  if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; })) return L"<clipboard stays open>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied up to the first null while locked; the handle stays the clipboard's and must not be
      // used after CloseClipboard.
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Modifiers go down before the key and come up after it in reverse order, so none stays held for
// the next input. Shift+Tab is four events: Shift down, Tab down, Tab up, Shift up.
void PressKey(WORD key, bool shift, bool ctrl, bool alt) {
  std::vector<INPUT> inputs;
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, false));
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, false));
  if (alt) inputs.push_back(KeyInput(VK_MENU, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  if (alt) inputs.push_back(KeyInput(VK_MENU, true));
  if (ctrl) inputs.push_back(KeyInput(VK_CONTROL, true));
  if (shift) inputs.push_back(KeyInput(VK_SHIFT, true));
  Send(inputs);
}

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t unit : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the scan code field carries the UTF-16 unit itself, so the keyboard
      // layout has no say in what is typed.
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs);
}

void Click(HWND control, bool right) {
  RECT place{};
  GetWindowRect(control, &place);
  const int x = (place.left + place.right) / 2;
  const int y = (place.top + place.bottom) / 2;
  INPUT move{};
  move.type = INPUT_MOUSE;
  // Absolute mouse positions run from 0 to 65535 across the primary screen: at 1024 pixels wide,
  // pixel 0 maps to 0 and pixel 1023 to 65535.
  move.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  INPUT down{};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  INPUT up = down;
  up.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  Send({move, down, up});
}

RunningProgram::RunningProgram(int show_command, const std::wstring& path) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show_command);
  // The quotes keep a path with spaces as one argument. CreateProcessW may write into this buffer,
  // so it must be a modifiable string.
  std::wstring command_line = L"\"" + path + L"\"";
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    // Fatal assertions cannot be used in a constructor. The failure is recorded, window_ stays
    // null and the test body still runs.
    ADD_FAILURE() << "could not start the program (error " << GetLastError() << ")";
    return;
  }
  WaitForInputIdle(process_.hProcess, 10000);
  Found found{process_.dwProcessId, nullptr};
  const bool shown = WaitUntil(
      [&] {
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr;
      },
      10s);
  if (!shown) {
    ADD_FAILURE() << "the program's window did not show within 10 s";
    return;
  }
  window_ = found.window;
  if (show_command != SW_SHOWMINNOACTIVE && show_command != SW_SHOWMINIMIZED) {
    SetForegroundWindow(window_);
    // Both are needed before typing: the foreground window receives the keys, and its focused
    // control takes them.
    WaitUntil([&] { return GetForegroundWindow() == window_ && Focus() != nullptr; });
  }
  Settle();
}

RunningProgram::~RunningProgram() {
  // A null handle means that the process was never started, so there is nothing to end or close.
  if (process_.hProcess == nullptr) return;
  if (Running()) {
    TerminateProcess(process_.hProcess, 99);
    // TerminateProcess returns before the process is gone; the wait keeps it from overlapping with
    // the next test's program.
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND RunningProgram::Box(int field) const {
  return GetDlgItem(window_, ui::win32::ControlId(ui::form::ControlKind::kEdit, field));
}

HWND RunningProgram::Memo() const {
  return GetDlgItem(window_, ui::win32::ControlId(ui::form::ControlKind::kMemo, 1));
}

HWND RunningProgram::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // GetFocus sees only the caller's own input queue, so the focus is asked for by the program's
  // main thread id.
  if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
  return info.hwndFocus;
}

void RunningProgram::Settle() const {
  WaitForInputIdle(process_.hProcess, 5000);
  DWORD_PTR ignored = 0;
  // WM_NULL does nothing, but its answer comes only when the window's thread is free to handle
  // messages again.
  SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

HWND RunningProgram::ErrorBox() const {
  FoundBox found{window_, nullptr};
  EnumThreadWindows(process_.dwThreadId, FindOwnedBox, reinterpret_cast<LPARAM>(&found));
  return found.box;
}

// 0xFFFF is the id of the label that holds a message box's text.
std::wstring RunningProgram::ErrorText(HWND box) const { return TextOf(GetDlgItem(box, 0xFFFF)); }

void RunningProgram::AnswerErrorBox(HWND box) const {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  WaitUntil([&] { return !IsWindow(box); });
}

// Posted, not sent, so the call returns at once and ExitCode does the waiting.
void RunningProgram::Close() const { PostMessageW(window_, WM_CLOSE, 0, 0); }

DWORD RunningProgram::ExitCode(std::chrono::milliseconds limit) {
  WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count()));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// A process handle is signalled once the process has ended, so a wait of zero that times out means
// it still runs.
bool RunningProgram::Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

}  // namespace win32_test
