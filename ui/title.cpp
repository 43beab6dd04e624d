/*
 * Turns a program path into a title: "/bin/ABC.x.exe" becomes "Abc".
 */
#include "ui/title.h"

namespace ui {

QString DefaultTitle(const QString& program_path) {
  // Without a separator both searches give -1, so mid(0) keeps everything.
  const qsizetype separator = std::max(program_path.lastIndexOf(u'\\'), program_path.lastIndexOf(u'/'));
  QString name = program_path.mid(separator + 1);
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

}  // namespace ui
