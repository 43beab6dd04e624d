#include "ui/win32/main_form.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "ui/form/help_text.h"
#include "ui/win32/application.h"
#include "ui/win32/control_ids.h"
#include "ui/win32/fonts.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

namespace {

// Not WS_CLIPCHILDREN: the captions, which paint no background, show the window's, which
// EraseBackground paints under them.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kWindowExStyle = 0;

[[noreturn]] void ThrowLastError(const char* call) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), call);
}

HICON ApplicationIcon(HINSTANCE instance, int size_metric) {
  const int size = GetSystemMetrics(size_metric);
  return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The system colour of a role; a transparent control asks for none.
int SystemColour(form::ColourRole role) {
  return role == form::ColourRole::kWindowColour ? COLOR_WINDOW : COLOR_BTNFACE;
}

// The class has no icon of its own: the window shows the application's, MAINICON.
void RegisterFormClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW form_class{};
  if (GetClassInfoExW(instance, name, &form_class)) return;
  form_class.cbSize = sizeof(form_class);
  form_class.lpfnWndProc = procedure;
  form_class.hInstance = instance;
  form_class.hIcon = ApplicationIcon(instance, SM_CXICON);
  form_class.hIconSm = ApplicationIcon(instance, SM_CXSMICON);
  form_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form_class.hbrBackground = GetSysColorBrush(SystemColour(form::MainWindow().colour));
  form_class.lpszClassName = name;
  if (!RegisterClassExW(&form_class)) ThrowLastError("RegisterClassEx");
}

struct ControlStyle {
  const wchar_t* window_class;
  DWORD style;
  DWORD ex_style;
};

ControlStyle StyleOf(const form::Control& control) {
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD ex_style = 0;
  if (control.tab_index != form::kNoTabStop) style |= WS_TABSTOP;
  if (control.border == form::Border::kSunken) ex_style |= WS_EX_CLIENTEDGE;
  if (control.border == form::Border::kFlat) style |= WS_BORDER;
  switch (control.kind) {
    case form::ControlKind::kLabel:
      return {L"STATIC", style | SS_LEFTNOWORDWRAP | SS_NOPREFIX, ex_style};
    case form::ControlKind::kMemo:
      // Without ES_AUTOHSCROLL a multi-line EDIT wraps its lines at its width.
      style |= ES_MULTILINE | ES_AUTOVSCROLL;
      break;
    case form::ControlKind::kEdit:
      style |= ES_AUTOHSCROLL;
      break;
  }
  if (control.alignment == form::Alignment::kRight) style |= ES_RIGHT;
  if (control.read_only) style |= ES_READONLY;
  if (control.numbers_only) style |= ES_NUMBER;
  if (control.scroll_bars == form::ScrollBars::kVertical) style |= WS_VSCROLL;
  return {L"EDIT", style, ex_style};
}

}  // namespace

TForm1::TForm1(Application& application) : application_(application) {
  const form::WindowDescription& description = form::MainWindow();
  const std::wstring class_name = Wide(description.class_name);
  const std::wstring caption = Wide(description.caption);
  RegisterFormClass(application_.Instance(), class_name.c_str(), WindowProc);
  // At the system's default place; the size follows from the client area once the window
  // knows its screen's resolution.
  window_ = CreateWindowExW(kWindowExStyle, class_name.c_str(), caption.c_str(), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, description.client.width, description.client.height, nullptr,
                            nullptr, application_.Instance(), this);
  if (window_ == nullptr) ThrowLastError("CreateWindowEx");
  application_.SetMainWindow(window_);
  BuildControls();
  Layout(GetDpiForWindow(window_), nullptr);

  std::array<form::BoxView*, calc::kFieldCount> views{};
  for (std::size_t i = 0; i < boxes_.size(); ++i) views[i] = boxes_[i].get();
  binding_ = std::make_unique<form::SheetBinding>(views, *this);
}

TForm1::~TForm1() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void TForm1::BuildControls() {
  // Each box and the help text right after the caption that names it, as assistive technology
  // names an edit control after the text just before it in the window's child order. The focus
  // follows the tab order, not this one.
  for (const form::Control& control : form::MainWindow().controls) {
    if (control.kind == form::ControlKind::kLabel) continue;
    if (const form::Control* caption = form::CaptionOf(control)) AddControl(*caption);
    AddControl(control);
  }
  for (const form::Control& control : form::MainWindow().controls) {
    if (HandleOf(control) == nullptr) AddControl(control);
  }
  SetWindowTextW(HandleOf(*form::FindControl(form::ControlKind::kMemo, 1)),
                 Wide(form::HelpText(u"\r\n")).c_str());
}

void TForm1::AddControl(const form::Control& control) {
  HWND handle = NewControl(control);
  controls_.push_back({&control, handle});
  if (control.kind == form::ControlKind::kEdit) {
    boxes_.at(static_cast<std::size_t>(control.number - 1)) =
        std::make_unique<AmountBox>(handle, control.number, control.read_only, *this);
  }
}

HWND TForm1::NewControl(const form::Control& control) {
  const ControlStyle style = StyleOf(control);
  const std::wstring text = Wide(control.text);
  HWND handle = CreateWindowExW(
      style.ex_style, style.window_class, text.c_str(), style.style, control.place.left, control.place.top,
      control.place.width, control.place.height, window_,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(control))), application_.Instance(), nullptr);
  if (handle == nullptr) ThrowLastError("CreateWindowEx");
  return handle;
}

void TForm1::Layout(UINT dpi, const RECT* suggested) {
  const Scale scale = ScaleFor(dpi);
  for (const Placed& placed : controls_) {
    const RECT place = scale(placed.control->place);
    SetWindowPos(placed.handle, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  GdiFont system_font = CreateRoleFont(form::FontRole::kSystem, scale);
  // At the help text's new width: its font is the one that fits it.
  GdiFont help_font = SetHelpTextFont(HandleOf(*form::FindControl(form::ControlKind::kMemo, 1)), scale);
  GdiFont heading_font = CreateRoleFont(form::FontRole::kHeading, scale);
  for (const Placed& placed : controls_) {
    if (placed.control->font == form::FontRole::kHelpText) {
      // Shows its font already, laid out; another WM_SETFONT would lay it out once more.
      InvalidateRect(placed.handle, nullptr, TRUE);
      continue;
    }
    HFONT font = placed.control->font == form::FontRole::kHeading ? heading_font.Get() : system_font.Get();
    SendMessageW(placed.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // The controls show the new fonts now; the old ones can go.
  system_font_ = std::move(system_font);
  help_font_ = std::move(help_font);
  heading_font_ = std::move(heading_font);

  const form::Size client = form::MainWindow().client;
  RECT frame{0, 0, scale(client.width), scale(client.height)};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  int left = 0;
  int top = 0;
  if (suggested != nullptr) {
    left = suggested->left;
    top = suggested->top;
  } else {
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(window_, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top, flags);
}

void TForm1::Show(form::StartState start) {
  switch (start) {
    case form::StartState::kMaximized:
      ShowWindow(window_, SW_SHOWMAXIMIZED);
      break;
    case form::StartState::kMinimized:
      ShowWindow(window_, SW_SHOWMINNOACTIVE);
      break;
    case form::StartState::kNormal:
      ShowWindow(window_, SW_SHOWNORMAL);
      break;
  }
  UpdateWindow(window_);
}

bool TForm1::TakesKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  MoveFocus(GetKeyState(VK_SHIFT) < 0);
  return true;
}

void TForm1::MoveFocus(bool backwards) {
  const std::vector<const form::Control*> order = form::TabOrder();
  HWND focus = GetFocus();
  const auto here = std::find_if(order.begin(), order.end(),
                                 [&](const form::Control* control) { return HandleOf(*control) == focus; });
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  std::ptrdiff_t next = 0;
  if (here != order.end()) next = ((here - order.begin()) + (backwards ? count - 1 : 1)) % count;
  FocusControl(HandleOf(*order[static_cast<std::size_t>(next)]));
}

void TForm1::FocusControl(HWND control) { SetFocus(control); }

const form::Control* TForm1::ControlOf(HWND handle) const {
  for (const Placed& placed : controls_) {
    if (placed.handle == handle) return placed.control;
  }
  return nullptr;
}

HWND TForm1::HandleOf(const form::Control& control) const {
  for (const Placed& placed : controls_) {
    if (placed.control == &control) return placed.handle;
  }
  return nullptr;
}

void TForm1::Activated(bool active, bool minimized) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window_, focus)) saved_focus_ = focus;
    return;
  }
  if (minimized) return;
  // The control that had the focus gets it back, as it was; at the first activation the first
  // control in tab order takes it.
  if (saved_focus_ != nullptr && IsWindow(saved_focus_)) {
    restoring_focus_ = true;
    SetFocus(saved_focus_);
    restoring_focus_ = false;
    return;
  }
  FocusControl(HandleOf(form::FirstFocus()));
}

void TForm1::Changed(int field) {
  const AmountBox& box = *boxes_.at(static_cast<std::size_t>(field - 1));
  if (box.Showing() || binding_ == nullptr) return;
  binding_->UserEdit(field, View(WindowText(box.Handle())));
}

// Each control in its description's colour: a box, read-only or not, in the window colour; a
// caption paints no background of its own, so the window's shows through around its text.
LRESULT TForm1::Colours(HDC dc, const form::Control& control) const {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (control.background == form::ColourRole::kTransparent) {
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
  }
  const int colour = SystemColour(control.background);
  SetBkColor(dc, GetSysColor(colour));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
}

// The window's colour everywhere but under the controls that paint their own background, which
// would flicker if it were painted there first.
void TForm1::EraseBackground(HDC dc) const {
  RECT client{};
  GetClientRect(window_, &client);
  const int saved = SaveDC(dc);
  for (const Placed& placed : controls_) {
    if (placed.control->background == form::ColourRole::kTransparent) continue;
    RECT place{};
    GetWindowRect(placed.handle, &place);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
    ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
  }
  FillRect(dc, &client, GetSysColorBrush(SystemColour(form::MainWindow().colour)));
  RestoreDC(dc, saved);
}

form::KeyOutcome TForm1::OutcomeOfTyped(int field, char16_t key) {
  return binding_ == nullptr ? form::KeyOutcome::kBoxActs : form::OutcomeOfTyped(*binding_, field, key);
}

void TForm1::HandleException(std::exception_ptr error) noexcept { application_.HandleException(error); }

// An error that ended one of the sheet's runs, at the edge of that run: reported as any error
// that escapes a message.
void TForm1::ReportError(const form::ErrorMessage& error) {
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  application_.ShowException(error);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* creating = static_cast<TForm1*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    creating->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->window_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return Guarded(form->application_, 0, [&] { return form->Process(message, wparam, lparam); });
}

LRESULT TForm1::Process(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == EN_CHANGE) {
        if (const int field = FieldOfId(LOWORD(wparam))) Changed(field);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      EraseBackground(reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (const form::Control* control = ControlOf(reinterpret_cast<HWND>(lparam)))
        return Colours(reinterpret_cast<HDC>(wparam), *control);
      break;
    case WM_ACTIVATE:
      Activated(LOWORD(wparam) != WA_INACTIVE, HIWORD(wparam) != 0);
      return 0;
    case WM_SETFOCUS:
      // Restored from the taskbar, the window itself gets the focus; its control takes it.
      Activated(true, IsIconic(window_) != FALSE);
      return 0;
    case WM_DPICHANGED:
      Layout(HIWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace ui::win32
