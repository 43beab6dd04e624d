#pragma once

#include <QSize>
#include <functional>

class QPainter;
class QWidget;

namespace ui::qt {

// Lines that must be drawn whole at any scale. At a fractional scale (1.25, 1.5, 1.75) a widget's
// origin falls between device pixels, while the toolkit clips the widget to the device pixels its
// rounded rectangle covers: a line drawn one logical pixel wide at the widget's edge then lands
// half outside the clip and vanishes, or covers two pixels on one side and one on the other.
//
// Draws with the painter mapped so that (0, 0) to size is exactly the widget's rounded device
// rectangle, whose size in units draw is given. A unit is one device pixel, or with kScaled as
// many as the scale's whole part (two at a scale of 2): lines filled one unit wide are then as
// wide as the toolkit draws them at that scale. A stroke is centred on its line, and is whole at
// the edge only where a unit is one device pixel.
enum class Unit { kDevicePixel, kScaled };
void DrawOnDevicePixels(QPainter& painter, const QWidget& widget, Unit unit,
                        const std::function<void(QSize units)>& draw);

}  // namespace ui::qt
