// One user edit through the window's own path against the core's edit, side by side in one
// run: a typed digit sent as WM_CHAR to box 1 of the real window (its text selected, so the
// digit replaces it), through the key filter, the EDIT, its change notification and the
// sheet's chain, to the texts written into boxes 3, 4, 7 and 9; and the same edit handed to a
// bare field sheet. The digits alternate, so every edit changes the text and runs the chain.
// Rounds of each in turn; prints the median time of an edit in each and their ratio.
// Usage: edit_bench [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

  std::vector<double> window_times;
  std::vector<double> core_times;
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
  }
  wchar_t shown[64] = {};
  GetWindowTextW(total, shown, 64);
  const double window_us = Median(window_times) * 1e6;
  const double core_us = Median(core_times) * 1e6;
  std::printf(
      "one user edit of field 1 (field 9 shows %ls), median of %d rounds of %d: window %.2f us, core %.2f "
      "us, "
      "ratio %.2f\n",
      shown, rounds, kEditsPerRound, window_us, core_us, window_us / core_us);
  return 0;
}
