// What a screen reader hears of the real program's boxes and help text, through oleacc from
// another process: each named by its caption, an editable text, its text as the value, read-only
// where the description says so.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>

#include "program_driver.h"
#include "ui/form/window_description.h"
#include "ui/win32/control_ids.h"

namespace win32_test {
namespace {

using ui::form::Control;
using ui::form::ControlKind;

// IID_IAccessible, defined here: a static mingw link can give an interface id that the call
// refuses with E_NOINTERFACE.
constexpr IID kAccessibleId = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

std::string NameOf(const Control& control) {
  std::string name;
  for (char16_t unit : ui::form::ControlName(control)) name += static_cast<char>(unit);
  return name;
}

struct Heard {
  HRESULT name_result = E_FAIL;
  std::wstring name, value;
  long role = 0, state = 0;
};

std::wstring Take(BSTR text) {
  std::wstring taken = text == nullptr ? L"" : std::wstring(text, SysStringLen(text));
  SysFreeString(text);
  return taken;
}

Heard Hear(HWND control) {
  Heard heard;
  IAccessible* accessible = nullptr;
  const HRESULT got = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kAccessibleId,
                                                 reinterpret_cast<void**>(&accessible));
  EXPECT_EQ(got, S_OK) << std::hex << got;
  if (accessible == nullptr) return heard;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  heard.name_result = accessible->get_accName(self, &text);
  heard.name = Take(text);
  text = nullptr;
  EXPECT_EQ(accessible->get_accValue(self, &text), S_OK);
  heard.value = Take(text);
  VARIANT answer;
  VariantInit(&answer);
  EXPECT_EQ(accessible->get_accRole(self, &answer), S_OK);
  if (answer.vt == VT_I4) heard.role = answer.lVal;
  VariantClear(&answer);
  EXPECT_EQ(accessible->get_accState(self, &answer), S_OK);
  if (answer.vt == VT_I4) heard.state = answer.lVal;
  VariantClear(&answer);
  accessible->Release();
  return heard;
}

class Accessibility : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(Accessibility, EveryBoxAndTheHelpTextIsNamedByItsCaption) {
  RunningProgram program;
  int heard_controls = 0;
  for (const Control& control : ui::form::MainWindow().controls) {
    if (control.kind == ControlKind::kLabel) continue;
    SCOPED_TRACE(NameOf(control));
    HWND handle = GetDlgItem(program.Window(), ui::win32::ControlId(control));
    ASSERT_NE(handle, nullptr);
    const Heard heard = Hear(handle);
    const std::wstring caption = Wide(ui::form::AccessibleName(control));
    ASSERT_FALSE(caption.empty());
    EXPECT_EQ(heard.name_result, S_OK);
    EXPECT_EQ(heard.name, caption);
    EXPECT_EQ(heard.role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(heard.value, TextOf(handle));
    EXPECT_EQ((heard.state & STATE_SYSTEM_READONLY) != 0, control.read_only) << std::hex << heard.state;
    EXPECT_NE(heard.state & STATE_SYSTEM_FOCUSABLE, 0) << std::hex << heard.state;
    ++heard_controls;
  }
  EXPECT_EQ(heard_controls, 10);
  // The value follows the text: a result the chain writes is heard as shown.
  TypeText(L"1000");
  ASSERT_TRUE(WaitUntil([&] { return program.Text(4) == L"12222.21"; }));
  EXPECT_EQ(Hear(program.Box(4)).value, L"12222.21");
  EXPECT_EQ(Hear(program.Box(1)).value, L"1000");
}

}  // namespace
}  // namespace win32_test
