#include "ui/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace ui {

namespace {

constexpr int kSystemLineHeight = 16;

}  // namespace

QFont SystemFont() {
  // WenQuanYi Zen Hei at the size with a 16-pixel line (13 pixels) keeps every row of the help
  // text on one line of the box and its columns within a few pixels of each other; DejaVu Sans
  // at that line height wraps the rows.
  QFont font;
  font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  // The largest size whose line is no taller than the original's.
  int pixels = 15;
  font.setPixelSize(pixels);
  while (pixels > 8 && QFontMetrics(font).height() > kSystemLineHeight) font.setPixelSize(--pixels);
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
