/*
 * Replaces the painter's mapping with one whose origin and unit fall on device pixels, runs the
 * caller's drawing in it, then restores the painter.
 */
#include "ui/qt/device_pixels.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui::qt {

void DrawOnDevicePixels(QPainter& painter, const QWidget& widget, Unit unit,
                        const std::function<void(QSize units)>& draw) {
  const QTransform device = painter.deviceTransform();
  const qreal scale = device.m11();
  // The toolkit rounds each edge of the widget to the nearest device pixel.
  const QPoint top_left(qRound(device.dx()), qRound(device.dy()));
  // Both edges are rounded, not the size: from 0.5 to 10.4 the edges are 1 and 10, so 9 pixels.
  const QPoint bottom_right(qRound(device.dx() + widget.width() * scale),
                            qRound(device.dy() + widget.height() * scale));
  // The small addend keeps a scale stored as 1.9999999 from flooring to 1; 1.75 still gives 1.
  const int pixels = unit == Unit::kDevicePixel ? 1 : std::max(1, static_cast<int>(std::floor(scale + 1e-6)));
  painter.save();
  painter.setWorldTransform(QTransform::fromScale(pixels, pixels) *
                            QTransform::fromTranslate(top_left.x(), top_left.y()) * device.inverted());
  painter.setRenderHint(QPainter::Antialiasing, false);
  draw(QSize((bottom_right.x() - top_left.x()) / pixels, (bottom_right.y() - top_left.y()) / pixels));
  painter.restore();
}

}  // namespace ui::qt
