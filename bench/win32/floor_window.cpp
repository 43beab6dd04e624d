// The floor of the start-up and size comparisons: a plain Win32 window of the program's
// controls (nine EDITs, ten STATICs, a read-only multi-line EDIT holding the help text), each
// set in the first stand-in face of its font role, as the program's texts need a face with
// Chinese; no subclassing, no binding, no scaling, no search for a face that has every glyph.
// Built twice: with the program's resources, whose manifest gives its controls the same
// version of the common controls as the program's, and bare.
#include <windows.h>

#include <map>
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

HFONT RoleFont(ui::form::FontRole role) {
  const ui::form::StandIn stand_in = ui::form::StandInFor(role, ui::form::Platform::kWindows);
  const std::u16string face(stand_in.faces.front());
  return CreateFontW(-stand_in.pixel_size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                     ui::form::DescribedFont(role).antialiased ? ANTIALIASED_QUALITY : DEFAULT_QUALITY, 0,
                     Units(face));
}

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
  std::map<ui::form::FontRole, HFONT> fonts;
  for (const ui::form::Control& control : description.controls) {
    const std::u16string text = control.kind == ui::form::ControlKind::kMemo ? ui::form::HelpText(u"\r\n")
                                                                             : std::u16string(control.text);
    const bool label = control.kind == ui::form::ControlKind::kLabel;
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (control.kind == ui::form::ControlKind::kMemo) style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL;
    HWND created = CreateWindowExW(label ? 0 : WS_EX_CLIENTEDGE, label ? L"STATIC" : L"EDIT", Units(text),
                                   style, control.place.left, control.place.top, control.place.width,
                                   control.place.height, window, nullptr, instance, nullptr);
    if (!fonts.contains(control.font)) fonts[control.font] = RoleFont(control.font);
    SendMessageW(created, WM_SETFONT, reinterpret_cast<WPARAM>(fonts[control.font]), FALSE);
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
