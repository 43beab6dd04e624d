#include "ui/qt/toolkit_start.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/form/title.h"
#include "ui/qt/text_convert.h"

namespace ui::qt {

namespace {

// A message handler is a plain function, so what it reports from lives here; only the thread
// that builds the application object writes it, before any other thread exists.
struct StartFailure {
  QString program_name;
  QString first_warning;  // the window system's own reason comes as a warning before the fatal message
};
StartFailure g_start_failure;

void ReportStartFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_start_failure.first_warning.isEmpty()) g_start_failure.first_warning = message;
    return;
  }
  const QString reason =
      g_start_failure.first_warning.isEmpty() ? message.section(u'\n', 0, 0) : g_start_failure.first_warning;
  std::fprintf(stderr, "%s: cannot open the window: %s\n", qPrintable(g_start_failure.program_name),
               qPrintable(reason));
  std::_Exit(2);
}

}  // namespace

ToolkitStart::ToolkitStart(const char* program_path) {
  const std::size_t length = std::strlen(program_path);
  name_ = std::make_unique<char[]>(length + 1);
  std::memcpy(name_.get(), program_path, length + 1);
  values_[0] = name_.get();
  values_[1] = nullptr;
  const QString path = QString::fromLocal8Bit(program_path);
  g_start_failure = {ToQString(form::FileNameOf(ViewOf(path))), {}};
  qInstallMessageHandler(ReportStartFailure);
}

void ToolkitStart::Release() {
  const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  if (previous != ReportStartFailure) qInstallMessageHandler(previous);
}

}  // namespace ui::qt
