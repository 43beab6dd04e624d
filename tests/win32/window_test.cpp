// The real program's window under wine, driven with real input from another process.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "program_driver.h"
#include "ui/form/window_description.h"

namespace win32_test {
namespace {

const std::array<std::wstring, 9> kStartTexts = {L"0.00", L"0.00",     L"0.00", L"0.00",    L"42000.00",
                                                 L"0.00", L"42000.00", L"0.00", L"42000.00"};

std::array<std::wstring, 9> Texts(const RunningProgram& program) {
  std::array<std::wstring, 9> texts;
  for (int field = 1; field <= 9; ++field) texts[static_cast<std::size_t>(field - 1)] = program.Text(field);
  return texts;
}

bool WholeTextSelected(HWND edit) {
  const auto [start, end] = SelectionOf(edit);
  return start == 0 && end == TextOf(edit).size();
}

// One press of Tab (or Shift+Tab), once the focus has left the control that had it.
void TabOnce(const RunningProgram& program, bool backwards = false) {
  HWND before = program.Focus();
  PressKey(VK_TAB, backwards);
  ASSERT_TRUE(WaitUntil([&] { return program.Focus() != before; })) << "Tab did not move the focus";
}

// Tabs from the focused control to the box, as a user would get there.
void TabTo(const RunningProgram& program, HWND target) {
  for (int step = 0; step < 10 && program.Focus() != target; ++step) TabOnce(program);
  ASSERT_EQ(program.Focus(), target);
}

TEST(Window, StartsWithTheDefaultTextsAndTheFirstBoxFocusedAndSelected) {
  RunningProgram program;
  EXPECT_EQ(Texts(program), kStartTexts);
  EXPECT_EQ(TextOf(program.Window()), L"Quenlor");
  EXPECT_EQ(program.Focus(), program.Box(1));
  EXPECT_TRUE(WholeTextSelected(program.Box(1)));
  EXPECT_EQ(program.ErrorBox(), nullptr);
}

TEST(Window, TypingAnAmountRunsTheWholeChain) {
  RunningProgram program;
  TypeText(L"1000");
  const std::array<std::wstring, 9> expected = {L"1000", L"0.00",     L"1000.00", L"12222.21", L"42000.00",
                                                L"0.00", L"54222.21", L"0.00",    L"54222.21"};
  EXPECT_TRUE(WaitUntil([&] { return Texts(program) == expected; }));
  EXPECT_EQ(Texts(program), expected);
  EXPECT_EQ(program.ErrorBox(), nullptr);
}

TEST(Window, TabGoesThroughTheHelpTextSecondAndRoundBothWays) {
  RunningProgram program;
  const std::vector<const ui::form::Control*> order = ui::form::TabOrder();
  auto handle_of = [&](const ui::form::Control& control) {
    return control.kind == ui::form::ControlKind::kMemo ? program.Memo() : program.Box(control.number);
  };
  ASSERT_EQ(handle_of(*order[1]), program.Memo());
  for (std::size_t step = 1; step <= order.size(); ++step) {
    PressKey(VK_TAB);
    HWND expected = handle_of(*order[step % order.size()]);
    ASSERT_TRUE(WaitUntil([&] { return program.Focus() == expected; })) << "Tab number " << step;
    if (expected != program.Memo()) {
      EXPECT_TRUE(WholeTextSelected(expected)) << "Tab number " << step;
    }
  }
  for (std::size_t step = 1; step <= order.size(); ++step) {
    PressKey(VK_TAB, /*shift=*/true);
    HWND expected = handle_of(*order[(order.size() - step) % order.size()]);
    ASSERT_TRUE(WaitUntil([&] { return program.Focus() == expected; })) << "Shift+Tab number " << step;
  }
  // Not with Ctrl held.
  PressKey(VK_TAB, false, /*ctrl=*/true);
  program.Settle();
  EXPECT_EQ(program.Focus(), program.Box(1));
}

TEST(Window, ResultBoxesRefuseTypingButCopy) {
  RunningProgram program;
  for (int field : {3, 4, 7, 9}) {
    SCOPED_TRACE("box " + std::to_string(field));
    HWND box = program.Box(field);
    TabTo(program, box);
    const std::wstring before = TextOf(box);
    TypeText(L"5a.");
    PressKey(VK_BACK);
    PressKey(VK_DELETE);
    program.Settle();
    EXPECT_EQ(TextOf(box), before);
    SetClipboard(L"");
    PressKey('C', false, /*ctrl=*/true);
    EXPECT_TRUE(WaitUntil([&] { return Clipboard() == before; }))
        << "copied: " << testing::PrintToString(Clipboard());
    TabTo(program, program.Box(1));
  }
  EXPECT_EQ(Texts(program), kStartTexts);
}

TEST(Window, FieldEightFiltersLikeTheOtherInputs) {
  RunningProgram program;
  TabTo(program, program.Box(8));
  EXPECT_TRUE(WholeTextSelected(program.Box(8)));
  TypeText(L".a");
  program.Settle();
  EXPECT_EQ(program.Text(8), L"0.00");
  TypeText(L"7");
  EXPECT_TRUE(WaitUntil([&] { return program.Text(9) == L"42007.00"; }));
  EXPECT_EQ(program.Text(8), L"7");
  EXPECT_EQ(program.Text(7), L"42000.00");
}

// A paste that bypasses the key filter puts a text that is no number into field 1: one error
// box, owned by the disabled main window, and the focus back in the box after OK.
class PasteOfNoNumber : public testing::TestWithParam<const char*> {};

TEST_P(PasteOfNoNumber, ReportsOnceAndGivesTheFocusBack) {
  RunningProgram program;
  SetClipboard(L"abc");
  if (std::string(GetParam()) == "menu") {
    Click(program.Box(1), /*right=*/true);
    program.Settle();
    PressKey('P');
  } else {
    PressKey(VK_INSERT, /*shift=*/true);
  }
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = program.ErrorBox()) != nullptr; })) << "no error box";
  EXPECT_EQ(TextOf(box), L"Quenlor");
  EXPECT_EQ(program.ErrorText(box), L"'abc' is not a valid floating point value.");
  EXPECT_FALSE(IsWindowEnabled(program.Window()));
  EXPECT_EQ(program.Text(1), L"abc");
  EXPECT_EQ(program.Text(3), L"0.00");
  program.AnswerErrorBox(box);
  EXPECT_TRUE(WaitUntil([&] { return program.Focus() == program.Box(1); }));
  EXPECT_TRUE(IsWindowEnabled(program.Window()));
  // No second report follows the first.
  EXPECT_FALSE(WaitUntil([&] { return program.ErrorBox() != nullptr; }, 500ms));
  // The program goes on: a number typed over the text, selected as the focus comes back to it
  // by Shift+Tab, runs the chain.
  TabOnce(program);
  TabOnce(program, /*backwards=*/true);
  ASSERT_TRUE(WholeTextSelected(program.Box(1)));
  TypeText(L"7");
  EXPECT_TRUE(WaitUntil([&] { return program.Text(3) == L"7.00"; }));
}

INSTANTIATE_TEST_SUITE_P(Window, PasteOfNoNumber, testing::Values("menu", "shift_insert"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST(Window, APasteKeepsTheTextBeforeItsFirstLineBreak) {
  RunningProgram program;
  SetClipboard(L"12\r\n34");
  PressKey(VK_INSERT, true);
  EXPECT_TRUE(WaitUntil([&] { return program.Text(3) == L"12.00"; }));
  EXPECT_EQ(program.Text(1), L"12");
}

// 100,000 digits: the box keeps the first 32,767 (its limit), which is one edit whose number is
// beyond the range of any amount: one report, its message shortened to fit a box, no freeze.
TEST(Window, AnOverlongPasteIsCutAtTheLimitAndReportedOnce) {
  RunningProgram program;
  SetClipboard(std::wstring(100'000, L'1'));
  PressKey(VK_INSERT, true);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = program.ErrorBox()) != nullptr; }, 10s));
  const std::wstring message = program.ErrorText(box);
  EXPECT_TRUE(message.starts_with(L"'1111") && message.ends_with(L"1' is not a valid floating point value."))
      << testing::PrintToString(message);
  EXPECT_NE(message.find(L"\u2026"), std::wstring::npos) << "not shortened";
  EXPECT_LT(message.size(), 1000u);
  EXPECT_EQ(program.Text(1), std::wstring(32'767, L'1'));
  program.AnswerErrorBox(box);
  EXPECT_FALSE(WaitUntil([&] { return program.ErrorBox() != nullptr; }, 500ms));
  EXPECT_EQ(program.Text(3), L"0.00");
}

TEST(Window, EnlargingTheWindowLeavesEveryControlInPlace) {
  RunningProgram program;
  std::vector<std::pair<HWND, RECT>> before;
  for (HWND child = GetWindow(program.Window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    before.emplace_back(child, PlaceOf(child));
  ASSERT_EQ(before.size(), ui::form::MainWindow().controls.size());
  RECT frame{};
  GetWindowRect(program.Window(), &frame);
  SetWindowPos(program.Window(), nullptr, 0, 0, frame.right - frame.left + 200,
               frame.bottom - frame.top + 150, SWP_NOMOVE | SWP_NOZORDER);
  PostMessageW(program.Window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }));
  // A place is read as the control's screen rectangle, then mapped by the window's: while the
  // window is still moving to its maximized place the two can disagree for a moment, so a
  // control counts as moved only where it stays off its place.
  HWND moved = nullptr;
  const bool in_place = WaitUntil([&] {
    moved = nullptr;
    for (const auto& [child, place] : before) {
      const RECT now = PlaceOf(child);
      if (!EqualRect(&now, &place)) moved = child;
    }
    return moved == nullptr;
  });
  EXPECT_TRUE(in_place) << "control " << GetDlgCtrlID(moved) << " moved";
}

struct ShowCase {
  const char* name;
  int show_command;
  bool maximized, minimized;
};

class StartRequest : public testing::TestWithParam<ShowCase> {};

TEST_P(StartRequest, DecidesTheFirstState) {
  const ShowCase& start = GetParam();
  RunningProgram program(start.show_command);
  EXPECT_EQ(IsZoomed(program.Window()) != FALSE, start.maximized);
  EXPECT_EQ(IsIconic(program.Window()) != FALSE, start.minimized);
  if (start.minimized) {
    EXPECT_NE(GetForegroundWindow(), program.Window()) << "a minimized start activated the window";
  }
  program.Close();
  EXPECT_EQ(program.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Window, StartRequest,
    testing::Values(ShowCase{"maximized_3", SW_SHOWMAXIMIZED, true, false},
                    ShowCase{"minimized_without_activation_7", SW_SHOWMINNOACTIVE, false, true},
                    ShowCase{"minimized_2_opens_normal", SW_SHOWMINIMIZED, false, false},
                    ShowCase{"normal_1", SW_SHOWNORMAL, false, false},
                    ShowCase{"hidden_0_opens_normal", SW_HIDE, false, false}),
    [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST(Window, ClosingEndsTheProgramWithCodeZero) {
  {
    RunningProgram program;
    program.Close();
    EXPECT_EQ(program.ExitCode(), 0u) << "after WM_CLOSE";
  }
  RunningProgram program;
  PressKey(VK_F4, false, false, /*alt=*/true);
  EXPECT_EQ(program.ExitCode(), 0u) << "after Alt+F4";
}

}  // namespace
}  // namespace win32_test
