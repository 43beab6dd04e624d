#include "ui/qt/window_icon.h"

#include <QDirIterator>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QResource>

namespace ui::qt {

// Read from raw RGBA rows: the window system is handed every size at once, and decoding the
// larger images, or any PNG, took a tenth of the start-up. Menus and launchers take the large
// sizes from the installed theme. Every size stored is used, each named quenlor-SIZE.rgba.
QIcon WindowIcon() {
  static const QRegularExpression kName(QStringLiteral("^quenlor-([0-9]+)\\.rgba$"));
  QIcon icon;
  for (QDirIterator stored(QStringLiteral(":/icons")); stored.hasNext();) {
    stored.next();
    const QRegularExpressionMatch name = kName.match(stored.fileName());
    if (!name.hasMatch()) continue;
    const int size = name.captured(1).toInt();
    const QByteArray rows = QResource(stored.filePath()).uncompressedData();
    if (rows.size() != qsizetype{size} * size * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(rows.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(image));  // copies the rows
  }
  return icon;
}

}  // namespace ui::qt
