// A failure while the window is built ends the program with code 1 after a box of its own,
// titled "Application Error", that names the error's class and message: in this process, with
// a window factory that fails, and a thread that reads the box and answers it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ui/win32/application.h"
#include "ui/win32/main_form.h"
#include "ui/win32/program_start.h"

namespace {

struct EOutOfResources : std::runtime_error {
  EOutOfResources() : std::runtime_error("Out of system resources") {}
};

struct SeenBox {
  std::wstring caption, text;
};

// A message box of this process, once one is up; its static text has the control id 0xFFFF.
HWND MessageBoxOfThisProcess() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t class_name[16] = {};
        GetClassNameW(window, class_name, 16);
        if (process != GetCurrentProcessId() || std::wstring(class_name) != L"#32770" ||
            !IsWindowVisible(window))
          return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

TEST(FatalStart, AFailureWhileBuildingTheWindowShowsTheBoxAndEndsWithCode1) {
  ui::win32::Application application(GetModuleHandleW(nullptr));
  SeenBox seen;
  std::atomic<bool> answered = false;
  std::thread answer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (HWND box = MessageBoxOfThisProcess()) {
        seen = {TextOf(box), TextOf(GetDlgItem(box, 0xFFFF))};
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        answered = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const int exit_code = ui::win32::RunApplication(
      application, []() -> std::unique_ptr<ui::win32::TForm1> { throw EOutOfResources(); }, SW_SHOWNORMAL);
  answer.join();
  EXPECT_EQ(1, exit_code);
  ASSERT_TRUE(answered) << "no box within 20 s";
  EXPECT_EQ(L"Application Error", seen.caption);
  EXPECT_NE(std::wstring::npos, seen.text.find(L"EOutOfResources")) << seen.text.size();
  EXPECT_NE(std::wstring::npos, seen.text.find(L"Out of system resources.")) << seen.text.size();
  EXPECT_NE(std::wstring::npos, seen.text.find(L"fatal_start_test.exe")) << seen.text.size();
}

}  // namespace
