// A soak of random user actions against the real window: typed characters, editing keys, Tab,
// pastes of random texts, clicks into the boxes. After each action the window must answer
// within the bound, show at most one error box (answered here, after which no second comes),
// keep every box within its limit and keep the focus. The seed is printed;
// QUENLOR_SOAK_SEED replays a run, QUENLOR_SOAK_ACTIONS sets its length (1000).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "program_driver.h"
#include "ui/form/edit_rules.h"

namespace win32_test {
namespace {

std::uint64_t SoakSeed() {
  if (const char* seed = std::getenv("QUENLOR_SOAK_SEED")) return std::strtoull(seed, nullptr, 10);
  std::random_device device;
  return (std::uint64_t{device()} << 32) | device();
}

int SoakActions() {
  const char* count = std::getenv("QUENLOR_SOAK_ACTIONS");
  const int actions = count == nullptr ? 0 : std::atoi(count);
  return actions > 0 ? actions : 1000;
}

struct Snapshot {
  std::array<std::wstring, 9> texts;
  HWND focus;
  HWND box;
  bool operator==(const Snapshot&) const = default;
};

// What the window shows once it has taken the last action: two looks alike in a row. Reading a
// text waits for the program to finish the message it is processing, so a freeze shows here.
bool Quiet(const RunningProgram& program, Snapshot& snapshot) {
  auto look = [&] {
    Snapshot now{};
    for (int field = 1; field <= 9; ++field)
      now.texts[static_cast<std::size_t>(field - 1)] = program.Text(field);
    now.focus = program.Focus();
    now.box = program.ErrorBox();
    return now;
  };
  Snapshot last = look();
  return WaitUntil(
      [&] {
        Snapshot now = look();
        const bool same = now == last;
        last = std::move(now);
        snapshot = last;
        return same;
      },
      10s);
}

const std::vector<std::wstring>& PastedTexts() {
  static const std::vector<std::wstring> texts = {L"12.5",
                                                  L"abc",
                                                  L"",
                                                  L"1\r\n2",
                                                  L"-7",
                                                  L"1e3",
                                                  L"  3 ",
                                                  L"0.001",
                                                  L"99999999999999999999",
                                                  L"1" + std::wstring(400, L'0'),
                                                  std::wstring(40'000, L'9'),
                                                  L"\u3000"
                                                  L"5",
                                                  L"\r\n"};
  return texts;
}

TEST(Soak, RandomActionsKeepTheWindowWhole) {
  const std::uint64_t seed = SoakSeed();
  const int actions = SoakActions();
  std::printf("soak seed %llu, %d actions (QUENLOR_SOAK_SEED=%llu replays)\n",
              static_cast<unsigned long long>(seed), actions, static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  const std::wstring typed = L"0123456789..a-e";
  const std::array<WORD, 6> keys = {VK_BACK, VK_DELETE, VK_HOME, VK_END, VK_LEFT, VK_RIGHT};

  RunningProgram program;
  int reports = 0;
  std::vector<std::string> log;
  for (int action = 1; action <= actions; ++action) {
    std::string done;
    switch (pick(6)) {
      case 0:
      case 1: {
        const wchar_t unit = typed[pick(typed.size())];
        TypeText(std::wstring(1, unit));
        done = "type " + std::string(1, static_cast<char>(unit));
        break;
      }
      case 2: {
        const WORD key = keys[pick(keys.size())];
        PressKey(key);
        done = "key " + std::to_string(key);
        break;
      }
      case 3: {
        const bool backwards = pick(2) == 0;
        PressKey(VK_TAB, backwards);
        done = backwards ? "shift+tab" : "tab";
        break;
      }
      case 4: {
        const std::size_t which = pick(PastedTexts().size());
        SetClipboard(PastedTexts()[which]);
        PressKey(VK_INSERT, /*shift=*/true);
        done = "paste text " + std::to_string(which);
        break;
      }
      default: {
        const int field = static_cast<int>(pick(9)) + 1;
        Click(program.Box(field));
        done = "click box " + std::to_string(field);
        break;
      }
    }
    log.push_back(std::to_string(action) + ": " + done);
    const std::string trace = "seed " + std::to_string(seed) + ", action " + log.back();
    Snapshot shown{};
    ASSERT_TRUE(Quiet(program, shown)) << "the window did not settle after " << trace;
    if (shown.box != nullptr) {
      ++reports;
      program.AnswerErrorBox(shown.box);
      ASSERT_TRUE(Quiet(program, shown)) << "the window did not settle after the report, " << trace;
      ASSERT_EQ(shown.box, nullptr) << "a second error box for one action, " << trace;
    }
    ASSERT_TRUE(program.Running()) << trace;
    ASSERT_TRUE(IsWindowEnabled(program.Window())) << trace;
    ASSERT_TRUE(shown.focus != nullptr && IsChild(program.Window(), shown.focus)) << "focus lost, " << trace;
    for (const std::wstring& text : shown.texts)
      ASSERT_LE(text.size(), static_cast<std::size_t>(ui::form::kMaxTextLength)) << trace;
  }
  std::printf("%d actions, %d error boxes answered\n", actions, reports);
  program.Close();
  EXPECT_EQ(program.ExitCode(), 0u);
}

}  // namespace
}  // namespace win32_test
