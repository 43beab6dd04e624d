// The floor of the start-up and size comparisons: a plain Win32 window of the program's
// controls with the system's defaults (nine EDITs, ten STATICs, a read-only multi-line EDIT
// holding the help text), no fonts, no subclassing, no binding.
#include <windows.h>

#include <string>

#include "ui/form/help_text.h"
#include "ui/form/window_description.h"

namespace {

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

const wchar_t* Units(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/, int show_command) {
  WNDCLASSEXW floor_class{};
  floor_class.cbSize = sizeof(floor_class);
  floor_class.lpfnWndProc = FloorProc;
  floor_class.hInstance = instance;
  floor_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  floor_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  floor_class.lpszClassName = L"Floor";
  RegisterClassExW(&floor_class);
  const ui::form::WindowDescription& description = ui::form::MainWindow();
  RECT frame{0, 0, description.client.width, description.client.height};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND window = CreateWindowExW(0, L"Floor", L"Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);
  for (const ui::form::Control& control : description.controls) {
    const std::u16string text = control.kind == ui::form::ControlKind::kMemo ? ui::form::HelpText(u"\r\n")
                                                                             : std::u16string(control.text);
    const bool label = control.kind == ui::form::ControlKind::kLabel;
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.kind == ui::form::ControlKind::kMemo) style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL;
    CreateWindowExW(label ? 0 : WS_EX_CLIENTEDGE, label ? L"STATIC" : L"EDIT", Units(text), style,
                    control.place.left, control.place.top, control.place.width, control.place.height, window,
                    nullptr, instance, nullptr);
  }
  ShowWindow(window, show_command);
  UpdateWindow(window);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
