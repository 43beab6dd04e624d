/*
 * Checks what the user sees when an edit or an event handler fails: one message box with the right
 * text, after which the program goes on, or exits with code 1 if the window could not be built. A
 * BoxWatcher is set up before each failing action, because the box is modal and something has to
 * dismiss it while the action is still under way. Its callback looks at the open box; the checks
 * on the recorded boxes follow once the action has returned.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "box_watcher.h"
#include "shown_form.h"
#include "ui/form/edit_rules.h"
#include "ui/qt/amount_edit.h"
#include "ui/qt/program_start.h"

namespace {

using test::App;
using ErrorReport = test::ShownForm;

TEST_F(ErrorReport, ShowsTheMessageBlocksTheWindowAndGivesTheFocusBack) {
  ui::qt::AmountEdit* field5 = form->Edit(5);
  QTest::mouseClick(field5, Qt::LeftButton, {}, field5->rect().center());
  QString typed_while_up;
  test::BoxWatcher boxes([&](QMessageBox* box) {
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(Qt::ApplicationModal, box->windowModality());
    // Real input to the window is refused while the box is up.
    QTest::keyClick(form->windowHandle(), Qt::Key_7);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, form->Edit(8)->geometry().center());
    // Delete has emptied the field by now, so an empty text here shows that the 7 did not arrive.
    typed_while_up = field5->text();
  });
  field5->selectAll();
  QTest::keyClick(field5, Qt::Key_Delete);

  // Nothing waits between the key press and this check, so the box must have opened and been
  // dismissed within the press itself.
  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(App()->Title(), boxes.seen()[0].title);
  EXPECT_EQ(QStringLiteral("'' is not a valid floating point value."), boxes.seen()[0].text);
  EXPECT_EQ(QMessageBox::Critical, boxes.seen()[0].icon);
  EXPECT_EQ(1, boxes.seen()[0].buttons);
  EXPECT_EQ(QString(), typed_while_up);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(field5, QApplication::focusWidget());
  EXPECT_EQ(QStringLiteral("42000.00"), form->Edit(7)->text());
  EXPECT_EQ(QStringLiteral("42000.00"), form->Edit(9)->text());

  // A later edit recovers without a report.
  QTest::keyClick(field5, Qt::Key_3);
  EXPECT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("3.00"), form->Edit(7)->text());
  EXPECT_EQ(QStringLiteral("3.00"), form->Edit(9)->text());
}

TEST_F(ErrorReport, CtrlCCopiesTheBoxAsAWindowsMessageBoxDoes) {
  QApplication::clipboard()->setText(QStringLiteral("before"));
  test::BoxWatcher boxes([](QMessageBox* box) {
    // As a real press comes: to the focused button, which passes it on to the box. The box
    // takes the focus as it is shown, which a loaded machine may not have done yet.
    EXPECT_TRUE(QTest::qWaitFor([box] {
      const QWidget* focused = QApplication::focusWidget();
      return focused != nullptr && box->isAncestorOf(focused);
    }));
    // The watcher clicks OK only after this callback returns, so the copy is made while the box is
    // still open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  });
  test::PasteOverAll(form->Edit(1), QStringLiteral("abc"));
  ASSERT_EQ(1u, boxes.seen().size());
  const QString rule = QStringLiteral("---------------------------\n");
  // The comparison is exact, down to the three spaces after OK and the line break after the last
  // rule.
  EXPECT_EQ(
      (rule + App()->Title() + u'\n' + rule + QStringLiteral("'abc' is not a valid floating point value.\n") +
       rule + QStringLiteral("OK   \n") + rule)
          .toStdString(),
      QApplication::clipboard()->text().toStdString());
  QApplication::clipboard()->clear();
}

TEST_F(ErrorReport, OverflowGetsAPointAppended) {
  test::BoxWatcher boxes;
  // This is 10^400, well formed as a number but beyond a double's largest value of about 1.8 *
  // 10^308, so the report is an overflow and not an invalid value.
  test::PasteOverAll(form->Edit(1), QStringLiteral("1") + QString(400, u'0'));
  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("Floating point overflow."), boxes.seen()[0].text);
  EXPECT_EQ(QStringLiteral("0.00"), form->Edit(3)->text());
}

TEST_F(ErrorReport, AHugePasteGivesOneShortenedReportThatShowsWhole) {
  // Measured while the box is up, since the box is closed by the time the checks below run.
  QRect text_needs, label_has, box_place;
  test::BoxWatcher boxes([&](QMessageBox* box) {
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A failed ASSERT leaves only this lambda; the test goes on with empty rectangles, but is
    // already marked as failed.
    ASSERT_NE(nullptr, label);
    // Lays the text out again at the label's width, with a height far beyond need, so the result
    // is the room the wrapped text really takes.
    text_needs = QFontMetrics(label->font())
                     .boundingRect(QRect(0, 0, label->width(), 100'000), Qt::TextWordWrap, label->text());
    label_has = label->contentsRect();
    box_place = box->frameGeometry();
  });
  test::PasteOverAll(form->Edit(2), QString(10'000'000, u'1'));
  ASSERT_EQ(1u, boxes.seen().size());
  const QString& text = boxes.seen()[0].text;
  EXPECT_LT(text.size(), 600);
  EXPECT_TRUE(text.startsWith(QStringLiteral("'1111")));
  EXPECT_TRUE(text.contains(QChar(0x2026)));
  EXPECT_TRUE(text.endsWith(QStringLiteral("' is not a valid floating point value.")));
  // Ten million digits were pasted; the field keeps kMaxTextLength of them, while the report is
  // shortened separately to under 600 characters.
  EXPECT_EQ(ui::form::kMaxTextLength, form->Edit(2)->text().size());
  // The beginning, the "…" and the end all fit in the box, and the box on the screen.
  EXPECT_LE(text_needs.width(), label_has.width());
  EXPECT_LE(text_needs.height(), label_has.height());
  EXPECT_TRUE(form->screen()->availableGeometry().contains(box_place));
  QApplication::clipboard()->clear();
}

TEST_F(ErrorReport, PastedMarkupIsShownAsText) {
  test::BoxWatcher boxes;
  test::PasteOverAll(form->Edit(1), QStringLiteral("<b>1</b>"));
  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("'<b>1</b>' is not a valid floating point value."), boxes.seen()[0].text);
  EXPECT_EQ(QStringLiteral("0.00"), form->Edit(3)->text());
  QApplication::clipboard()->clear();
}

// An object whose handling of an event fails: the error escapes to the event's boundary.
class Failing : public QObject {
 public:
  int handled = 0;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    // Counted before the throw, so that a delivery that fails is still seen.
    ++handled;
    throw std::runtime_error("handler failed");
  }
};

TEST(EventBoundary, ReportsAnErrorThatEscapesAHandlerAndGoesOn) {
  test::BoxWatcher boxes;
  Failing failing;
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  // The second event shows that the loop survived the first error. Both wait in the queue until
  // qWaitFor runs the event loop, and Qt deletes them.
  QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.seen().size() >= 2; }));
  EXPECT_EQ(2, failing.handled);
  ASSERT_EQ(2u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("handler failed."), boxes.seen()[0].text);
  EXPECT_EQ(App()->Title(), boxes.seen()[0].title);
}

// The type's name is part of the test: the fatal error box is expected to show it beside the
// message.
struct EOutOfResources : std::runtime_error {
  EOutOfResources() : std::runtime_error("Out of system resources") {}
};

TEST(FatalError, AFailureWhileBuildingTheWindowEndsTheProgramWithCode1) {
  test::BoxWatcher boxes;
  // The factory throws before there is any window, so RunApplication has to turn the exception
  // into a box and a return value, and leave MainForm null.
  const int exit_code =
      ui::qt::RunApplication(*App(), []() -> std::unique_ptr<QWidget> { throw EOutOfResources(); });
  EXPECT_EQ(1, exit_code);
  EXPECT_EQ(nullptr, App()->MainForm());
  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("Application Error"), boxes.seen()[0].title);
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("EOutOfResources")))
      << boxes.seen()[0].text.toStdString();
  EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Out of system resources.")))
      << boxes.seen()[0].text.toStdString();
  EXPECT_EQ(QMessageBox::Critical, boxes.seen()[0].icon);
}

TEST(Shell, TitleComesFromTheProgramFile) {
  // The program file is error_report_test: cut at no ".", and the first character keeps its case.
  EXPECT_EQ("error_report_test", App()->Title().toStdString());
  // Qt was handed the program's name only.
  EXPECT_EQ(1, QCoreApplication::arguments().size());
}

}  // namespace
