#include "ui/title.h"

namespace ui {

QString FileNameOf(const QString& path) {
  return path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

QString DefaultTitle(const QString& program_path) {
  QString name = FileNameOf(program_path);
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

}  // namespace ui
