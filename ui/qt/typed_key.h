#pragma once

#include <QString>

#include "ui/form/typed_key.h"

class QKeyEvent;

namespace ui::qt {

// The press as the shared rules read it, with the toolkit's key code turned into a key and its
// label; text must hold event.text() while the result is used.
form::KeyEvent NeutralKeyEvent(const QKeyEvent& event, const QString& text);

// What the press means for an amount box (form::ClassifyKey).
form::TypedKey ClassifyKeyPress(const QKeyEvent& event);

}  // namespace ui::qt
