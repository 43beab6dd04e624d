#include "ui/qt/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace ui::qt {

// Read from raw RGBA rows: the window system is handed every size at once, and decoding the
// larger images, or any PNG, took a tenth of the start-up. Menus and launchers take the large
// sizes from the installed theme.
QIcon WindowIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    const QByteArray rows = QResource(QStringLiteral(":/icons/quenlor-%1.rgba").arg(size)).uncompressedData();
    if (rows.size() != qsizetype{size} * size * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(rows.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(image));  // copies the rows
  }
  return icon;
}

}  // namespace ui::qt
