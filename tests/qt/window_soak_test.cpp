/*
 * Drives the real window with random typing, keys, pastes, menu commands, drops, clicks and
 * resizes, and after each action checks that the window still agrees with its sheet. The test's
 * loop calls Act, which logs the action and then performs it, lets Qt process what is pending, and
 * passes the time taken to Check. The first failure ends the run with the list of actions and the
 * seed. The random choices come from one generator, so adding, removing or reordering a draw
 * changes what an old seed replays. A watchdog thread in ActionLog ends the process when an action
 * does not return.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "box_watcher.h"
#include "shown_form.h"
#include "ui/form/window_description.h"
#include "ui/qt/amount_edit.h"
#include "ui/qt/help_memo.h"
#include "ui/qt/text_convert.h"

namespace {

using namespace std::chrono_literals;

// A freeze, not slowness: the slowest of 3,000 actions takes about 15 ms, and under 40 ms with
// three busy processes beside the soak on two cores.
constexpr qint64 kActionBoundMs = 500;
// Reaching this bound ends the loop without a failure, so a slow machine performs fewer actions.
constexpr qint64 kRunBoundMs = 60'000;
constexpr auto kHang = 10s;  // an action that has not returned by then never will
const QSize kStartSize(ui::form::MainWindow().client.width, ui::form::MainWindow().client.height);

// A seed that is unset or not a number gives a random one, joined from two draws of 32 bits.
std::uint64_t SoakSeed() {
  bool ok = false;
  const qulonglong seed = qEnvironmentVariable("QUENLOR_SOAK_SEED").toULongLong(&ok);
  if (ok) return seed;
  std::random_device device;
  return (std::uint64_t{device()} << 32) | device();
}

// Unset, unreadable, zero and negative counts fall back to 3000.
int SoakActions() {
  bool ok = false;
  const int count = qEnvironmentVariableIntValue("QUENLOR_SOAK_ACTIONS", &ok);
  return ok && count > 0 ? count : 3000;
}

// A text for a line of the action log: escaped, and cut after its first 40 code units.
std::string Quoted(const QString& text) {
  std::string out = "\"";
  // A text of 200 units shows its first 40 and ends in "... (200 units)".
  const qsizetype shown = std::min<qsizetype>(text.size(), 40);
  for (qsizetype i = 0; i < shown; ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\r' || c == u'\n') {
      out += c == u'\r' ? "\\r" : "\\n";
    } else if (c >= 0x20 && c < 0x7f) {
      if (c == u'"' || c == u'\\') out += '\\';
      out += static_cast<char>(c);
    } else {
      // Seven characters at most: the backslash, the u, four hex digits for a 16-bit unit, and the
      // terminator. A character outside the basic plane is written as its two surrogates.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  out += '"';
  if (text.size() > shown) out += "... (" + std::to_string(text.size()) + " units)";
  return out;
}

std::string NameOf(const QWidget* widget) {
  if (widget == nullptr) return "nothing";
  // The focus or a click may be on the help text's viewport, an inner widget; the log names the
  // memo that holds it.
  if (auto* memo = qobject_cast<const ui::qt::HelpMemo*>(widget->parentWidget())) return NameOf(memo);
  return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                        : widget->objectName().toStdString();
}

// The offscreen platform says so for every menu and box it cannot raise or let grab the keyboard,
// and the window for every refused drop: thousands of lines that would bury a failure.
QtMessageHandler g_forward = nullptr;
// Needs g_forward to hold the handler it replaced, which gets the messages not dropped here.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(u"This plugin does not support") || message.endsWith(u"No drag target set.")) return;
  g_forward(type, context, message);
}

// The actions so far, for the report of a failure. If an action never returns (a nested loop
// nobody ends, a busy loop), the process ends with the report, so that the soak stays bounded.
class ActionLog {
 public:
  explicit ActionLog(std::uint64_t seed) : seed_(seed), watchdog_([this] { Watch(); }) {}
  // The flag is set under the mutex so that the watchdog cannot miss it between testing it and
  // going to sleep. The join comes before the members the thread uses are destroyed.
  ~ActionLog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    watchdog_.join();
  }

  // Must come before the action itself: an action that hangs is then already the last line of the
  // report.
  void Begin(std::string action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
    started_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  // Stops the watchdog's clock, so the time spent in Check does not count as a hang.
  void End() {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  std::string Report() const {
    std::lock_guard lock(mutex_);
    return ReportLocked();
  }

 private:
  // The caller holds the mutex. Watch calls this one and not Report, which would lock the same
  // non-recursive mutex again and deadlock.
  std::string ReportLocked() const {
    // The count is that of the actions begun so far, so a failure in action 37 is replayed with 37
    // actions and ends on the failing one.
    std::string report = "seed " + std::to_string(seed_) +
                         "; replay with QUENLOR_SOAK_SEED=" + std::to_string(seed_) +
                         " QUENLOR_SOAK_ACTIONS=" + std::to_string(actions_.size()) + "\n";
    for (std::size_t i = 0; i < actions_.size(); ++i)
      report += std::to_string(i + 1) + ". " + actions_[i] + "\n";
    return report;
  }
  void Watch() {
    std::unique_lock lock(mutex_);
    // Wakes every 100 ms to look at the clock, and leaves at once when the destructor sets done_.
    while (!wake_.wait_for(lock, 100ms, [this] { return done_; })) {
      if (running_ && std::chrono::steady_clock::now() - started_ > kHang) {
        std::fprintf(stderr, "The last action has not returned after %lld s.\n%s",
                     static_cast<long long>(kHang.count()), ReportLocked().c_str());
        std::fflush(stderr);
        // The main thread is stuck inside the action, so nothing can be unwound; _Exit leaves
        // without running destructors or exit handlers, and the status 1 marks the run as failed.
        std::_Exit(1);
      }
    }
  }

  const std::uint64_t seed_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> actions_;
  // Has a meaning only while running_ is true.
  std::chrono::steady_clock::time_point started_;
  bool running_ = false;
  bool done_ = false;
  std::thread watchdog_;  // last: starts once the rest is built
};

// Repeats serve as weights: the digits come four times over and the full stop four times, a slash
// once.
constexpr char kTypedCharacters[] = "0123456789012345678901234567890123456789....--++,,eeEE  abcxyzQW/*#";

// Drawn with equal chance. Plain Backspace and Delete, and Tab, have branches of their own in Act.
const QKeyCombination kKeys[] = {
    Qt::Key_Return,
    Qt::Key_Enter,
    Qt::Key_Escape,
    Qt::Key_Insert,
    Qt::Key_Left,
    Qt::Key_Right,
    Qt::Key_Up,
    Qt::Key_Down,
    Qt::Key_Home,
    Qt::Key_End,
    Qt::Key_PageUp,
    Qt::Key_PageDown,
    Qt::Key_F2,
    Qt::ShiftModifier | Qt::Key_Left,
    Qt::ShiftModifier | Qt::Key_Right,
    Qt::ShiftModifier | Qt::Key_Home,
    Qt::ShiftModifier | Qt::Key_End,
    Qt::ShiftModifier | Qt::Key_Down,
    Qt::ControlModifier | Qt::Key_Left,
    Qt::ControlModifier | Qt::Key_Right,
    Qt::ControlModifier | Qt::Key_A,
    Qt::ControlModifier | Qt::Key_C,
    Qt::ControlModifier | Qt::Key_V,
    Qt::ControlModifier | Qt::Key_X,
    Qt::ControlModifier | Qt::Key_Z,
    Qt::ControlModifier | Qt::Key_Y,
    Qt::ControlModifier | Qt::Key_H,
    Qt::ControlModifier | Qt::Key_Backspace,
    Qt::ControlModifier | Qt::Key_Delete,
    Qt::ControlModifier | Qt::Key_Insert,
    Qt::ControlModifier | Qt::Key_Return,
    Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z,
    Qt::ShiftModifier | Qt::Key_Insert,
    Qt::ShiftModifier | Qt::Key_Delete,
    Qt::ShiftModifier | Qt::Key_Backspace,
    Qt::AltModifier | Qt::Key_1,
    Qt::AltModifier | Qt::Key_7,
    Qt::AltModifier | Qt::Key_Period,
};

// Thousands of random user actions on the real window; after each, every box shows its field.
class WindowSoak : public test::ShownForm {
 protected:
  void SetUp() override {
    // Installed before the window is shown, so that messages from showing it are filtered too.
    g_forward = qInstallMessageHandler(QuietHandler);
    test::ShownForm::SetUp();
  }
  void TearDown() override {
    // The handler and the clipboard belong to the whole process, so they are put back for the
    // tests that follow.
    qInstallMessageHandler(g_forward);
    form->resize(kStartSize);
    QApplication::clipboard()->clear();
  }

  // A number from 0 to bound - 1. The bound must not be 0, which would divide by zero.
  int Below(std::size_t bound) { return static_cast<int>(rng_() % bound); }
  bool OneIn(int n) { return Below(static_cast<std::size_t>(n)) == 0; }

  // Where each box and the help text's scrolled area show in the window: the area that is
  // inside it after a resize.
  std::vector<std::pair<QWidget*, QRect>> Targets() const {
    std::vector<std::pair<QWidget*, QRect>> targets;
    for (int field = 1; field <= calc::kFieldCount; ++field) targets.emplace_back(form->Edit(field), QRect());
    targets.emplace_back(form->Memo1()->viewport(), QRect());
    for (auto& [control, area] : targets)
      area = QRect(control->mapTo(form.get(), QPoint()), control->size()) & form->rect();
    // A control wholly outside a shrunken window has an empty area, and RandomPlace would then
    // call Below(0) for its width.
    std::erase_if(targets, [](const auto& target) { return target.second.isEmpty(); });
    return targets;
  }
  std::pair<QWidget*, QPoint> RandomPlace() {
    const auto targets = Targets();
    const auto& [control, area] = targets[static_cast<std::size_t>(Below(targets.size()))];
    // The point is in the window's coordinates and inside the visible part of the control: an area
    // 80 wide gives offsets 0 to 79.
    return {control, area.topLeft() + QPoint(Below(area.width()), Below(area.height()))};
  }
  static std::string At(QWidget* control, QPoint at) {
    return NameOf(control) + " at (" + std::to_string(at.x()) + "," + std::to_string(at.y()) + ")";
  }

  QString RandomText() {
    // Spaces, a CJK character, digits of other scripts, a minus sign, a combining mark, a
    // zero-width space, a byte order mark and a lone surrogate.
    static constexpr char16_t kOthers[] = {0x00A0, 0x4E2D, 0xFF11, 0x0661, 0x2212,
                                           0x0301, 0x200B, 0xFEFF, 0xD800};
    // Gives a string because some characters take two UTF-16 units. Of 100 draws about 55 are
    // digits, 35 come from the signs and letters of amounts and line breaks, 5 are surrogate pairs
    // and 5 are from kOthers.
    auto character = [&]() -> QString {
      const int pick = Below(100);
      if (pick < 55) return QChar(u'0' + Below(10));
      if (pick < 90) return QChar(u".-e E+,\r\nx"[Below(10)]);
      // The literal is two pairs, four units; starting at 0 or 2 takes one pair whole.
      if (pick < 95) return QString::fromUtf16(u"\U0001F600\U0001D7D9").mid(2 * Below(2), 2);
      return QChar(kOthers[Below(std::size(kOthers))]);
    };
    QString text;
    switch (Below(10)) {
      case 0:
        return text;
      case 1:  // a long run, sometimes one character over and over
        text.fill(OneIn(2) ? u'9' : u'1', 200 + Below(4800));
        // Up to three places are overwritten with one unit each, so a pair drawn here leaves its
        // high surrogate alone.
        for (int i = Below(4); i > 0; --i)
          text[Below(static_cast<std::size_t>(text.size()))] = character()[0];
        return text;
      case 2:
      case 3:
      case 4: {  // an amount, valid or nearly
        // The remainder is taken first, then shifted right by 0 to 39 bits, so the amounts spread
        // over many lengths: 999999999999 stays as it is with a shift of 0 and becomes 1 with 39.
        text = QString::number(rng_() % 1'000'000'000'000u >> Below(40));
        if (OneIn(2)) text += u'.' + QString::number(Below(100));
        if (OneIn(8)) text.prepend(u'-');
        // Exponents go up to 399, past the range of a double.
        if (OneIn(8)) text += QStringLiteral("e") + QString::number(Below(400));
        if (OneIn(6)) text += OneIn(2) ? QStringLiteral("\r\n") : QStringLiteral("\n7");
        return text;
      }
      default:
        // One time in five the length is drawn from 1 to 80, otherwise from 1 to 12. A pair as the
        // last character makes the text one unit longer than drawn.
        for (int length = 1 + Below(OneIn(5) ? 80 : 12); text.size() < length;) text += character();
        return text;
    }
  }

  // Opens the control's menu by a right click through the window and chooses the command with
  // the mouse or its mnemonic; a command that cannot act is left, and Escape closes the menu.
  std::string UseMenu(QPoint at, const char* name) {
    // The click goes to the window and not to the control, so Qt itself finds the widget under the
    // point, as with a real mouse.
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, at);
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                         static_cast<int>(kActionBoundMs)))
      return "no menu opened";
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) return std::string("the menu has no ") + name;
    // A menu left open would be reported by Check, so a disabled command still needs Escape. For
    // an enabled one the mnemonic of "&Paste" is Alt+P, and key() keeps the P, which is enough in
    // an open menu; the command's text must therefore have a mnemonic.
    if (!action->isEnabled())
      QTest::keyClick(menu, Qt::Key_Escape);
    else if (OneIn(2))
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    else
      QTest::keyClick(menu, QKeySequence::mnemonic(action->text())[0].key());
    return {};
  }

  // Sends the events of a drag straight to the window and expects each to be refused; an empty
  // result means they were.
  std::string Drop(QPoint at, const QString& text) {
    QMimeData data;
    data.setText(text);
    QWindow* window = form->windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    // The leave event ends the accepted drag, so that it does not reach into the next action.
    if (enter.isAccepted() || move.isAccepted()) {
      QDragLeaveEvent leave;
      QApplication::sendEvent(window, &leave);
      return "the drag was accepted";
    }
    // Sent even though the drag was refused, to check that the drop is refused on its own account.
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted() ? "the drop was accepted" : "";
  }

  // Falls back to the form when no widget has the focus, so that a key press has a receiver.
  QWidget* Focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : form.get(); }

  // Logs and performs one random action; gives what went wrong in it, or nothing.
  std::string Act() {
    // The weights add up to 91, so typing a character takes about a third of the actions and a
    // resize, the last kind, 3 in 91.
    std::discrete_distribution<int> kind({30, 18, 8, 10, 8, 4, 10, 3});
    switch (const int kind_drawn = kind(rng_)) {
      case 0: {
        // The last element of the array is the string's terminator, which must not be typed.
        const char typed = kTypedCharacters[Below(std::size(kTypedCharacters) - 1)];
        log_.Begin(std::string("type '") + typed + "' in " + NameOf(Focused()));
        QTest::keyClick(Focused(), typed);
        return {};
      }
      case 1:
      case 2: {
        const QKeyCombination pressed = kind_drawn == 1
                                            ? kKeys[Below(std::size(kKeys))]
                                            : QKeyCombination(OneIn(2) ? Qt::Key_Backspace : Qt::Key_Delete);
        log_.Begin("press " + QKeySequence(pressed).toString().toStdString() + " in " + NameOf(Focused()));
        QTest::keyClick(Focused(), pressed.key(), pressed.keyboardModifiers());
        return {};
      }
      case 3: {
        const QString text = RandomText();
        if (OneIn(2)) {
          log_.Begin("paste " + Quoted(text) + " with Shift+Ins in " + NameOf(Focused()));
          test::PasteWithShiftInsert(Focused(), text);
          return {};
        }
        // The clipboard is filled before the menu opens, so the menu's paste command meets this
        // text.
        QApplication::clipboard()->setText(text);
        const auto [control, at] = RandomPlace();
        log_.Begin("paste " + Quoted(text) + " through the menu of " + At(control, at));
        return UseMenu(at, "edit-paste");
      }
      case 4: {
        static const char* const kCommands[] = {"edit-undo", "edit-cut", "edit-copy", "edit-delete",
                                                "select-all"};
        const char* command = kCommands[Below(std::size(kCommands))];
        const auto [control, at] = RandomPlace();
        log_.Begin(std::string("menu ") + command + " on " + At(control, at));
        return UseMenu(at, command);
      }
      case 5: {
        const QString text = RandomText();
        const auto [control, at] = RandomPlace();
        log_.Begin("drop " + Quoted(text) + " on " + At(control, at));
        return Drop(at, text);
      }
      case 6: {
        if (OneIn(2)) {
          const bool back = OneIn(3);
          log_.Begin(std::string(back ? "Shift+Tab" : "Tab") + " in " + NameOf(Focused()));
          QTest::keyClick(Focused(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
          return {};
        }
        const auto [control, at] = RandomPlace();
        const Qt::KeyboardModifiers modifiers = OneIn(5) ? Qt::ShiftModifier : Qt::NoModifier;
        if (OneIn(5)) {
          log_.Begin("double-click " + At(control, at));
          QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, modifiers, at);
        } else {
          log_.Begin(std::string(modifiers ? "Shift+click " : "click ") + At(control, at));
          QTest::mouseClick(form->windowHandle(), Qt::LeftButton, modifiers, at);
        }
        return {};
      }
      default: {
        // Otherwise a width from 300 to 1200 and a height from 200 to 900, small enough at times
        // to push controls out of view.
        const QSize size = OneIn(3) ? kStartSize : QSize(300 + Below(901), 200 + Below(701));
        log_.Begin("resize to " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
        form->resize(size);
        return {};
      }
    }
  }

  // What is wrong with the window after an action, or nothing.
  std::string Check(std::size_t boxes_before, qint64 took_ms) const {
    for (int field = 1; field <= calc::kFieldCount; ++field) {
      const QString shown = form->Edit(field)->text(), held = ui::qt::ToQString(form->Sheet().Text(field));
      if (shown != held)
        return "Edit" + std::to_string(field) + " shows " + Quoted(shown) + ", its field holds " +
               Quoted(held);
    }
    // One action may raise one error box; a second one is a failure. The texts listed are those
    // added since the action began.
    if (const std::size_t raised = boxes.seen().size() - boxes_before; raised > 1) {
      std::string texts;
      for (std::size_t i = boxes_before; i < boxes.seen().size(); ++i)
        texts += " " + Quoted(boxes.seen()[i].text);
      return std::to_string(raised) + " error boxes:" + texts;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) return NameOf(modal) + " is left open";
    if (QWidget* popup = QApplication::activePopupWidget()) return NameOf(popup) + " is left open";
    if (took_ms > kActionBoundMs) return "the action took " + std::to_string(took_ms) + " ms";
    QWidget* focus = QApplication::focusWidget();
    // With no focus at all, isAncestorOf gives false for the null pointer and the report says
    // "nothing".
    if (focus != form.get() && !form->isAncestorOf(focus)) return "the focus is on " + NameOf(focus);
    if (form->Memo1()->toPlainText() != help_) return "the help text changed";
    return {};
  }

  // Declared before rng_ and log_, which are initialized from it in this order. A seed replays the
  // same actions with the same build: the standard leaves the results of discrete_distribution to
  // the library, and the order in which arguments are evaluated to the compiler.
  const std::uint64_t seed_ = SoakSeed();
  std::mt19937_64 rng_{seed_};
  ActionLog log_{seed_};
  test::BoxWatcher boxes;
  QString help_;
};

TEST_F(WindowSoak, EveryBoxKeepsShowingItsFieldThroughRandomUse) {
  const int actions = SoakActions();
  std::printf("Window soak: seed %llu, up to %d actions\n", static_cast<unsigned long long>(seed_), actions);
  std::fflush(stdout);
  // Taken before the first action, as the text Check compares with.
  help_ = form->Memo1()->toPlainText();
  QElapsedTimer run;
  run.start();
  int done = 0;
  qint64 slowest_ms = 0;
  for (; done < actions && run.elapsed() < kRunBoundMs; ++done) {
    const std::size_t boxes_before = boxes.seen().size();
    QElapsedTimer action;
    action.start();
    std::string failure = Act();
    // Runs inside the timed and watched span, so work that the action only posted counts towards
    // its time and a hang in it is caught.
    QCoreApplication::processEvents();
    const qint64 took_ms = action.elapsed();
    slowest_ms = std::max(slowest_ms, took_ms);
    log_.End();
    // What Act itself reports comes first; the window is checked only when the action went
    // through.
    if (failure.empty()) failure = Check(boxes_before, took_ms);
    if (!failure.empty()) {
      ADD_FAILURE() << "After action " << done + 1 << ": " << failure << "\n" << log_.Report();
      // Stops at the first failure, since later actions would start from a window already in a
      // wrong state.
      return;
    }
  }
  std::printf("Window soak: %d actions, %zu error boxes, %lld ms, the slowest action %lld ms\n", done,
              boxes.seen().size(), static_cast<long long>(run.elapsed()), static_cast<long long>(slowest_ms));
}

}  // namespace
