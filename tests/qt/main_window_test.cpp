/*
 * Drives the tax form's main window through simulated keys, clicks, menus, drops and input method
 * events, then reads back what its widgets show. The Window fixture builds on a shown form and
 * adds helpers for typing and for context menus; the parameterized suites derive from it. Expected
 * places, texts and fonts come from the window description, and expected amounts from the sums
 * 1+2=3, 4+5+6=7 and 7+8=9, so most amount tests edit an input box and check a result box further
 * down. The clipboard belongs to the application and is cleared after each test. Menus, message
 * boxes and resizes may arrive late, so the tests wait for them before checking.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <tuple>

#include "box_watcher.h"
#include "shown_form.h"
#include "ui/form/cut_mark.h"
#include "ui/form/font_roles.h"
#include "ui/form/help_text.h"
#include "ui/form/window_description.h"
#include "ui/qt/amount_edit.h"
#include "ui/qt/help_memo.h"
#include "ui/qt/text_convert.h"

namespace {

using test::App;

// Every error box the window raises is recorded and dismissed.
class Window : public test::ShownForm {
 protected:
  // The clipboard outlives the form, so text left there by one test could otherwise turn up in a
  // paste or a copy check of the next.
  void TearDown() override { QApplication::clipboard()->clear(); }

  ui::qt::AmountEdit* Edit(int field) const { return form->Edit(field); }
  QString Text(int field) const { return Edit(field)->text(); }
  // The events go to the given widget whether or not it has the focus. Typing replaces the old
  // amount only if that is selected, so tests first focus the box with the Tab reason, which
  // selects its whole text.
  void Type(QWidget* widget, const char* keys) { QTest::keyClicks(widget, QString::fromLatin1(keys)); }

  // A right click through the window, as a real one comes, so that the toolkit moves the focus
  // and turns it into a context menu.
  QMenu* OpenContextMenu(QWidget* control) {
    // The click is sent to the native window and not to the control, so its position must be in
    // the form's coordinates, hence the mapping of the control's centre.
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {},
                      control->mapTo(form.get(), control->rect().center()));
    QMenu* menu = nullptr;
    // The popup may open some time after the click. The wait ends when the active popup is a
    // QMenu; if none opens before the timeout the result is null, which callers check before using
    // the menu.
    return QTest::qWaitFor(
               [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; })
               ? menu
               : nullptr;
  }
  // Commands are found by object name, because an action's visible text also carries its shortcut
  // after a tab.
  static QAction* Command(QMenu* menu, const char* name) {
    return menu->findChild<QAction*>(QString::fromLatin1(name));
  }
  // Checks that the command exists and is enabled before triggering it, since triggering a
  // disabled action does nothing. The ASSERT macros return from this helper only: the test is
  // marked as failed but carries on after the call.
  static void Choose(QMenu* menu, const char* name) {
    QAction* action = Command(menu, name);
    ASSERT_NE(nullptr, action) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    menu->close();
  }

  // GoogleTest builds a new fixture object for each test, so seen() starts empty. Many tests end
  // by expecting it still empty, which proves that no step on the way raised an error box.
  test::BoxWatcher boxes;
};

// The description's places are relative to the window's client area, as is the geometry of a
// direct child of the form, so the two compare without mapping.
QRect PlaceOf(const ui::form::Control& control) {
  return QRect(control.place.left, control.place.top, control.place.width, control.place.height);
}

int PixelSizeOf(const ui::form::Control& control) {
  return ui::form::StandInFor(control.font, ui::form::Platform::kLinux).pixel_size;
}

// Each widget against its entry in the window's description, which tests/form checks against
// the described window.
TEST_F(Window, HoldsEveryControlInItsPlaceWithItsTextAndFont) {
  const ui::form::WindowDescription& window = ui::form::MainWindow();
  EXPECT_EQ(ui::qt::ToQString(window.name), form->objectName());
  EXPECT_EQ(ui::qt::ToQString(window.caption), form->windowTitle());
  EXPECT_EQ(QSize(window.client.width, window.client.height), form->size());
  // Without a layout the controls keep the fixed places checked below, whatever size the window
  // takes; EnlargingTheWindowMovesNothing relies on this.
  EXPECT_EQ(nullptr, form->layout());
  // A plain top-level window with the usual title bar buttons, and nothing in it but its twenty
  // controls: no menu, tool or status bar.
  EXPECT_EQ(Qt::Window, form->windowType());
  for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                              Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_TRUE(form->windowFlags().testFlag(hint)) << hint;
  }
  QStringList controls, expected_controls;
  for (const ui::form::Control& control : window.controls)
    expected_controls << ui::qt::ToQString(ui::form::ControlName(control));
  // Direct children only: the viewport and scroll bars inside the memo are widgets too and would
  // spoil the count.
  for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    controls << child->objectName();
  // Both lists are sorted because creation order does not matter here, and joined into plain
  // strings so that a failure prints the names readably.
  controls.sort();
  expected_controls.sort();
  EXPECT_EQ(expected_controls.join(u' ').toStdString(), controls.join(u' ').toStdString());
  // Nine amount boxes, ten labels and one memo make twenty.
  EXPECT_EQ(20, controls.size());

  for (int field = 1; field <= 9; ++field) {
    const ui::form::Control& box = ui::form::Box(field);
    auto* edit = form->findChild<ui::qt::AmountEdit*>(QStringLiteral("Edit%1").arg(field));
    // The lookup by type and object name must give the very widget that the form's accessor
    // returns, since the other tests rely on the accessor alone.
    ASSERT_EQ(Edit(field), edit) << field;
    EXPECT_EQ(PlaceOf(box), edit->geometry()) << field;
    EXPECT_EQ(ui::qt::ToQString(box.text), edit->text()) << field;
    // A box has no visible text of its own to name it, so assistive technology gets the caption
    // that the description pairs with it.
    EXPECT_EQ(ui::qt::ToQString(ui::form::CaptionOf(box)->text), edit->accessibleName()) << field;
    // The mask drops the vertical bits, which would make a plain comparison with AlignRight fail.
    EXPECT_EQ(Qt::AlignRight, edit->alignment() & Qt::AlignHorizontal_Mask) << field;
    EXPECT_EQ(PixelSizeOf(box), edit->font().pixelSize()) << field;
  }

  // Captions size themselves to their text; field 7's is Label8.
  for (const ui::form::Control& control : window.controls) {
    if (control.kind != ui::form::ControlKind::kLabel) continue;
    const int number = control.number;
    // Labels go by their own number, not by that of the field they describe, so the number from
    // the description is used for both lookups.
    QLabel* label = form->findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
    ASSERT_EQ(form->Label(number), label) << number;
    EXPECT_EQ(PlaceOf(control), label->geometry()) << number;
    EXPECT_EQ(ui::qt::ToQString(control.text), label->text()) << number;
    EXPECT_EQ(PixelSizeOf(control), label->font().pixelSize()) << number;
    EXPECT_EQ(Qt::NoFocus, label->focusPolicy()) << number;
    EXPECT_FALSE(label->autoFillBackground());
  }
  EXPECT_EQ(QString::fromUtf8("7.含税收入："), form->Label(8)->text());
  // The buddy link ties a caption to its box even where their numbers differ.
  EXPECT_EQ(form->Edit(7), form->Label(8)->buddy());
  // Label 7 is the heading of the help text and not a field's caption. The memo takes the same
  // words as its accessible name, checked further down.
  QLabel* title = form->Label(7);
  EXPECT_EQ(QStringLiteral("Label7"), title->objectName());
  EXPECT_EQ(QString::fromUtf8("说\u3000\u3000明"), title->text());
  EXPECT_EQ(32, title->font().pixelSize());
  EXPECT_TRUE(title->font().styleStrategy() & QFont::PreferAntialias);

  const ui::form::Control& help = *ui::form::FindControl(ui::form::ControlKind::kMemo, 1);
  ui::qt::HelpMemo* memo = form->findChild<ui::qt::HelpMemo*>(QStringLiteral("Memo1"));
  ASSERT_EQ(form->Memo1(), memo);
  EXPECT_EQ(PlaceOf(help), memo->geometry());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(QString::fromUtf8("说\u3000\u3000明"), memo->accessibleName());
  // With the vertical bar always shown, the width left for text stays the same, which the check
  // that no help row wraps depends on.
  EXPECT_EQ(Qt::ScrollBarAlwaysOn, memo->verticalScrollBarPolicy());
  EXPECT_EQ(Qt::ScrollBarAlwaysOff, memo->horizontalScrollBarPolicy());
  EXPECT_EQ(QPlainTextEdit::WidgetWidth, memo->lineWrapMode());
  // toPlainText breaks only between paragraphs, so a row that wraps on screen still counts as one
  // line here. Wrapping has its own test below.
  const QStringList lines = memo->toPlainText().split(u'\n');
  // Must be fatal, because the loop indexes lines up to kHelpLineCount.
  ASSERT_EQ(ui::form::kHelpLineCount, lines.size());
  for (int i = 0; i < ui::form::kHelpLineCount; ++i) {
    EXPECT_EQ(ui::qt::ToQString(ui::form::HelpLines()[static_cast<std::size_t>(i)]), lines[i])
        << "line " << i + 1;
  }
}

// The size of the box that holds every pixel of text colour in a control's image.
QSize InkExtent(QWidget* control) {
  const QImage image = control->grab().toImage();
  // Whatever differs from this background counts as ink, so the softer edge pixels of antialiased
  // glyphs are included along with those in the full text colour.
  const QRgb background = control->palette().color(QPalette::Window).rgb();
  // Starts as a null rectangle: uniting it with the first pixel gives just that pixel, and a blank
  // image leaves an empty size, which the caller tests for.
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.size();
}

// Compares the size of the drawn text and not its position, because the roomy copy places the same
// text elsewhere. If the real label cut off a stroke, its ink would be smaller than the copy's.
TEST_F(Window, CaptionsAndTheTitleShowTheirWholeText) {
  for (int number = 1; number <= 10; ++number) {
    QLabel* label = form->Label(number);
    // The same caption with room to spare all round.
    QLabel unclipped(label->text(), form.get());
    unclipped.setFont(label->font());
    // Ten pixels to spare on average at each side and three times the height. The copy is never
    // shown, but grab() paints hidden widgets too, and as a local it leaves the form again at the
    // end of each round.
    unclipped.resize(label->width() + 20, label->height() * 3);
    unclipped.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QSize ink = InkExtent(label);
    // Without this check two blank images would compare equal and the test would pass on labels
    // that draw nothing.
    EXPECT_FALSE(ink.isEmpty()) << number;
    EXPECT_EQ(InkExtent(&unclipped), ink) << "label " << number << " cuts its text off";
  }
}

TEST_F(Window, EachRowOfTheHelpTextStaysOnOneLine) {
  ui::qt::HelpMemo* memo = form->Memo1();
  const QTextDocument* document = memo->document();
  ASSERT_EQ(ui::form::kHelpLineCount, document->blockCount());
  for (int i = 0; i < document->blockCount(); ++i) {
    // A block is one row of the help text, and its layout holds one line for each visual row. A
    // count of 2 would mean that the row wrapped.
    EXPECT_EQ(1, document->findBlockByNumber(i).layout()->lineCount()) << "line " << i + 1;
  }
  // Close to the boxes' size: one pixel larger and the widest rows wrap.
  EXPECT_EQ(14, memo->font().pixelSize());
  QFont larger = memo->font();
  larger.setPixelSize(15);
  int widest = 0;
  for (std::u16string_view line : ui::form::HelpLines())
    widest = std::max(widest, QFontMetrics(larger).horizontalAdvance(ui::qt::ToQString(line)));
  // The text has the viewport's width less the document margin on both sides. The widest row at 15
  // pixels must exceed that, which shows that 14 is the largest size that fits.
  EXPECT_GT(widest, memo->viewport()->width() - 2 * static_cast<int>(document->documentMargin()));
}

// The first key must replace the amount, not extend it: with "0.00" selected, 5 gives "5" and
// field 3 becomes 5 + 0 = 5.00. Field 4 is then worked out from field 3.
TEST_F(Window, StartsInEdit1WithItsWholeTextSelected) {
  EXPECT_EQ(Edit(1), QApplication::focusWidget());
  EXPECT_EQ(QStringLiteral("0.00"), Edit(1)->selectedText());
  QTest::keyClick(Edit(1), Qt::Key_5);
  EXPECT_EQ(QStringLiteral("5"), Text(1));
  EXPECT_EQ(QStringLiteral("5.00"), Text(3));
  EXPECT_EQ(QStringLiteral("100.02"), Text(4));
}

// Field 5 starts at 42000.00 and field 6 at 0.00, so field 7 is 12222.21 + 42000.00 + 0.00 =
// 54222.21. Field 8 is 0.00, so field 9 repeats it.
TEST_F(Window, TypingAThousandIntoField1ShowsTheWholeChain) {
  Type(Edit(1), "1000");
  EXPECT_EQ(QStringLiteral("1000.00"), Text(3));
  EXPECT_EQ(QStringLiteral("12222.21"), Text(4));
  EXPECT_EQ(QStringLiteral("54222.21"), Text(7));
  EXPECT_EQ(QStringLiteral("54222.21"), Text(9));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, TypedCharactersMeetTheKeyFilter) {
  // The 1 replaces the selected text; then a is dropped, the first point and the 2 are kept, the
  // second point, comma, minus, space, e and plus are dropped, and the 3 is kept, leaving 1.23.
  Type(Edit(1), "1a.2.,- e+3");
  EXPECT_EQ(QStringLiteral("1.23"), Text(1));
  EXPECT_EQ(QStringLiteral("1.23"), Text(3));
  // Field 8 filters like the others: its "0.00" already holds a point.
  Edit(8)->setFocus(Qt::TabFocusReason);
  // End drops the selection made by the focus change, so the keys are added to "0.00": the point
  // is refused as a second one, 7 is taken and x is refused.
  QTest::keyClick(Edit(8), Qt::Key_End);
  Type(Edit(8), ".7x");
  EXPECT_EQ(QStringLiteral("0.007"), Text(8));
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, ShortcutsDoNothingInAnInputBox) {
  QApplication::clipboard()->setText(QStringLiteral("999"));
  QTest::keyClick(Edit(1), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  // The whole amount is still selected here, so a working cut would empty the box, and a working
  // cut or copy would replace 999 on the clipboard.
  QTest::keyClick(Edit(1), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(Edit(1), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  EXPECT_EQ(QStringLiteral("999"), QApplication::clipboard()->text());
  // Clears the selection first; otherwise a Ctrl+A that does nothing could not be told from one
  // that works.
  QTest::keyClick(Edit(1), Qt::Key_End);
  QTest::keyClick(Edit(1), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Edit(1)->selectedText().isEmpty());
  QTest::keyClick(Edit(1), Qt::Key_7);
  // The 7 typed just before gives undo something to take back, so an unchanged "0.007" shows that
  // the shortcut itself is ignored.
  QTest::keyClick(Edit(1), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.007"), Text(1));
  QTest::keyClick(Edit(1), Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(QStringLiteral("0.007"), Text(1));
}

TEST_F(Window, EditingKeysReachTheSheetWithoutTheFilter) {
  Edit(2)->setFocus(Qt::TabFocusReason);
  Type(Edit(2), "12");
  // Home and Delete remove the 1 of "12". The steps below then give 234 by pasting at the end, 23
  // by Backspace and 2 by Ctrl+H, and field 3 follows each change to the text.
  QTest::keyClick(Edit(2), Qt::Key_Home);
  QTest::keyClick(Edit(2), Qt::Key_Delete);
  EXPECT_EQ(QStringLiteral("2"), Text(2));
  EXPECT_EQ(QStringLiteral("2.00"), Text(3));
  QTest::keyClick(Edit(2), Qt::Key_End);
  test::PasteWithShiftInsert(Edit(2), QStringLiteral("34"));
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

// A pasted text need not be a number. It stays in the box, the sum keeps its last value, and the
// user is told once, not once for each result that depends on the field.
TEST_F(Window, AContextMenuPasteBypassesTheFilterAndGivesOneReport) {
  QApplication::clipboard()->setText(QStringLiteral("abc"));
  Edit(1)->selectAll();
  QMenu* menu = OpenContextMenu(Edit(1));
  ASSERT_NE(nullptr, menu);
  Choose(menu, "edit-paste");
  // First wait until the box has been recorded, then until it is gone. Counting the reports or
  // checking the focus earlier could miss a second box or find the dialog still active.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen().empty(); }));
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));

  ASSERT_EQ(1u, boxes.seen().size());
  EXPECT_EQ(QStringLiteral("'abc' is not a valid floating point value."), boxes.seen()[0].text);
  EXPECT_EQ(App()->Title(), boxes.seen()[0].title);
  EXPECT_EQ(QMessageBox::Critical, boxes.seen()[0].icon);
  EXPECT_EQ(QStringLiteral("abc"), Text(1));
  EXPECT_EQ(QStringLiteral("0.00"), Text(3));
  // While the window is inactive the application may report no focus widget, so activation must
  // come back before the focus is checked.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(Edit(1), QApplication::focusWidget());
}

TEST_F(Window, ARightClickSelectsTheWholeAmountSoThatPasteReplacesIt) {
  QApplication::clipboard()->setText(QStringLiteral("123"));
  // Neither box has the focus when it is clicked, as the form starts in field 1. A right click in
  // a box that already has the focus keeps its selection, which the later menu tests use.
  for (int field : {2, 5}) {
    QMenu* menu = OpenContextMenu(Edit(field));
    ASSERT_NE(nullptr, menu) << field;
    EXPECT_EQ(Edit(field), QApplication::focusWidget()) << field;
    EXPECT_EQ(Text(field), Edit(field)->selectedText()) << field;
    Choose(menu, "edit-paste");
    EXPECT_EQ(QStringLiteral("123"), Text(field)) << field;
  }
  EXPECT_EQ(QStringLiteral("123.00"), Text(3));
  // 4 + 5 + 6 = 7, with field 5 now 123.
  EXPECT_NEAR(Text(4).toDouble() + 123, Text(7).toDouble(), 0.011);
  // A result box selects all the same; a left click places the caret.
  QMenu* menu = OpenContextMenu(Edit(4));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(Text(4), Edit(4)->selectedText());
  menu->close();
  QTest::mouseClick(Edit(8), Qt::LeftButton, {}, Edit(8)->rect().center());
  EXPECT_TRUE(Edit(8)->selectedText().isEmpty());
  EXPECT_TRUE(boxes.seen().empty());
}

// The text put on the clipboard and the part of it that the box should keep. Both must be Latin-1,
// and the kept part a whole number, because the test appends ".00" to it for the expected sum.
struct PasteCase {
  const char* clipboard;
  const char* pasted;
};

// The flag in the tuple picks the way in: true pastes through the context menu, false with
// Shift+Insert. Both must cut the text at the same point.
class Paste : public Window, public ::testing::WithParamInterface<std::tuple<PasteCase, bool>> {};

TEST_P(Paste, KeepsTheTextBeforeTheFirstLineBreak) {
  const auto& [row, through_menu] = GetParam();
  const QString clipboard = QString::fromLatin1(row.clipboard);
  Edit(2)->setFocus(Qt::TabFocusReason);
  if (through_menu) {
    QApplication::clipboard()->setText(clipboard);
    QMenu* menu = OpenContextMenu(Edit(2));
    ASSERT_NE(nullptr, menu);
    Choose(menu, "edit-paste");
  } else {
    test::PasteWithShiftInsert(Edit(2), clipboard);
  }
  EXPECT_EQ(QString::fromLatin1(row.pasted), Text(2));
  // Field 1 is 0.00, so field 3 is the pasted number alone: "56\n78\n" leaves 56 in the box and
  // 56.00 in the sum.
  EXPECT_EQ(QString::fromLatin1(row.pasted) + QStringLiteral(".00"), Text(3));
  EXPECT_TRUE(boxes.seen().empty());
}

// Four clipboard texts times two ways to paste make eight tests.
INSTANTIATE_TEST_SUITE_P(Window, Paste,
                         ::testing::Combine(::testing::Values(PasteCase{"1234\r\n", "1234"},
                                                              PasteCase{"56\n78\n", "56"},
                                                              PasteCase{"9\r", "9"}, PasteCase{"42", "42"}),
                                            ::testing::Bool()));

TEST_F(Window, AmountBoxesRefuseDropsAndTheHelpTextStaysCopyable) {
  QMimeData data;
  data.setText(QStringLiteral("75"));
  // The drop is tried through the window, as the platform would deliver it, and sent straight to
  // the box. Each target needs the point in its own coordinates: the box's place within the form,
  // or the centre of the box itself.
  for (QObject* target : {static_cast<QObject*>(form->windowHandle()), static_cast<QObject*>(Edit(6))}) {
    const QPoint at = target == Edit(6) ? Edit(6)->rect().center() : Edit(6)->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_FALSE(drop.isAccepted());
  }
  EXPECT_EQ(QStringLiteral("0.00"), Text(6));
  // Field 6 feeds field 7, so an accepted drop of 75 would show here as 42075.00.
  EXPECT_EQ(QStringLiteral("42000.00"), Text(7));
  EXPECT_FALSE(Edit(6)->acceptDrops());
  EXPECT_FALSE(Edit(6)->dragEnabled());

  // A middle click pastes nothing.
  QTest::mouseClick(Edit(2), Qt::MiddleButton, {}, Edit(2)->rect().center());
  EXPECT_EQ(QStringLiteral("0.00"), Text(2));

  ui::qt::HelpMemo* memo = form->Memo1();
  // Unlike the input boxes, the memo keeps the usual Ctrl+A and Ctrl+C, so the help text can be
  // copied whole.
  QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(memo->toPlainText(), QApplication::clipboard()->text());
  EXPECT_TRUE(boxes.seen().empty());
}

struct MenuCase {
  const char* control;  // an object name
  // Whether Undo, Cut, Copy, Paste, Delete and Select All can act with the text selected and
  // something on the clipboard.
  bool enabled[6];
};

// Runs for one input box, one result box and the memo. The two read-only ones may offer only Copy
// and Select All.
class EditMenu : public Window, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EditMenu, OffersTheStandardCommandsAsFarAsTheyCanAct) {
  const MenuCase& row = GetParam();
  QApplication::clipboard()->setText(QStringLiteral("7"));
  auto* control = form->findChild<QWidget*>(QString::fromLatin1(row.control));
  ASSERT_NE(nullptr, control);
  control->setFocus(Qt::TabFocusReason);
  if (auto* box = qobject_cast<QLineEdit*>(control)) {
    // Drops the selection so that the 1 is appended, giving "0.001". Selecting the first character
    // afterwards gives Cut, Copy and Delete something to act on.
    box->end(false);
    if (!box->isReadOnly()) Type(box, "1");  // something to undo
    box->setSelection(0, 1);
  } else {
    // Extends the selection by one character from the caret, which is enough to enable Copy.
    QTest::keyClick(form->Memo1(), Qt::Key_Right, Qt::ShiftModifier);
  }
  QMenu* menu = OpenContextMenu(control);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(control, QApplication::focusWidget());
  const char* names[] = {"edit-undo", "edit-cut", "edit-copy", "edit-paste", "edit-delete", "select-all"};
  QStringList order;
  for (QAction* action : menu->actions())
    order << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  EXPECT_EQ(QStringLiteral("edit-undo - edit-cut edit-copy edit-paste edit-delete - select-all"),
            order.join(u' '));
  // A key shown in the menu must work in the control. Ctrl+Z, Ctrl+A and the like do nothing in an
  // input box, so Undo and Select All must show no key at all.
  const QStringList working_shortcuts = {QStringLiteral("Shift+Del"), QStringLiteral("Ctrl+Ins"),
                                         QStringLiteral("Shift+Ins"), QStringLiteral("Del")};
  for (int i = 0; i < 6; ++i) {
    QAction* action = Command(menu, names[i]);
    ASSERT_NE(nullptr, action) << names[i];
    EXPECT_EQ(row.enabled[i], action->isEnabled()) << names[i];
    // The shortcut follows a tab in the action's text. An action without a tab gives an empty
    // string and is skipped.
    const QString shown = action->text().section(u'\t', 1);
    if (!shown.isEmpty()) {
      EXPECT_TRUE(working_shortcuts.contains(shown)) << names[i] << " shows " << shown.toStdString();
    }
  }
  menu->close();
}

// Tests are named after the control, for example Edit2. GoogleTest accepts only letters, digits
// and underscores in such names, and each must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Window, EditMenu,
                         ::testing::Values(MenuCase{"Edit2", {true, true, true, true, true, true}},
                                           MenuCase{"Edit4", {false, false, true, false, false, true}},
                                           MenuCase{"Memo1", {false, false, true, false, false, true}}),
                         [](const auto& info) { return std::string(info.param.control); });

// A menu's entries in order, each with whether it can act, and its text.
QStringList EntriesOf(QMenu* menu) {
  QStringList entries;
  for (QAction* action : menu->actions()) {
    // An enabled copy command begins "edit-copy+" and a disabled undo "edit-undo-", each followed
    // by its visible text, so comparing the lists also compares state and shortcuts.
    entries << (action->isSeparator()
                    ? QStringLiteral("-")
                    : action->objectName() + (action->isEnabled() ? u'+' : u'-') + action->text());
  }
  return entries;
}

TEST_F(Window, ShiftF10OpensTheSameEditMenuAsARightClickAtTheCaret) {
  QApplication::clipboard()->setText(QStringLiteral("7"));
  for (const char* name : {"Edit2", "Edit4", "Memo1"}) {
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, control) << name;
    control->setFocus(Qt::TabFocusReason);
    QMenu* by_mouse = OpenContextMenu(control);
    ASSERT_NE(nullptr, by_mouse) << name;
    // Kept as strings, so the comparison below does not need the first menu once it has closed.
    const QStringList entries = EntriesOf(by_mouse);
    // Six commands and two separators.
    EXPECT_EQ(8, entries.size()) << name;
    by_mouse->close();
    // The first menu must be gone before the key is sent, or the next wait would find it and take
    // it for the one opened by the key.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* by_key = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return (by_key = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr;
    })) << name;
    EXPECT_EQ(control, QApplication::focusWidget()) << name;
    // The menu's position is in screen coordinates and is mapped into the control, so that a menu
    // opened at a stale mouse position or in a corner of the screen fails.
    EXPECT_TRUE(control->rect().contains(control->mapFromGlobal(by_key->pos()))) << name;
    EXPECT_EQ(entries.join(u'|').toStdString(), EntriesOf(by_key).join(u'|').toStdString()) << name;
    by_key->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  }
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, EachShortcutTheMenuShowsDoesItsCommand) {
  QMenu* menu = OpenContextMenu(Edit(2));
  ASSERT_NE(nullptr, menu);
  // Turns the shortcut text the menu shows back into keys, so the test presses what the user reads
  // and not a list of its own.
  auto shortcut = [&](const char* name) {
    return QKeySequence::fromString(Command(menu, name)->text().section(u'\t', 1), QKeySequence::NativeText);
  };
  const QKeySequence cut = shortcut("edit-cut"), copy = shortcut("edit-copy"), paste = shortcut("edit-paste"),
                     erase = shortcut("edit-delete");
  menu->close();
  Type(Edit(2), "12");
  // Selects the 2 of "12". Copy puts it on the clipboard, cut leaves 1, pasting 7 at the caret
  // gives 17, and deleting the selected 1 leaves 7; field 3 shows each amount in turn.
  Edit(2)->setSelection(1, 1);
  QTest::keySequence(Edit(2), copy);
  EXPECT_EQ(QStringLiteral("2"), QApplication::clipboard()->text());
  QTest::keySequence(Edit(2), cut);
  EXPECT_EQ(QStringLiteral("1.00"), Text(3));
  QApplication::clipboard()->setText(QStringLiteral("7"));
  QTest::keySequence(Edit(2), paste);
  EXPECT_EQ(QStringLiteral("17.00"), Text(3));
  Edit(2)->setSelection(0, 1);
  QTest::keySequence(Edit(2), erase);
  EXPECT_EQ(QStringLiteral("7.00"), Text(3));

  ui::qt::HelpMemo* memo = form->Memo1();
  memo->setFocus(Qt::TabFocusReason);
  memo->selectAll();
  QTest::keySequence(memo, copy);
  EXPECT_EQ(memo->toPlainText(), QApplication::clipboard()->text());
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, EveryMenuCommandThatChangesTheTextIsAUserEdit) {
  Edit(2)->setFocus(Qt::TabFocusReason);
  Type(Edit(2), "12");
  // The box already has the focus, so the right click keeps this selection and Cut takes only the
  // 2. Pasting 34 then gives 134, and deleting the 1 gives 34.
  Edit(2)->setSelection(1, 1);
  Choose(OpenContextMenu(Edit(2)), "edit-cut");
  EXPECT_EQ(QStringLiteral("1.00"), Text(3));
  QApplication::clipboard()->setText(QStringLiteral("34"));
  Choose(OpenContextMenu(Edit(2)), "edit-paste");
  EXPECT_EQ(QStringLiteral("134.00"), Text(3));
  Edit(2)->setSelection(0, 1);
  Choose(OpenContextMenu(Edit(2)), "edit-delete");
  EXPECT_EQ(QStringLiteral("34.00"), Text(3));
  Choose(OpenContextMenu(Edit(2)), "edit-undo");
  // How many edits one undo takes back is left open: field 3 must match whatever the box now
  // holds, and the next line makes sure that it did change. The box holds whole numbers
  // throughout, so ".00" can be appended.
  EXPECT_EQ(Text(2) + QStringLiteral(".00"), Text(3));
  EXPECT_NE(QStringLiteral("34"), Text(2));
  Choose(OpenContextMenu(Edit(2)), "select-all");
  EXPECT_EQ(Text(2), Edit(2)->selectedText());
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, AssistiveTechnologyHearsEachControlForWhatItIs) {
  for (int field = 1; field <= 9; ++field) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Edit(field));
    ASSERT_NE(nullptr, box) << field;
    // Fields 3, 4, 7 and 9 are results. They must be announced as read-only and not editable, and
    // must offer no interface for editing text, while reading works for all nine.
    const bool result = Edit(field)->isReadOnly();
    EXPECT_EQ(result, static_cast<bool>(box->state().readOnly)) << field;
    EXPECT_EQ(!result, static_cast<bool>(box->state().editable)) << field;
    EXPECT_EQ(Edit(field)->accessibleName(), box->text(QAccessible::Name)) << field;
    EXPECT_EQ(Text(field), box->text(QAccessible::Value)) << field;
    ASSERT_NE(nullptr, box->textInterface()) << field;
    EXPECT_EQ(!result, box->editableTextInterface() != nullptr) << field;
  }
  // A result box's text can be read, and selected, character by character.
  QAccessibleTextInterface* field7 = QAccessible::queryAccessibleInterface(Edit(7))->textInterface();
  // Field 7 holds "42000.00", eight characters at offsets 0 to 7. End offsets are exclusive: 2 to
  // 5 reads "000", and 1 to 3 selects "20".
  EXPECT_EQ(8, field7->characterCount());
  EXPECT_EQ(QStringLiteral("000"), field7->text(2, 5));
  field7->setSelection(0, 1, 3);
  EXPECT_EQ(QStringLiteral("20"), Edit(7)->selectedText());
  int start = 0, end = 0;
  field7->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(1, 3), std::make_pair(start, end));
  for (int i = 0; i < 8; ++i) {
    const QRect character = field7->characterRect(i);
    EXPECT_TRUE(Edit(7)->rect().contains(Edit(7)->mapFromGlobal(character.center()))) << i;
    // The round trip from offset to place and back probes one pixel inside the left edge, since a
    // point in a character's right half may count towards the next offset.
    EXPECT_EQ(i, field7->offsetAtPoint(character.topLeft() + QPoint(1, character.height() / 2))) << i;
  }
  EXPECT_EQ(QString::fromUtf8("说\u3000\u3000明"),
            QAccessible::queryAccessibleInterface(form->Memo1())->text(QAccessible::Name));
}

// How many pixels of the colour lie in the rectangle of the image.
int PixelsOf(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // Only exact matches count, so the blended edge pixels of antialiased text are left out. An
    // empty area has its bottom above its top or its right before its left, and gives 0.
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

// Text-coloured pixels in the room beside the text where a box marks what it hides, at its start
// and at its end: above and below the text, where the border runs, does not count.
std::pair<int, int> MarkPixels(ui::qt::AmountEdit* box) {
  const QImage image = box->grab().toImage();  // paints the box as it stands
  const int room = ui::form::kCutMark.room;
  // The text may reach two pixels beyond its area on each side, so the strips start outside that
  // to keep glyph edges from being counted as a mark.
  const QRect clip = box->TextArea().adjusted(-2, 0, 2, 0);
  const QColor ink = box->palette().color(QPalette::Text);
  const QRect start(clip.left() - room, clip.top(), room, clip.height());
  // QRect::right() is the last column inside: a clip from 10 that is 100 wide has right() 109, so
  // this strip starts at 110.
  const QRect end(clip.right() + 1, clip.top(), room, clip.height());
  // Clipped to the image, since reading a pixel outside it is invalid. Widget coordinates serve as
  // image coordinates, which needs a device pixel ratio of 1.
  return {PixelsOf(image, start & image.rect(), ink), PixelsOf(image, end & image.rect(), ink)};
}

TEST_F(Window, AResultLongerThanItsBoxShowsWhereItIsCutAndOffersTheWholeAmount) {
  // 7 + 8 = 9: a hundred thousand million of tax-exempt income.
  Edit(8)->setFocus(Qt::TabFocusReason);
  Type(Edit(8), "100000000000");
  ui::qt::AmountEdit* box = Edit(9);
  // 42000.00 from field 7 plus 100000000000 from field 8. The test is pointless if this text fits,
  // so its width is checked against the text area as well.
  ASSERT_EQ(QStringLiteral("100000042000.00"), box->text());
  EXPECT_EQ(PlaceOf(ui::form::Box(9)), box->geometry());
  EXPECT_GT(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->TextArea().width());

  // As written, the box shows the amount's end: the mark stands where the leading digits are.
  auto [start, end] = MarkPixels(box);
  // A few pixels are asked for and not an exact count, so the mark's shape can change without
  // breaking the test.
  EXPECT_GT(start, 3);
  EXPECT_EQ(0, end);
  EXPECT_TRUE(box->HiddenEnds().start);
  EXPECT_FALSE(box->HiddenEnds().end);
  // The whole amount without scrolling: the tooltip and the value assistive technology reads.
  EXPECT_EQ(box->text(), box->toolTip());
  EXPECT_EQ(box->text(), QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value));
  QTest::mouseMove(box, box->rect().center());
  // A tooltip appears only after a delay, so its text is awaited rather than read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == box->text(); }));
  QToolTip::hideText();

  // Home scrolls the start into sight, and the mark goes to the other end.
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Home);
  // MarkPixels grabs the box again, so the counts are those of the scrolled text.
  std::tie(start, end) = MarkPixels(box);
  EXPECT_EQ(0, start);
  EXPECT_GT(end, 3);
  // The leading digits now stand where the text begins.
  const QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
  EXPECT_TRUE(box->rect().contains(box->mapFromGlobal(text->characterRect(0).center())));

  // An amount that fits has no mark, no room kept for one and no tooltip.
  const QMargins cut_margins = box->textMargins();
  Edit(8)->setFocus(Qt::TabFocusReason);
  Type(Edit(8), "1");
  ASSERT_EQ(QStringLiteral("42001.00"), box->text());
  // Paints the box with its new text before its hidden ends and margins are read.
  box->grab();
  EXPECT_FALSE(box->HiddenEnds().start || box->HiddenEnds().end);
  EXPECT_EQ(QMargins(1, 1, 1, 1), box->textMargins());
  const int room = ui::form::kCutMark.room;
  // While an amount is cut, room is kept at both sides although only one end is marked, so the
  // text area does not change width when scrolling moves the mark across.
  EXPECT_EQ(cut_margins, box->textMargins() + QMargins(room, 0, room, 0));
  EXPECT_TRUE(box->toolTip().isEmpty());
  EXPECT_TRUE(boxes.seen().empty());
}

// Marks and tooltip depend on the width of the text and not on who may edit it, so an input box
// has them too.
TEST_F(Window, AnInputBoxMarksAPastedTextTooLongForItAsWell) {
  Edit(5)->setFocus(Qt::TabFocusReason);
  test::PasteOverAll(Edit(5), QStringLiteral("123456789012345678"));
  EXPECT_GT(MarkPixels(Edit(5)).first, 3);
  EXPECT_EQ(Text(5), Edit(5)->toolTip());
  // Pasted markup is shown as text.
  test::PasteOverAll(Edit(5), QStringLiteral("<b>1</b>0000000000000000000"));
  // This text is not a number, so it raises an error box, which has to be recorded and dismissed
  // before the test goes on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen().empty(); }));
  // Tooltips treat text that looks like markup as rich text, so the angle brackets must be escaped
  // to show what was pasted.
  EXPECT_TRUE(Edit(5)->toolTip().contains(QStringLiteral("&lt;b&gt;")));
}

TEST_F(Window, InputMethodIsOffInAllNineBoxes) {
  for (int field = 1; field <= 9; ++field) {
    EXPECT_FALSE(Edit(field)->testAttribute(Qt::WA_InputMethodEnabled)) << field;
    EXPECT_FALSE(Edit(field)->inputMethodQuery(Qt::ImEnabled).toBool()) << field;
  }
  // Sent straight to the box, past the disabled input method, to show that the box itself refuses
  // committed text. A taken 5 would replace the selected amount and change field 3.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("5"));
  QApplication::sendEvent(Edit(1), &commit);
  EXPECT_EQ(QStringLiteral("0.00"), Text(1));
  EXPECT_EQ(QStringLiteral("0.00"), Text(3));
}

TEST_F(Window, TabOrderRunsThroughTheHelpTextAndWrapsBothWays) {
  QList<QWidget*> order = {Edit(1), form->Memo1()};
  for (int field = 2; field <= 9; ++field) order << Edit(field);
  order << Edit(1);
  // The focus starts in field 1, the first entry, so the ten presses lead to entries 1 to 10, the
  // last being field 1 again.
  for (qsizetype i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Fatal, because each press starts where the last one ended and one wrong step would make the
    // rest fail as well.
    ASSERT_EQ(order[i], QApplication::focusWidget()) << "step " << i;
    if (auto* edit = qobject_cast<ui::qt::AmountEdit*>(order[i])) {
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
  ui::qt::HelpMemo* memo = form->Memo1();
  memo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(memo, Qt::Key_Down);
  // The caret moved from the first row to the start of the second; extending it by a row selects
  // that second row, which holds the first formula.
  QTest::keyClick(memo, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(memo, QApplication::focusWidget());
  EXPECT_GT(memo->textCursor().selectionStart(), 0);
  // QTextCursor separates paragraphs with U+2029 and not with a newline, so the first section is
  // the first selected row.
  EXPECT_EQ(QStringLiteral("\u3000\u30001+2=3;"),
            memo->textCursor().selectedText().section(QChar(0x2029), 0, 0));
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("\u3000\u30001+2=3;")));
  QTest::keyClick(memo, Qt::Key_X);  // read-only: typing changes nothing
  EXPECT_EQ(ui::form::kHelpLineCount, memo->toPlainText().split(u'\n').size());
}

TEST_F(Window, AClickPlacesTheCaret) {
  // The amount is right-aligned, so a click six pixels from the right edge falls at its end and
  // the caret goes behind the last character.
  QTest::mouseClick(Edit(5), Qt::LeftButton, {}, QPoint(Edit(5)->width() - 6, Edit(5)->height() / 2));
  EXPECT_EQ(Edit(5), QApplication::focusWidget());
  EXPECT_TRUE(Edit(5)->selectedText().isEmpty());
  EXPECT_EQ(Text(5).size(), Edit(5)->cursorPosition());
}

TEST_F(Window, ResultBoxesTakeNoTypingButCanBeSelectedAndCopied) {
  QApplication::clipboard()->setText(QStringLiteral("5"));
  for (int field : {3, 4, 7, 9}) {
    ui::qt::AmountEdit* box = Edit(field);
    EXPECT_TRUE(box->isReadOnly()) << field;
    EXPECT_FALSE(box->hasFrame()) << field;
    EXPECT_EQ(Qt::StrongFocus, box->focusPolicy()) << field;
    // Selects the whole amount, so any key, erasure or paste that got through would visibly change
    // the text.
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
  // Ctrl+C works here although the input boxes ignore it.
  QTest::keyClick(Edit(4), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("0.00"), QApplication::clipboard()->text());
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(Window, ShowingTheTextABoxHoldsLeavesItsUndoHistoryAndCaret) {
  QTest::mouseClick(Edit(6), Qt::LeftButton, {}, QPoint(Edit(6)->width() - 6, Edit(6)->height() / 2));
  QTest::keyClick(Edit(6), Qt::Key_5);
  // Field 6 feeds the sums, so this key sets off a recalculation. If the form wrote the box's own
  // text back with setText, the undo history would be lost, which the next check would reveal.
  EXPECT_EQ(QStringLiteral("0.005"), Text(6));
  EXPECT_TRUE(Edit(6)->isUndoAvailable());
  EXPECT_EQ(5, Edit(6)->cursorPosition());
  // Undo through the box itself is a user edit like any other.
  Edit(6)->undo();
  EXPECT_EQ(QStringLiteral("0.00"), Text(6));
  QTest::keyClick(Edit(6), Qt::Key_9);
  // The 9 makes field 6 "0.009", so field 7 is 42000.009, rounded to 42000.01, and field 9 passes
  // it on with field 8 at 0.00.
  EXPECT_EQ(QStringLiteral("42000.01"), Text(7));
  EXPECT_EQ(QStringLiteral("42000.01"), Text(9));
}

TEST_F(Window, EnlargingTheWindowMovesNothing) {
  QList<QRect> before;
  // Listed once, so that an index means the same widget in each comparison below.
  const QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) before << child->geometry();
  form->resize(1200, 900);
  // The window system may apply the new size later; checking the children earlier would prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(1200, 900); }));
  for (qsizetype i = 0; i < children.size(); ++i) EXPECT_EQ(before[i], children[i]->geometry()) << i;
  form->showMaximized();
  // Maximized, the frame fills the screen's free area.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return form->frameGeometry().size() == form->screen()->availableGeometry().size(); }));
  for (qsizetype i = 0; i < children.size(); ++i) EXPECT_EQ(before[i], children[i]->geometry()) << i;
}

}  // namespace
