// The edit menu of a box that had not the focus, opened by a real right click: the click selects
// the box's whole text, and the menu's commands are greyed for that selection. The window is
// built in this process, as the program builds it, since another process cannot read an open
// menu's items under wine; a second thread clicks, reads the menu and closes it.
#include "ui/form/edit_menu.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program_driver.h"
#include "ui/form/window_description.h"
#include "ui/win32/application.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/main_form.h"

namespace win32_test {
namespace {

struct MenuItem {
  bool separator, greyed;
  std::wstring label;
};

struct Seen {
  bool menu_opened = false;
  DWORD selection_start = 1, selection_end = 0;
  std::size_t text_length = 0;
  std::vector<MenuItem> items;
};

HWND OpenMenuOfThisThread(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(
      thread,
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t class_name[16] = {};
        GetClassNameW(window, class_name, 16);
        if (std::wstring(class_name) != L"#32768" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<MenuItem> ItemsOf(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t label[64] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.dwTypeData = label;
    info.cch = 63;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    items.push_back({(info.fType & MFT_SEPARATOR) != 0, (info.fState & MFS_GRAYED) != 0, label});
  }
  return items;
}

// Runs the window on this thread until the other, having right-clicked the box, has read the
// menu and closed the window.
Seen RightClickInto(int field) {
  ui::win32::Application application(GetModuleHandleW(nullptr));
  auto form = std::make_unique<ui::win32::TForm1>(application);
  HWND window = form->Handle();
  HWND box = GetDlgItem(window, ui::win32::ControlId(ui::form::ControlKind::kEdit, field));
  const DWORD window_thread = GetCurrentThreadId();
  Seen seen;
  std::thread user([&] {
    const auto focus = [&] {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      return GetGUIThreadInfo(window_thread, &info) ? info.hwndFocus : nullptr;
    };
    WaitUntil([&] { return IsWindowVisible(window) && focus() != nullptr; }, 10s);
    SetForegroundWindow(window);
    // The window manager may still move the window it has just mapped; a click aimed before that
    // would land in another box.
    RECT last{};
    auto still_since = std::chrono::steady_clock::now();
    WaitUntil([&] {
      RECT now{};
      GetWindowRect(window, &now);
      if (!EqualRect(&now, &last)) {
        last = now;
        still_since = std::chrono::steady_clock::now();
      }
      return GetForegroundWindow() == window && std::chrono::steady_clock::now() - still_since > 300ms;
    });
    SetClipboard(L"5");
    Click(box, /*right=*/true);
    HWND menu = nullptr;
    seen.menu_opened = WaitUntil([&] { return (menu = OpenMenuOfThisThread(window_thread)) != nullptr; });
    if (seen.menu_opened) {
      const auto selection = static_cast<DWORD>(SendMessageW(box, EM_GETSEL, 0, 0));
      seen.selection_start = LOWORD(selection);
      seen.selection_end = HIWORD(selection);
      seen.text_length = static_cast<std::size_t>(GetWindowTextLengthW(box));
      seen.items = ItemsOf(reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)));
      PressKey(VK_ESCAPE);
      WaitUntil([&] { return OpenMenuOfThisThread(window_thread) == nullptr; });
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  application.Run(*form, ui::form::StartState::kNormal);
  user.join();
  return seen;
}

class EditMenuAfterARightClick : public testing::TestWithParam<int> {};

TEST_P(EditMenuAfterARightClick, MatchesTheWholeTextItSelected) {
  const int field = GetParam();
  const Seen seen = RightClickInto(field);
  ASSERT_TRUE(seen.menu_opened) << "no menu within 5 s";
  EXPECT_EQ(seen.selection_start, 0u);
  EXPECT_EQ(seen.selection_end, seen.text_length);
  ui::form::EditState state;
  state.read_only = ui::form::Box(field).read_only;
  state.has_selection = true;
  state.clipboard_has_text = true;
  state.has_text = true;
  state.all_selected = true;
  const auto entries = ui::form::EditMenuEntries();
  ASSERT_EQ(seen.items.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuItem& item = seen.items[i];
    SCOPED_TRACE(testing::Message() << "item " << i << " " << testing::PrintToString(item.label));
    EXPECT_EQ(item.separator, entries[i].separator);
    if (!entries[i].separator) {
      EXPECT_EQ(item.greyed, !ui::form::CanAct(entries[i].command, state));
    }
  }
}

// An input box and a result box, neither with the focus at the start.
INSTANTIATE_TEST_SUITE_P(EditMenu, EditMenuAfterARightClick, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return (ui::form::Box(info.param).read_only ? "result_box_" : "input_box_") +
                                  std::to_string(info.param);
                         });

}  // namespace
}  // namespace win32_test
