/*
 * Builds the Qt application object, shows the main window and turns escaped errors into modal
 * boxes. The ProgramArguments base installs a message handler before the QApplication base
 * connects to the window system, and the Application constructor removes it again, so the two
 * globals matter just for that stretch. RunApplication then has the factory build the window and
 * starts the loop. Exceptions thrown while an event is handled reach HandleException through
 * notify, while the main form reports its calculation errors through a callback to ShowException;
 * both end in MessageBox.
 */
#include "ui/application.h"

#include <cxxabi.h>

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QResource>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "calc/errors.h"
#include "ui/destroyed_window_watch.h"
#include "ui/error_text.h"
#include "ui/fonts.h"
#include "ui/main_form.h"
#include "ui/start_request.h"
#include "ui/text_convert.h"
#include "ui/title.h"

namespace ui {

namespace {

constexpr int kIconMask = 0xF0;
constexpr int kIconError = 16;
constexpr int kIconWarning = 48;
constexpr int kIconInformation = 64;
constexpr int kIdOk = 1;

// While the application object is being built, the window system's failure to start is a
// fatal message of the toolkit; it becomes one line and exit code 2 instead of an abort.
QString g_program_name;
QString g_startup_warning;

// Messages below fatal are held back, and the first is kept because it tends to name the cause;
// the fatal text serves when nothing came before it.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_startup_warning.isEmpty()) g_startup_warning = message;
    return;
  }
  const QString reason = g_startup_warning.isEmpty() ? message.section(u'\n', 0, 0) : g_startup_warning;
  std::fprintf(stderr, "%s: cannot open the window: %s\n", qPrintable(g_program_name), qPrintable(reason));
  // Returning would let Qt abort, and a normal exit would run static destructors beside a
  // half-built QApplication.
  std::_Exit(2);
}

// The class name and the message of an error, for the error boxes.
struct ErrorDescription {
  QString class_name;
  QString message;
};

QString MessageOf(const std::exception& error) {
  const auto* calc_error = dynamic_cast<const calc::CalcError*>(&error);
  return calc_error != nullptr ? ToQString(calc_error->Message()) : QString::fromUtf8(error.what());
}

// Rethrowing is how the type behind the pointer is recovered, so error must not be null. CalcError
// is itself a std::exception and has to be caught first to keep its own class name.
ErrorDescription Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const calc::CalcError& e) {
    return {QString::fromLatin1(e.ClassName()), MessageOf(e)};
  } catch (const std::exception& e) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free; on failure status is not 0 and
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    QString class_name = QString::fromLatin1(status == 0 ? name.get() : typeid(e).name());
    // "std::runtime_error" becomes "runtime_error".
    class_name = class_name.section(QStringLiteral("::"), -1);
    return {class_name, MessageOf(e)};
  } catch (...) {
    return {QStringLiteral("Exception"), QStringLiteral("Unknown error")};
  }
}

// The sizes a title bar, a taskbar and a window switcher draw, read from raw RGBA rows: the
// window system is handed every size at once, and decoding the larger images, or any PNG,
// took a tenth of the start-up. Menus and launchers take the icon from the installed theme.
QIcon WindowIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) {
    const QByteArray rows = QResource(QStringLiteral(":/icons/quenlor-%1.rgba").arg(size)).uncompressedData();
    // Size 16 needs 16 * 16 * 4 = 1024 bytes. A missing resource yields no bytes, so that size is
    // left out and the others still load.
    if (rows.size() != qsizetype{size} * size * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(rows.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(image));  // copies the rows
  }
  return icon;
}

}  // namespace

namespace detail {

ProgramArguments::ProgramArguments(const char* program_name) {
  const std::size_t length = std::strlen(program_name);
  // Qt takes a writable char* and keeps referring to it, so the name is copied, with its
  // terminator, into memory this object owns.
  name = std::make_unique<char[]>(length + 1);
  std::memcpy(name.get(), program_name, length + 1);
  values[0] = name.get();
  values[1] = nullptr;
  g_program_name = FileNameOf(QString::fromLocal8Bit(program_name));
  qInstallMessageHandler(StartupMessageHandler);
}

}  // namespace detail

Application::Application(const char* program_name)
    : detail::ProgramArguments(program_name), QApplication(count, values) {
  qInstallMessageHandler(nullptr);
  setWindowIcon(WindowIcon());
  setFont(ToolkitFont(font()));
}

Application::~Application() {
  // The watch was given a pointer to the form, so it goes first. Both go here, while the
  // QApplication base that widgets depend on still exists.
  destroyed_watch_.reset();
  main_form_.reset();
}

void Application::CreateForm(const FormFactory& factory) {
  main_form_.reset();
  try {
    main_form_ = factory();
  } catch (...) {
    main_form_.reset();
    throw;
  }
}

void Application::Run() {
  if (QWidget* form = MainForm()) {
    switch (StartStateFor(ReadShowCommand())) {
      case StartState::kMaximized:
        form->showMaximized();
        form->activateWindow();
        break;
      case StartState::kMinimized:
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->showMinimized();
        break;
      case StartState::kNormal:
        form->show();
        // Without a window manager nothing activates the window, and typed keys would go
        // nowhere.
        form->activateWindow();
        break;
    }
    // The watch is used on X11 alone. Qt does not own a native event filter, so destroyed_watch_
    // keeps it alive.
    if (platformName() == QStringLiteral("xcb")) {
      destroyed_watch_ = std::make_unique<DestroyedWindowWatch>(form);
      installNativeEventFilter(destroyed_watch_.get());
    }
  }
  exec();
}

void Application::HandleException(QObject* /*sender*/, std::exception_ptr error) {
  // A widget holding the mouse grab would go on receiving the clicks meant for the box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  MessageBox(ErrorBoxText(ShortenForDisplay(Describe(error).message)), Title(), kIconError);
}

void Application::ShowException(const std::exception& error) {
  MessageBox(ErrorBoxText(ShortenForDisplay(MessageOf(error))), Title(), kIconError);
}

int Application::MessageBox(const QString& text, const QString& caption, int flags) {
  // With no active window the main form owns the box; before there is a form, the box has no
  // owner.
  QPointer<QWidget> owner = activeWindow() != nullptr ? activeWindow() : MainForm();
  QPointer<QWidget> focus = owner != nullptr ? owner->focusWidget() : nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Only bits 4 to 7 choose the icon: 48 & 0xF0 is 48, a warning, while 0 or an unlisted value
  // such as 32 shows none.
  switch (flags & kIconMask) {
    case kIconError:
      icon = QMessageBox::Critical;
      break;
    case kIconWarning:
      icon = QMessageBox::Warning;
      break;
    case kIconInformation:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // a pasted "<b>" is text, not markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (owner != nullptr) {
    owner->activateWindow();
    // The focus goes back only to a widget that still sits in the owner's window.
    if (focus != nullptr && focus->window() == owner) focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  return kIdOk;
}

QString Application::Title() const { return DefaultTitle(applicationFilePath()); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // Qt's event loop does not support exceptions passing through it, so they stop here; true
    // marks the event as handled and the loop goes on.
    HandleException(receiver, std::current_exception());
    return true;
  }
}

int RunApplication(Application& application, const Application::FormFactory& factory) {
  application.Initialize();
  application.SetMainFormOnTaskBar(true);
  try {
    application.CreateForm(factory);
  } catch (...) {
    const ErrorDescription description = Describe(std::current_exception());
    // The three values go in through one arg call, so a "%1" inside the message is not replaced in
    // turn. A std::runtime_error reads "Exception runtime_error in module", then the program's
    // file name.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                    QStringLiteral("Exception %1 in module %2.\n%3")
                        .arg(description.class_name, QFileInfo(Application::applicationFilePath()).fileName(),
                             ErrorBoxText(ShortenForDisplay(description.message))),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
  }
  application.Run();
  return 0;
}

Application::FormFactory MainFormFactory(Application& application) {
  // Both lambdas hold a reference, so the application must outlive the factory and the form made
  // by it; ~Application destroys the form it owns first.
  return [&application] {
    return std::make_unique<TForm1>(
        [&application](const calc::CalcError& error) { application.ShowException(error); });
  };
}

// Reads only the environment, so it can run before an Application exists. One non-empty variable
// is enough: QT_QPA_PLATFORM=offscreen passes without a display. An empty value counts as unset.
bool DisplayIsAvailable(const char* program_name) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (!set(platform) && !set(display) && !set(wayland)) {
    std::fprintf(stderr, "%s: no display to show the window on (DISPLAY is not set)\n",
                 qPrintable(FileNameOf(QString::fromLocal8Bit(program_name))));
    return false;
  }
#else
  (void)program_name;
#endif
  return true;
}

}  // namespace ui
