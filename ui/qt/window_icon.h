#pragma once

#include <QIcon>

namespace ui::qt {

// The application icon in the sizes a title bar, a taskbar and a window switcher draw (16 to
// 64 pixels), the same pixels as the installed theme's images of those sizes.
QIcon WindowIcon();

}  // namespace ui::qt
