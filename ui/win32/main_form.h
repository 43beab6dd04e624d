#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "calc/field_sheet.h"
#include "ui/form/sheet_binding.h"
#include "ui/form/start_request.h"
#include "ui/form/window_description.h"
#include "ui/win32/amount_box.h"
#include "ui/win32/gdi_font.h"
#include "ui/win32/scaling.h"

namespace ui::win32 {

class Application;

// The main window Form1 of class TForm1, drawn from the shared description with the
// platform's own controls and bound to the field sheet. It computes nothing: typed keys and
// edits go to the binding, which shows the sheet's texts and reports its errors here.
class TForm1 final : public form::ErrorReport, public BoxHost {
 public:
  // Builds the window, hidden, with the sheet's texts; runs nothing. Throws std::system_error
  // where the system cannot make it.
  explicit TForm1(Application& application);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1();

  HWND Handle() const { return window_; }
  void Show(form::StartState start);
  // Tab and Shift+Tab move the focus in tab order, unless Ctrl or Alt is held; says whether
  // the message was taken so.
  bool TakesKey(const MSG& message);

  void ReportError(const form::ErrorMessage& error) override;

 private:
  struct Placed {
    const form::Control* control;
    HWND handle;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Process(UINT message, WPARAM wparam, LPARAM lparam);
  void BuildControls();
  void AddControl(const form::Control& control);
  HWND NewControl(const form::Control& control);
  void Layout(UINT dpi, const RECT* suggested);
  void Changed(int field);
  void Activated(bool active, bool minimized);
  void MoveFocus(bool backwards);
  void FocusControl(HWND control);
  HWND HandleOf(const form::Control& control) const;
  const form::Control* ControlOf(HWND handle) const;
  LRESULT Colours(HDC dc, const form::Control& control) const;
  void EraseBackground(HDC dc) const;

  form::KeyOutcome OutcomeOfTyped(int field, char16_t key) override;
  bool RestoringFocus() const override { return restoring_focus_; }
  void HandleException(std::exception_ptr error) noexcept override;

  Application& application_;
  HWND window_ = nullptr;
  std::vector<Placed> controls_;
  std::array<std::unique_ptr<AmountBox>, calc::kFieldCount> boxes_;
  std::unique_ptr<form::SheetBinding> binding_;
  GdiFont system_font_, help_font_, heading_font_;
  HWND saved_focus_ = nullptr;
  bool restoring_focus_ = false;
};

}  // namespace ui::win32
