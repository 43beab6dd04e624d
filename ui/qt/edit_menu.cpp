/*
 * Builds a popup menu from the entry table, pairing each entry's command with the callback the
 * calling control supplies. A command is enabled only where it has a callback and the control's
 * state lets it act. The callbacks are copied into the menu's connections, so the caller's
 * EditActions may go once the menu is built.
 */
#include "ui/qt/edit_menu.h"

#include <QKeySequence>
#include <QMenu>

#include "ui/qt/text_convert.h"

namespace ui::qt {

namespace {

QKeySequence SequenceOf(const form::ShownShortcut& shortcut) {
  using Key = form::ShownShortcut::Key;
  if (shortcut.key == Key::kNone) return {};
  Qt::KeyboardModifiers modifiers;
  if (shortcut.shift) modifiers |= Qt::ShiftModifier;
  if (shortcut.ctrl) modifiers |= Qt::ControlModifier;
  return QKeySequence(
      QKeyCombination(modifiers, shortcut.key == Key::kDelete ? Qt::Key_Delete : Qt::Key_Insert));
}

// Returns a reference into actions, so actions must outlive its use. Select-all leaves the switch
// and shares the final return, which gives every path a result.
const std::function<void()>& ActionOf(const EditActions& actions, form::EditCommand command) {
  switch (command) {
    case form::EditCommand::kUndo:
      return actions.undo;
    case form::EditCommand::kCut:
      return actions.cut;
    case form::EditCommand::kCopy:
      return actions.copy;
    case form::EditCommand::kPaste:
      return actions.paste;
    case form::EditCommand::kDelete:
      return actions.erase;
    case form::EditCommand::kSelectAll:
      break;
  }
  return actions.select_all;
}

}  // namespace

QMenu* CreateEditMenu(QWidget* parent, const form::EditState& state, const EditActions& actions) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const form::EditMenuEntry& entry : form::EditMenuEntries()) {
    if (entry.separator) {
      menu->addSeparator();
      continue;
    }
    QString label = ToQString(entry.label);
    // Shown as the menu's shortcut column only: a real shortcut on the menu would compete with
    // the box's own key handling.
    const QKeySequence shortcut = SequenceOf(entry.shortcut);
    // QMenu sets what follows a tab in its own column, so the keys line up on the right.
    if (!shortcut.isEmpty()) label += u'\t' + shortcut.toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(label);
    action->setObjectName(QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
    const std::function<void()>& run = ActionOf(actions, entry.command);
    action->setEnabled(run && form::CanAct(entry.command, state));
    // An empty callback is left unconnected, since calling an empty std::function throws. With the
    // menu as context, the connection ends with the menu.
    if (run) QObject::connect(action, &QAction::triggered, menu, run);
  }
  return menu;
}

}  // namespace ui::qt
