#include "ui/win32/amount_box.h"

#include <commctrl.h>
#include <imm.h>

#include <cwchar>
#include <string>

#include "ui/form/edit_rules.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;

bool Held(int key) { return GetKeyState(key) < 0; }

// The clipboard's text, or none where it holds no text or another program holds it open.
std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      text.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

AmountBox::AmountBox(HWND box, int field, bool read_only, BoxHost& host)
    : box_(box), field_(field), read_only_(read_only), host_(host) {
  // Keys arrive as plain characters: no input method composes into an amount.
  ImmAssociateContext(box_, nullptr);
  SendMessageW(box_, EM_SETLIMITTEXT, form::kMaxTextLength, 0);
  SetWindowSubclass(box_, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

AmountBox::~AmountBox() {
  if (IsWindow(box_)) RemoveWindowSubclass(box_, SubclassProc, kSubclassId);
}

void AmountBox::ShowText(std::u16string_view text) {
  if (View(WindowText(box_)) == text) return;
  const std::wstring wide = Wide(text);
  showing_ = true;
  SetWindowTextW(box_, wide.c_str());
  showing_ = false;
}

LRESULT CALLBACK AmountBox::SubclassProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR /*id*/, DWORD_PTR self) {
  auto* amount_box = reinterpret_cast<AmountBox*>(self);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(box, SubclassProc, kSubclassId);
    return DefSubclassProc(box, message, wparam, lparam);
  }
  try {
    return amount_box->Process(message, wparam, lparam);
  } catch (...) {
    amount_box->host_.HandleException(std::current_exception());
    return 0;
  }
}

LRESULT AmountBox::Process(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR:
      return Typed(wparam, lparam);
    case WM_KEYDOWN:
      // Shift+Insert comes to the same paste as the menu's, whatever the EDIT would do with it.
      if (wparam == VK_INSERT && Held(VK_SHIFT) && !Held(VK_CONTROL)) {
        SendMessageW(box_, WM_PASTE, 0, 0);
        return 0;
      }
      break;
    case WM_PASTE:
      if (read_only_) break;
      Paste();
      return 0;
    case WM_LBUTTONDOWN: {
      clicking_ = true;
      const LRESULT result = DefSubclassProc(box_, message, wparam, lparam);
      clicking_ = false;
      return result;
    }
    case WM_CONTEXTMENU:
      // The EDIT greys its menu's commands for the selection it has, then takes the focus: a box
      // that has not the focus takes it first, which selects its whole text, so that the menu
      // is made for that selection.
      if (GetFocus() != box_) SetFocus(box_);
      break;
    case WM_SETFOCUS: {
      const LRESULT result = DefSubclassProc(box_, message, wparam, lparam);
      if (!clicking_ && !host_.RestoringFocus()) SendMessageW(box_, EM_SETSEL, 0, -1);
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(box_, message, wparam, lparam);
}

LRESULT AmountBox::Typed(WPARAM key, LPARAM lparam) {
  // A dropped character (Enter and Escape among them) must not reach the EDIT, which would beep;
  // a result box gets them all, Ctrl+C (3) among them.
  switch (host_.OutcomeOfTyped(field_, static_cast<char16_t>(key))) {
    case form::KeyOutcome::kDrop:
      return 0;
    case form::KeyOutcome::kEraseBack:
    case form::KeyOutcome::kBoxActs:
    case form::KeyOutcome::kEditMenu:  // not derived from a typed character
      break;
  }
  return DefSubclassProc(box_, WM_CHAR, key, lparam);
}

void AmountBox::Paste() {
  const std::wstring clipboard = ClipboardText(box_);
  const std::u16string_view pasted = form::PastedText(View(clipboard));
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(box_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (!form::PasteEdits(pasted, start != end)) return;
  // The EDIT keeps to its limit: what does not fit is left off, and the rest is one edit.
  const std::wstring wide = Wide(pasted);
  SendMessageW(box_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace ui::win32
