/*
 * Drives the tax form's window through Qt's simulated input and compares what its boxes then show.
 * Each test starts from a fresh fixture: field 5 holds 42000.00, fields 7 and 9 follow from it,
 * the others stand at 0.00, and Edit1 has the focus with its text selected. Keys, clicks, pastes
 * and drops go into one box, and the effect is read back from the texts of others, so the key
 * filter and the recalculation are tested together. Focus and selection carry over from step to
 * step within a test, so the order of the key presses matters: a key typed over a selection
 * replaces it, while one typed at the caret inserts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "box_watcher.h"
#include "shown_form.h"
#include "ui/amount_edit.h"
#include "ui/help_memo.h"
#include "ui/help_text.h"
#include "ui/text_convert.h"

namespace {

using test::App;

// Every error box the window raises is recorded and dismissed.
class Window : public test::ShownForm {
 protected:
  // The clipboard belongs to the application and not to the form, so text left by one test would
  // otherwise still be there for the next one's paste or copy.
  void TearDown() override { QApplication::clipboard()->clear(); }

  // Fields are numbered from 1 to 9, as in the captions, not from 0.
  ui::AmountEdit* Edit(int field) const { return form->Edit(field); }
  QString Text(int field) const { return Edit(field)->text(); }
  void Type(QWidget* widget, const char* keys) { QTest::keyClicks(widget, QString::fromLatin1(keys)); }

  // GoogleTest builds a new fixture for every test, so seen() holds just the boxes raised during
  // the current one.
  test::BoxWatcher boxes;
};

TEST_F(Window, MatchesItsDescription) {
  EXPECT_EQ(QStringLiteral("Form1"), form->objectName());
  EXPECT_STREQ("ui::TForm1", form->metaObject()->className());
  EXPECT_EQ(QStringLiteral("Quenlor"), form->windowTitle());
  EXPECT_EQ(QSize(659, 346), form->size());
  EXPECT_EQ(nullptr, form->layout());

  struct Box {
    QRect place;
    const char* text;
    const char* caption;
  };
  // Row i describes field i + 1. The starting texts agree with each other: 0.00 + 42000.00 + 0.00
  // from fields 4 to 6 gives field 7, and adding field 8 gives field 9.
  const Box boxes_described[] = {
      {{124, 44, 105, 24}, "0.00", "1.已纳税款："},      {{124, 74, 105, 24}, "0.00", "2.应补税款："},
      {{124, 104, 105, 22}, "0.00", "3.应纳税款："},     {{124, 134, 105, 22}, "0.00", "4.应税所得："},
      {{124, 164, 105, 24}, "42000.00", "5.税前扣除："}, {{124, 194, 105, 24}, "0.00", "6.其它扣除："},
      {{124, 224, 105, 22}, "42000.00", "7.含税收入："}, {{124, 252, 105, 24}, "0.00", "8.免税收入："},
      {{124, 282, 105, 22}, "42000.00", "9.收入合计："},
  };
  for (int field = 1; field <= 9; ++field) {
    const Box& box = boxes_described[field - 1];
    // The box is looked up by object name and compared with the form's own accessor, so a wrong
    // name and a wrong index both show. The assertion stops the test before a null pointer is
    // used.
    auto* edit = form->findChild<ui::AmountEdit*>(QStringLiteral("Edit%1").arg(field));
    ASSERT_EQ(Edit(field), edit) << field;
    EXPECT_EQ(box.place, edit->geometry()) << field;
    EXPECT_EQ(QString::fromLatin1(box.text), edit->text()) << field;
    EXPECT_EQ(QString::fromUtf8(box.caption), edit->accessibleName()) << field;
    // alignment() also carries the vertical flags, so they are masked off before the comparison.
    EXPECT_EQ(Qt::AlignRight, edit->alignment() & Qt::AlignHorizontal_Mask) << field;
  }

  // Captions stand at x 32 and size themselves to their text; field 7's is Label8.
  const std::pair<int, int> caption_tops[] = {{1, 48},  {2, 78},  {3, 107}, {4, 137}, {5, 168},
                                              {6, 198}, {8, 227}, {9, 256}, {10, 285}};
  // Label numbers and field numbers part at 7, because Label7 is the heading above the help text:
  // up to 6 they agree, and from Label8 on the label belongs to the field one lower.
  for (const auto& [number, top] : caption_tops) {
    QLabel* label = form->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
    ASSERT_EQ(form->Label(number), label) << number;
    EXPECT_EQ(QPoint(32, top), label->pos()) << number;
    EXPECT_EQ(label->sizeHint(), label->size()) << number;
    EXPECT_EQ(Qt::NoFocus, label->focusPolicy()) << number;
    EXPECT_FALSE(label->autoFillBackground());
  }
  EXPECT_EQ(QString::fromUtf8("7.含税收入："), form->Label(8)->text());
  EXPECT_EQ(form->Edit(7), form->Label(8)->buddy());
  QLabel* title = form->Label(7);
  EXPECT_EQ(QStringLiteral("Label7"), title->objectName());
  EXPECT_EQ(QString::fromUtf8("说\u3000\u3000明"), title->text());
  EXPECT_EQ(QPoint(384, 8), title->pos());
  EXPECT_EQ(32, title->font().pixelSize());
  EXPECT_TRUE(title->font().styleStrategy() & QFont::PreferAntialias);

  ui::HelpMemo* memo = form->findChild<ui::HelpMemo*>(QStringLiteral("Memo1"));
  ASSERT_EQ(form->Memo1(), memo);
  EXPECT_EQ(QRect(280, 47, 345, 254), memo->geometry());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(Qt::ScrollBarAlwaysOn, memo->verticalScrollBarPolicy());
  EXPECT_EQ(Qt::ScrollBarAlwaysOff, memo->horizontalScrollBarPolicy());
  EXPECT_EQ(QPlainTextEdit::WidgetWidth, memo->lineWrapMode());
  // Splitting keeps empty entries, so a trailing newline would add one line and fail the count.
  // The count is asserted first because the loop indexes both lists by it.
  const QStringList lines = memo->toPlainText().split(u'\n');
  ASSERT_EQ(ui::kHelpLineCount, lines.size());
  for (int i = 0; i < ui::kHelpLineCount; ++i) {
    EXPECT_EQ(ui::ToQString(ui::HelpLines()[static_cast<std::size_t>(i)]), lines[i]) << "line " << i + 1;
  }
}

// The typed 5 gives "5" and not "0.005" only because the initial selection is replaced. The edited
// box keeps the text as typed, while the computed ones show two decimals. At the lowest rate, 5 %,
// the tax on 100.02 is 5.001, which shows as 5.00.
TEST_F(Window, StartsInEdit1WithItsWholeTextSelected) {
  EXPECT_EQ(Edit(1), QApplication::focusWidget());
  EXPECT_EQ(QStringLiteral("0.00"), Edit(1)->selectedText());
  QTest::keyClick(Edit(1), Qt::Key_5);
  EXPECT_EQ(QStringLiteral("5"), Text(1));
  EXPECT_EQ(QStringLiteral("5.00"), Text(3));
  EXPECT_EQ(QStringLiteral("100.02"), Text(4));
}

// Income 12222.21 owes 1194.442 under the old schedule and 611.1105 under the new one. Two thirds
// of the first plus one third of the second is 999.998, shown as 1000.00. Field 7 adds the
// 42000.00 of field 5, and field 9 adds the zero of field 8.
TEST_F(Window, TypingAThousandIntoField1ShowsTheWholeChain) {
  Type(Edit(1), "1000");
  EXPECT_EQ(QStringLiteral("1000.00"), Text(3));
  EXPECT_EQ(QStringLiteral("12222.21"), Text(4));
  EXPECT_EQ(QStringLiteral("54222.21"), Text(7));
  EXPECT_EQ(QStringLiteral("54222.21"), Text(9));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, TypedCharactersMeetTheKeyFilter) {
  // The 1 replaces the selected text; the letters, the second point, the comma, the signs and the
  // space are dropped one by one, which leaves 1, point, 2 and 3.
  Type(Edit(1), "1a.2.,- e+3");
  EXPECT_EQ(QStringLiteral("1.23"), Text(1));
  EXPECT_EQ(QStringLiteral("1.23"), Text(3));
  // Field 8 filters like the others: its "0.00" already holds a point.
  Edit(8)->setFocus(Qt::TabFocusReason);
  // End drops the selection that the Tab focus made, so the accepted 7 is appended to "0.00"
  // instead of replacing it.
  QTest::keyClick(Edit(8), Qt::Key_End);
  Type(Edit(8), ".7x");
  EXPECT_EQ(QStringLiteral("0.007"), Text(8));
  EXPECT_TRUE(boxes.seen().empty());
}

// The whole text is selected at the start, so a working paste would leave 999 and a working cut an
// empty box. The clipboard must still hold 999 afterwards, which shows that neither cut nor copy
// wrote to it.
TEST_F(Window, ShortcutsDoNothingInAnInputBox) {
  QApplication::clipboard()->setText(QStringLiteral("999"));
  QTest::keyClick(Edit(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  QTest::keyClick(Edit(1), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(Edit(1), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  EXPECT_EQ(QStringLiteral("999"), QApplication::clipboard()->text());
  // The selection has to go first, or Ctrl+A would have nothing visible to do.
  QTest::keyClick(Edit(1), Qt::Key_End);
  QTest::keyClick(Edit(1), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Edit(1)->selectedText().isEmpty());
  QTest::keyClick(Edit(1), Qt::Key_7);
  QTest::keyClick(Edit(1), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.007"), Text(1));
  QTest::keyClick(Edit(1), Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(QStringLiteral("0.007"), Text(1));
}

TEST_F(Window, EditingKeysReachTheSheetWithoutTheFilter) {
  Edit(2)->setFocus(Qt::TabFocusReason);
  // Focus given with the Tab reason selects the whole text, so 12 replaces "0.00". Home and Delete
  // then remove the 1, and field 3 follows at once.
  Type(Edit(2), "12");
  QTest::keyClick(Edit(2), Qt::Key_Home);
  QTest::keyClick(Edit(2), Qt::Key_Delete);
  EXPECT_EQ(QStringLiteral("2"), Text(2));
  EXPECT_EQ(QStringLiteral("2.00"), Text(3));
  QApplication::clipboard()->setText(QStringLiteral("34"));
  QTest::keyClick(Edit(2), Qt::Key_End);
  QTest::keyClick(Edit(2), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(QStringLiteral("234"), Text(2));
  EXPECT_EQ(QStringLiteral("234.00"), Text(3));
  QTest::keyClick(Edit(2), Qt::Key_Backspace);
  EXPECT_EQ(QStringLiteral("23.00"), Text(3));
  // Ctrl+H erases as Backspace does; Enter and Escape change nothing.
  QTest::keyClick(Edit(2), Qt::Key_H, Qt::ControlModifier);
  QTest::keyClick(Edit(2), Qt::Key_Return);
  QTest::keyClick(Edit(2), Qt::Key_Escape);
  EXPECT_EQ(QStringLiteral("2"), Text(2));
  EXPECT_EQ(QStringLiteral("2.00"), Text(3));
}

// The object name is tried first because it does not depend on the menu's language. The text is
// searched rather than compared, since it may also hold a mnemonic mark or a shortcut. Returns
// null when no action matches.
QAction* FindPaste(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QStringLiteral("edit-paste") ||
        action->text().contains(QStringLiteral("Paste"))) {
      return action;
    }
  }
  return nullptr;
}

TEST_F(Window, AContextMenuPasteBypassesTheFilterAndGivesOneReport) {
  QApplication::clipboard()->setText(QStringLiteral("abc"));
  Edit(1)->selectAll();
  // Through the window, as a real click comes, so that the toolkit turns it into a context menu.
  QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, Edit(1)->geometry().center());
  QMenu* menu = nullptr;
  // The menu opens only once the event loop has handled the click, so the test polls for it, and
  // gives up here rather than go on with a null menu.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
  QAction* paste = FindPaste(menu);
  ASSERT_NE(nullptr, paste);
  paste->trigger();
  menu->close();
  // Leaves time for a second box to appear, so that the count of one below means something.
  QTest::qWait(100);

  // Asserted rather than expected, because the lines below read the first entry.
  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("'abc' is not a valid floating point value."), boxes.seen()[0].text);
  EXPECT_EQ(App()->Title(), boxes.seen()[0].title);
  EXPECT_EQ(QMessageBox::Critical, boxes.seen()[0].icon);
  EXPECT_EQ(QStringLiteral("abc"), Text(1));
  EXPECT_EQ(QStringLiteral("0.00"), Text(3));
  // The error box took the activation away, and the application's focus widget can be compared
  // only once the form's window is active again.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(Edit(1), QApplication::focusWidget());
}

// The events are sent straight to the box in the order a real drag delivers them: enter, move,
// drop. Where the text lands depends on the drop point, so the test asks only that the box
// contains 75 and works out field 7 from whatever it then holds.
TEST_F(Window, ADroppedTextIsAUserEdit) {
  QMimeData data;
  data.setText(QStringLiteral("75"));
  const QPoint at = Edit(6)->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit(6), &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit(6), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit(6), &drop);
  EXPECT_TRUE(Text(6).contains(QStringLiteral("75"))) << Text(6).toStdString();
  // The sheet saw the dropped text: field 7 is 42000 plus field 6 as the box now holds it.
  const double field6 = Text(6).toDouble();
  EXPECT_EQ(QString::number(42000 + field6, 'f', 2), Text(7));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, InputMethodIsOffInAllNineBoxes) {
  for (int field = 1; field <= 9; ++field) {
    EXPECT_FALSE(Edit(field)->testAttribute(Qt::WA_InputMethodEnabled)) << field;
    EXPECT_FALSE(Edit(field)->inputMethodQuery(Qt::ImEnabled).toBool()) << field;
  }
  // The event goes directly to the box, past any input context, so this checks that the box itself
  // ignores committed text and not merely that no input method is attached.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("5"));
  QApplication::sendEvent(Edit(1), &commit);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  EXPECT_EQ(QStringLiteral("0.00"), Text(3));
}

TEST_F(Window, TabOrderRunsThroughTheHelpTextAndWrapsBothWays) {
  // The first box stands at both ends of the list, so the last step checks the wrap from field 9
  // back to field 1.
  QList<QWidget*> order = {Edit(1), form->Memo1()};
  for (int field = 2; field <= 9; ++field) order << Edit(field);
  order << Edit(1);
  for (qsizetype i = 1; i < order.size(); ++i) {
    // The key goes to whichever widget has the focus, so one wrong step would mislead all later
    // ones; hence the assertion that follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(order[i], QApplication::focusWidget()) << "step " << i;
    if (auto* edit = qobject_cast<ui::AmountEdit*>(order[i])) {
      EXPECT_EQ(edit->text(), edit->selectedText()) << "step " << i;  // Tab selects the whole text
    }
  }
  QTest::keyClick(Edit(1), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Edit(9), QApplication::focusWidget());
  QTest::keyClick(Edit(9), Qt::Key_Tab, Qt::ControlModifier);  // Tab with Ctrl moves nothing
  EXPECT_EQ(Edit(9), QApplication::focusWidget());
}

TEST_F(Window, ArrowsStayInsideTheFocusedControl) {
  Edit(5)->setFocus(Qt::TabFocusReason);
  for (Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
    QTest::keyClick(Edit(5), arrow);
    EXPECT_EQ(Edit(5), QApplication::focusWidget()) << arrow;
  }
  ui::HelpMemo* memo = form->Memo1();
  memo->setFocus(Qt::TabFocusReason);
  // The first Down takes the caret off the first line, and only the second, with Shift, selects.
  // The selection therefore begins at the second line of the help text.
  QTest::keyClick(memo, Qt::Key_Down);
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(memo, QApplication::focusWidget());
  EXPECT_GT(memo->textCursor().selectionStart(), 0);
  // QTextCursor gives line breaks in a selection as U+2029 rather than a newline, so the first
  // section is the first selected line.
  EXPECT_EQ(QStringLiteral("\u3000\u30001+2=3;"),
            memo->textCursor().selectedText().section(QChar(0x2029), 0, 0));
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("\u3000\u30001+2=3;")));
  QTest::keyClick(memo, Qt::Key_X);  // read-only: typing changes nothing
  EXPECT_EQ(ui::kHelpLineCount, memo->toPlainText().split(u'\n').size());
}

TEST_F(Window, AClickPlacesTheCaret) {
  // The text is right-aligned, so a click 6 pixels from the right edge falls at its end: the caret
  // stands after all 8 characters of "42000.00". Unlike Tab, a click selects nothing.
  QTest::mouseClick(Edit(5), Qt::LeftButton, {}, QPoint(Edit(5)->width() - 6, Edit(5)->height() / 2));
  EXPECT_EQ(Edit(5), QApplication::focusWidget());
  EXPECT_TRUE(Edit(5)->selectedText().isEmpty());
  EXPECT_EQ(Text(5).size(), Edit(5)->cursorPosition());
}

TEST_F(Window, ResultBoxesTakeNoTypingButCanBeSelectedAndCopied) {
  QApplication::clipboard()->setText(QStringLiteral("5"));
  for (int field : {3, 4, 7, 9}) {
    ui::AmountEdit* box = Edit(field);
    EXPECT_TRUE(box->isReadOnly()) << field;
    EXPECT_FALSE(box->hasFrame()) << field;
    EXPECT_EQ(Qt::StrongFocus, box->focusPolicy()) << field;
    // With the whole text selected, any key or paste that got through would visibly change it.
    box->setFocus(Qt::TabFocusReason);
    const QString before = box->text();
    Type(box, "12.");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(before, box->text()) << field;
  }
  for (int field : {1, 2, 5, 6, 8}) EXPECT_TRUE(Edit(field)->hasFrame()) << field;
  Edit(4)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QStringLiteral("0.00"), Edit(4)->selectedText());
  // Copying with Ctrl+C works in a result box, though the same shortcut does nothing in an input
  // box.
  QTest::keyClick(Edit(4), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), QApplication::clipboard()->text());
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, ShowingTheTextABoxHoldsLeavesItsUndoHistoryAndCaret) {
  QTest::mouseClick(Edit(6), Qt::LeftButton, {}, QPoint(Edit(6)->width() - 6, Edit(6)->height() / 2));
  QTest::keyClick(Edit(6), Qt::Key_5);
  EXPECT_EQ(QStringLiteral("0.005"), Text(6));
  // QLineEdit's setText clears the undo history and moves the caret, so both checks fail if the
  // recalculation writes the box's own text back into it.
  EXPECT_TRUE(Edit(6)->isUndoAvailable());
  EXPECT_EQ(5, Edit(6)->cursorPosition());
  // Undo through the box itself is a user edit like any other.
  Edit(6)->undo();
  EXPECT_EQ(QStringLiteral("0.00"), Text(6));
  // After the undo the 9 makes 0.009, and 42000.009 shows as 42000.01.
  QTest::keyClick(Edit(6), Qt::Key_9);
  EXPECT_EQ(QStringLiteral("42000.01"), Text(7));
  EXPECT_EQ(QStringLiteral("42000.01"), Text(9));
}

TEST_F(Window, EnlargingTheWindowMovesNothing) {
  QList<QRect> before;
  // Only direct children are taken, since their geometry is relative to the form. The same list
  // serves both later loops, so the indexes keep matching.
  const QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) before << child->geometry();
  form->resize(1200, 900);
  QTest::qWait(20);
  for (qsizetype i = 0; i < children.size(); ++i) EXPECT_EQ(before[i], children[i]->geometry()) << i;
  form->showMaximized();
  QTest::qWait(20);
  for (qsizetype i = 0; i < children.size(); ++i) EXPECT_EQ(before[i], children[i]->geometry()) << i;
}

}  // namespace
