#include "ui/qt/fonts.h"

#include <QStringList>

#include "ui/qt/text_convert.h"

namespace ui::qt {

namespace {

#ifdef _WIN32
constexpr form::Platform kPlatform = form::Platform::kWindows;
#else
constexpr form::Platform kPlatform = form::Platform::kLinux;
#endif

}  // namespace

QFont FontFor(form::FontRole role) {
  const form::StandIn stand_in = form::StandInFor(role, kPlatform);
  QStringList faces;
  for (std::u16string_view face : stand_in.faces) faces << ToQString(face);
  QFont font;
  font.setFamilies(faces);
  font.setStyleHint(QFont::SansSerif);
  // A pixel size, unlike a point size, does not vary with the screen's DPI.
  font.setPixelSize(stand_in.pixel_size);
  if (form::DescribedFont(role).antialiased) font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont FixedTextFont(QFont font) {
  // The flag is added to the strategy already set, so an antialiasing preference from FontFor
  // survives.
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
  return font;
}

QFont ToolkitFont(QFont font) {
  font.setFamilies(FontFor(form::FontRole::kSystem).families());
  return font;
}

}  // namespace ui::qt
