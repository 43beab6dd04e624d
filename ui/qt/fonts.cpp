#include "ui/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace ui {

QFont SystemFont() {
  // WenQuanYi Zen Hei draws the Chinese captions and lines up the help text's columns within a
  // few pixels; its line is 18 pixels at this size, so the boxes' heights are set, not derived.
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(15);
  return font;
}

QFont HelpTextFont() {
  // At 15 pixels the widest rows wrap; at 14 every row fits the box, with a few pixels to spare.
  QFont font = FixedTextFont(SystemFont());
  font.setPixelSize(14);
  return font;
}

QFont FixedTextFont(QFont font) {
  font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
  return font;
}

QFont HeitiFont() {
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimHei")});
  font.setPixelSize(32);
  font.setStyleStrategy(QFont::PreferAntialias);
  return FixedTextFont(font);
}

QFont ToolkitFont(QFont font) {
  font.setFamilies(SystemFont().families());
  return font;
}

QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  return font;
}

}  // namespace ui
