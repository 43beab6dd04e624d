#include "ui/win32/fonts.h"

#include <algorithm>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "ui/form/fitting_font.h"
#include "ui/form/help_text.h"
#include "ui/form/window_description.h"
#include "ui/win32/wide_text.h"

namespace ui::win32 {

namespace {

std::u16string TextsSetIn(form::FontRole role) {
  std::u16string texts;
  for (const form::Control& control : form::MainWindow().controls) {
    if (control.font == role) texts += control.text;
  }
  // The help text is put into its control separately from the control's described text, so it is
  // added here.
  if (role == form::FontRole::kHelpText) texts += form::HelpText(u"");
  return texts;
}

bool HasEveryGlyph(HFONT font, std::u16string_view text) {
  if (text.empty()) return true;
  const ScreenDc dc;
  // Declared after the device context, so it is destroyed first: the old font is selected back
  // before the context is released.
  const SelectedFont selected(dc.Get(), font);
  std::vector<WORD> glyphs(text.size());
  const std::wstring wide = Wide(text);
  if (GetGlyphIndicesW(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return false;
  }
  for (WORD glyph : glyphs) {
    // 0xFFFF is the mark GGI_MARK_NONEXISTING_GLYPHS asks for where the font lacks a character.
    if (glyph == 0xFFFF) return false;
  }
  return true;
}

int WidestLine(HFONT font, std::span<const std::u16string_view> lines) {
  const ScreenDc dc;
  const SelectedFont selected(dc.Get(), font);
  int widest = 0;
  for (std::u16string_view line : lines) {
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), reinterpret_cast<const wchar_t*>(line.data()),
                          static_cast<int>(line.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  return widest;
}

GdiFont NewFont(std::u16string_view face, int pixels, bool antialiased) {
  LOGFONTW description{};
  // Negative asks for the character height; a positive value would be taken as the cell height,
  // which includes internal leading.
  description.lfHeight = -pixels;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = antialiased ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
  // At most 31 of the 32 characters are filled, so the zeroed structure keeps its terminator.
  const std::wstring name = Wide(face.substr(0, LF_FACESIZE - 1));
  name.copy(description.lfFaceName, name.size());
  GdiFont font(CreateFontIndirectW(&description));
  if (font.Get() == nullptr)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateFontIndirect");
  return font;
}

}  // namespace

GdiFont CreateRoleFont(form::FontRole role, const Scale& scale) {
  const form::StandIn stand_in = form::StandInFor(role, form::Platform::kWindows);
  const bool antialiased = form::DescribedFont(role).antialiased;
  const std::u16string texts = TextsSetIn(role);
  const int pixels = scale(stand_in.pixel_size);
  // Stops before the last face, which is used unchecked below: of three faces only the first two
  // are tested. The list must hold at least one.
  for (std::size_t i = 0; i + 1 < stand_in.faces.size(); ++i) {
    GdiFont font = NewFont(stand_in.faces[i], pixels, antialiased);
    if (HasEveryGlyph(font.Get(), texts)) return font;
  }
  return NewFont(stand_in.faces.back(), pixels, antialiased);
}

GdiFont SetHelpTextFont(HWND memo, const Scale& scale) {
  constexpr form::FontRole kRole = form::FontRole::kHelpText;
  const form::StandIn stand_in = form::StandInFor(kRole, form::Platform::kWindows);
  const bool antialiased = form::DescribedFont(kRole).antialiased;
  const std::u16string texts = TextsSetIn(kRole);
  // The font the control has now, kept until it has another.
  GdiFont shown;
  form::FontChoice shown_choice{};
  bool shown_fits = false;
  RECT client{};
  GetClientRect(memo, &client);
  const auto fit = [&](std::u16string_view face, int pixels) {
    GdiFont font = NewFont(face, pixels, antialiased);
    if (!HasEveryGlyph(font.Get(), texts)) return form::FontFit::kUnusable;
    // A line wider than the whole client area wraps whatever the control's margins: that is
    // known without having the control lay its text out again, which takes milliseconds.
    if (WidestLine(font.Get(), form::HelpLines()) > client.right) return form::FontFit::kTooWide;
    // The control gets the new font before the move below deletes the one it had; the other order
    // would leave it drawing with a deleted font.
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
    shown = std::move(font);
    shown_choice = {face, pixels};
    // A wrapped line raises the control's count, so equality means that every line is whole.
    shown_fits = SendMessageW(memo, EM_GETLINECOUNT, 0, 0) == form::kHelpLineCount;
    return shown_fits ? form::FontFit::kFits : form::FontFit::kTooWide;
  };
  const form::FontChoice choice = form::FittingFont(stand_in.faces, scale(stand_in.pixel_size),
                                                    scale(form::kSmallestHelpTextPixels), fit);
  // The chosen font may already be in the control, which saves another layout. If a later
  // candidate replaced it, or the choice never fitted, it is made anew below. Either way the
  // caller must keep the result alive while the control shows it.
  if (shown_fits && shown_choice == choice) return shown;
  GdiFont font = NewFont(choice.face, choice.pixels, antialiased);
  SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
  return font;
}

int LineHeight(HFONT font) {
  const ScreenDc dc;
  const SelectedFont selected(dc.Get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.Get(), &metrics);
  return metrics.tmHeight;
}

}  // namespace ui::win32
