// One user edit through the window's own path against the core's edit, side by side in one
// run: a typed digit sent as WM_CHAR to box 1 of the real window (its text selected, so the
// digit replaces it), through the key filter, the EDIT, its change notification and the
// sheet's chain, to the texts written into boxes 3, 4, 7 and 9; the same edit handed to a bare
// field sheet; and the floor of the window's edit: the same work for the platform's EDITs alone
// (the digit typed into a plain EDIT, the chain's four texts set into four others, all in the
// boxes' face), with the texts worked out beforehand. The digits alternate, so every edit
// changes the text and runs the chain. Rounds of each in turn; prints the median time of an
// edit in each and the ratios.
// Usage: edit_bench [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "calc/field_sheet.h"
#include "ui/form/window_description.h"
#include "ui/win32/application.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/main_form.h"

namespace {

constexpr int kEditsPerRound = 200;

double Now() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

using Writes = std::vector<std::pair<int, std::wstring>>;

// What the chain writes after the user types DIGIT over field 1.
Writes WritesAfter(wchar_t digit) {
  calc::FieldSheet sheet;
  Writes writes;
  sheet.OnTextChanged = [&writes](int field, const std::u16string& text) {
    writes.emplace_back(field, std::wstring(text.begin(), text.end()));
  };
  sheet.UserEdit(1, std::u16string(1, static_cast<char16_t>(digit)));
  writes.erase(writes.begin());  // field 1's own text, which the typing itself shows
  return writes;
}

// A plain window of nine EDITs, placed and set in the face of the window's boxes.
std::array<HWND, calc::kFieldCount> PlainBoxes(HINSTANCE instance) {
  WNDCLASSW plain{};
  plain.lpfnWndProc = DefWindowProcW;
  plain.hInstance = instance;
  plain.lpszClassName = L"PlainBoxes";
  RegisterClassW(&plain);
  HWND window = CreateWindowExW(0, L"PlainBoxes", L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 700,
                                400, nullptr, nullptr, instance, nullptr);
  const ui::form::StandIn stand_in =
      ui::form::StandInFor(ui::form::FontRole::kSystem, ui::form::Platform::kWindows);
  const std::wstring face(stand_in.faces.front().begin(), stand_in.faces.front().end());
  HFONT font = CreateFontW(-stand_in.pixel_size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                           0, DEFAULT_QUALITY, 0, face.c_str());
  std::array<HWND, calc::kFieldCount> boxes{};
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    const ui::form::Rect place = ui::form::Box(field).place;
    boxes[static_cast<std::size_t>(field - 1)] =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"0.00", WS_CHILD | WS_VISIBLE | ES_RIGHT | ES_AUTOHSCROLL,
                        place.left, place.top, place.width, place.height, window, nullptr, instance, nullptr);
    SendMessageW(boxes[static_cast<std::size_t>(field - 1)], WM_SETFONT, reinterpret_cast<WPARAM>(font),
                 FALSE);
  }
  ShowWindow(window, SW_SHOWNORMAL);
  return boxes;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 25;
  ui::win32::Application application(GetModuleHandleW(nullptr));
  ui::win32::TForm1 form(application);
  ShowWindow(form.Handle(), SW_SHOWNORMAL);
  HWND box = GetDlgItem(form.Handle(), ui::win32::ControlId(ui::form::ControlKind::kEdit, 1));
  HWND total = GetDlgItem(form.Handle(), ui::win32::ControlId(ui::form::ControlKind::kEdit, 9));
  SetFocus(box);

  calc::FieldSheet sheet;
  sheet.OnTextChanged = [](int, const std::u16string&) {};
  sheet.OnError = [](const calc::CalcError&) {};

  const std::array<HWND, calc::kFieldCount> plain = PlainBoxes(GetModuleHandleW(nullptr));
  const Writes after_one = WritesAfter(L'1');
  const Writes after_two = WritesAfter(L'2');

  std::vector<double> window_times;
  std::vector<double> core_times;
  std::vector<double> floor_times;
  wchar_t digit = L'1';
  for (int round = 0; round < rounds; ++round) {
    double spent = 0;
    for (int i = 0; i < kEditsPerRound; ++i) {
      SendMessageW(box, EM_SETSEL, 0, -1);
      digit = digit == L'1' ? L'2' : L'1';
      const double begun = Now();
      SendMessageW(box, WM_CHAR, digit, 1);
      spent += Now() - begun;
    }
    window_times.push_back(spent / kEditsPerRound);
    spent = 0;
    for (int i = 0; i < kEditsPerRound; ++i) {
      digit = digit == L'1' ? L'2' : L'1';
      const std::u16string text(1, static_cast<char16_t>(digit));
      const double begun = Now();
      sheet.UserEdit(1, text);
      spent += Now() - begun;
    }
    core_times.push_back(spent / kEditsPerRound);
    spent = 0;
    for (int i = 0; i < kEditsPerRound; ++i) {
      SendMessageW(plain[0], EM_SETSEL, 0, -1);
      digit = digit == L'1' ? L'2' : L'1';
      const double begun = Now();
      SendMessageW(plain[0], WM_CHAR, digit, 1);
      for (const auto& [field, text] : digit == L'1' ? after_one : after_two)
        SetWindowTextW(plain[static_cast<std::size_t>(field - 1)], text.c_str());
      spent += Now() - begun;
    }
    floor_times.push_back(spent / kEditsPerRound);
  }
  wchar_t shown[64] = {};
  GetWindowTextW(total, shown, 64);
  const double window_us = Median(window_times) * 1e6;
  const double core_us = Median(core_times) * 1e6;
  const double floor_us = Median(floor_times) * 1e6;
  std::printf(
      "one user edit of field 1 (field 9 shows %ls), median of %d rounds of %d: window %.2f us, "
      "the EDITs' own work %.2f us, core %.2f us; window/EDITs %.2f, window/core %.2f\n",
      shown, rounds, kEditsPerRound, window_us, floor_us, core_us, window_us / floor_us, window_us / core_us);
  return 0;
}
