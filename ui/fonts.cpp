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

QFont FittingFont(QFont font, const QStringList& lines, int width) {
  for (int pixels = font.pixelSize(); pixels > 8; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    bool fits = true;
    for (const QString& line : lines) fits = fits && metrics.horizontalAdvance(line) <= width;
    if (fits) break;
  }
  return font;
}

QFont HeitiFont() {
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimHei")});
  font.setPixelSize(32);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(11);
  return font;
}

}  // namespace ui
