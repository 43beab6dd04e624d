#include "ui/edit_menu.h"

#include <QKeySequence>
#include <QMenu>

namespace ui {

namespace {

void AddCommand(QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                const EditCommands::Command& command) {
  QString label = text;
  // Shown as the menu's shortcut column only: a real shortcut on the menu would compete with
  // the box's own key handling.
  if (!shortcut.isEmpty()) label += u'\t' + shortcut.toString(QKeySequence::NativeText);
  QAction* action = menu->addAction(label);
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(command.run && command.can_act);
  if (command.run) QObject::connect(action, &QAction::triggered, menu, command.run);
}

}  // namespace

QMenu* CreateEditMenu(QWidget* parent, const EditCommands& commands) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AddCommand(menu, "edit-undo", QMenu::tr("&Undo"), {}, commands.undo);
  menu->addSeparator();
  AddCommand(menu, "edit-cut", QMenu::tr("Cu&t"), QKeySequence(Qt::ShiftModifier | Qt::Key_Delete),
             commands.cut);
  AddCommand(menu, "edit-copy", QMenu::tr("&Copy"), QKeySequence(Qt::ControlModifier | Qt::Key_Insert),
             commands.copy);
  AddCommand(menu, "edit-paste", QMenu::tr("&Paste"), QKeySequence(Qt::ShiftModifier | Qt::Key_Insert),
             commands.paste);
  AddCommand(menu, "edit-delete", QMenu::tr("&Delete"), QKeySequence(Qt::Key_Delete), commands.erase);
  menu->addSeparator();
  AddCommand(menu, "select-all", QMenu::tr("Select &All"), {}, commands.select_all);
  return menu;
}

}  // namespace ui
