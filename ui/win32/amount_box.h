#pragma once

#include <windows.h>

#include <exception>

#include "ui/form/key_outcome.h"
#include "ui/form/sheet_binding.h"

namespace ui::win32 {

// What a box needs of its window.
class BoxHost {
 public:
  // What the field's box does with a typed character.
  virtual form::KeyOutcome OutcomeOfTyped(int field, char16_t key) = 0;
  // Whether the window is giving the focus back to the control that had it, which selects
  // nothing.
  virtual bool RestoringFocus() const = 0;
  virtual void HandleException(std::exception_ptr error) noexcept = 0;

 protected:
  ~BoxHost() = default;
};

// One of the nine amount boxes: a standard EDIT, subclassed so that typed characters pass the
// field's key filter first, a paste (menu, Shift+Insert) keeps the clipboard's text up to its
// first line break, and the whole text is selected when the box gets the focus other than by a
// left click (a right click selects it before the edit menu opens, so that the menu's Paste
// replaces the amount). The EDIT's own menu, caret, selection, undo and scrolling are left as
// they are.
class AmountBox final : public form::BoxView {
 public:
  AmountBox(HWND box, int field, bool read_only, BoxHost& host);
  AmountBox(const AmountBox&) = delete;
  AmountBox& operator=(const AmountBox&) = delete;
  ~AmountBox();

  HWND Handle() const { return box_; }
  int Field() const { return field_; }
  // Whether the text changing now is the program's (ShowText), not the user's.
  bool Showing() const { return showing_; }

  void ShowText(std::u16string_view text) override;

 private:
  static LRESULT CALLBACK SubclassProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                       DWORD_PTR self);
  LRESULT Process(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Typed(WPARAM key, LPARAM lparam);
  void Paste();

  HWND box_;
  int field_;
  bool read_only_;
  BoxHost& host_;
  bool showing_ = false;
  bool clicking_ = false;
};

}  // namespace ui::win32
