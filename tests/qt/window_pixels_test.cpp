// The real window on a real X server, at the scale the script sets (Xft.dpi): every border is
// drawn whole and an amount cut by its box is marked, checked on the pixels of a screenshot
// that the X server takes; and the menu key and Shift+F10, pressed as real keys, open the
// same edit menu as a right click.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <string>

#include "box_watcher.h"
#include "shown_form.h"
#include "ui/form/cut_mark.h"
#include "ui/form/window_description.h"
#include "ui/qt/amount_edit.h"
#include "ui/qt/help_memo.h"

namespace {

// The scale the window is drawn at, and the pixels a one-pixel line takes there.
struct Scale {
  qreal factor;
  int line;
};

class Screenshot : public test::ShownForm {
 protected:
  void SetUp() override {
    ASSERT_EQ(QStringLiteral("xcb"), QGuiApplication::platformName()) << "needs a real X server";
    test::ShownForm::SetUp();
    // Wholly on the screen, where the server keeps every pixel of it.
    form->move(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->pos() == QPoint(0, 0); }));
    scale.factor = form->devicePixelRatioF();
    scale.line = std::max(1, static_cast<int>(std::floor(scale.factor + 1e-6)));
    const QByteArray dpi = qgetenv("QUENLOR_EXPECTED_DPI");
    if (!dpi.isEmpty()) {
      ASSERT_DOUBLE_EQ(dpi.toDouble() / 96, scale.factor) << "the X server's Xft.dpi was not applied";
    }
  }

  // The window as the X server shows it, one pixel a device pixel, once two screenshots in a
  // row agree: the window manager may still be placing the window.
  QImage Take() {
    form->repaint();
    QImage last;
    for (int tries = 0; tries < 40; ++tries) {
      QImage shot = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
      if (!last.isNull() && shot == last) return shot;
      last = std::move(shot);
      QTest::qWait(50);
      form->repaint();
    }
    ADD_FAILURE() << "the window's pixels did not settle";
    return last;
  }
  // A rectangle of the window, in its pixels there: each edge rounded to the nearest one.
  QRect OnScreen(const QRect& logical) const {
    const auto at = [&](int v) { return static_cast<int>(std::lround(v * scale.factor)); };
    return QRect(QPoint(at(logical.left()), at(logical.top())),
                 QPoint(at(logical.left() + logical.width()) - 1, at(logical.top() + logical.height()) - 1));
  }
  QRect OnScreen(const QWidget* widget) const {
    return OnScreen(QRect(widget->mapTo(form.get(), QPoint()), widget->size()));
  }

  QColor Window() const { return form->palette().color(QPalette::Window); }

  Scale scale{};
  test::BoxWatcher boxes;
};

// A row or column of pixels along one side of a rectangle, `depth` pixels in from it (negative:
// outside), leaving `skip` pixels at either end.
enum class Side { kTop, kBottom, kLeft, kRight };
const char* NameOf(Side side) {
  switch (side) {
    case Side::kTop:
      return "top";
    case Side::kBottom:
      return "bottom";
    case Side::kLeft:
      return "left";
    case Side::kRight:
      break;
  }
  return "right";
}
std::vector<QColor> Line(const QImage& image, const QRect& r, Side side, int depth, int skip = 0) {
  std::vector<QColor> pixels;
  const bool across = side == Side::kTop || side == Side::kBottom;
  const int from = (across ? r.left() : r.top()) + skip, to = (across ? r.right() : r.bottom()) - skip;
  for (int i = from; i <= to; ++i) {
    QPoint p;
    switch (side) {
      case Side::kTop:
        p = {i, r.top() + depth};
        break;
      case Side::kBottom:
        p = {i, r.bottom() - depth};
        break;
      case Side::kLeft:
        p = {r.left() + depth, i};
        break;
      case Side::kRight:
        p = {r.right() - depth, i};
        break;
    }
    if (image.rect().contains(p)) pixels.push_back(image.pixelColor(p));
  }
  return pixels;
}

int CountOf(const std::vector<QColor>& pixels, const std::function<bool(const QColor&)>& is) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), is));
}

constexpr Side kSides[] = {Side::kTop, Side::kBottom, Side::kLeft, Side::kRight};

TEST_F(Screenshot, EachResultBoxHasItsWholeOnePixelBorderAndNothingBesideIt) {
  const QImage image = Take();
  for (int field : {3, 4, 7, 9}) {
    ui::qt::AmountEdit* box = form->Edit(field);
    const QRect r = OnScreen(box);
    const QColor border = box->palette().color(QPalette::WindowText);
    const QColor inside = box->palette().color(QPalette::Base);
    for (Side side : kSides) {
      for (int depth = 0; depth < scale.line; ++depth) {
        const auto line = Line(image, r, side, depth);
        EXPECT_EQ(static_cast<int>(line.size()), CountOf(line, [&](const QColor& c) { return c == border; }))
            << "field " << field << ", " << NameOf(side) << " border, " << depth << " in";
      }
      // No second line inside, and no strip of the box's colour outside (the label that names
      // the box stands at its left edge).
      const auto within = Line(image, r, side, scale.line, scale.line);
      EXPECT_EQ(static_cast<int>(within.size()),
                CountOf(within, [&](const QColor& c) { return c == inside; }))
          << "field " << field << ", inside the " << NameOf(side) << " border";
      if (side == Side::kLeft) continue;
      const auto outside = Line(image, r, side, -1);
      EXPECT_EQ(static_cast<int>(outside.size()),
                CountOf(outside, [&](const QColor& c) { return c == Window(); }))
          << "field " << field << ", outside the " << NameOf(side) << " border";
    }
  }
}

// A line of the frame is there where every pixel along it, the rounded corners aside, is
// clearly darker than the window behind it.
bool Darker(const QColor& c, const QColor& than) { return qGray(c.rgb()) + 24 < qGray(than.rgb()); }

TEST_F(Screenshot, TheHelpTextAndTheInputBoxesHaveEveryLineOfTheirFrames) {
  const QImage image = Take();
  ui::qt::HelpMemo* memo = form->Memo1();
  const QRect frame = OnScreen(memo);
  const QColor base = memo->palette().color(QPalette::Base);
  const QRect text = OnScreen(memo->viewport());
  for (Side side : kSides) {
    const auto line = Line(image, frame, side, 0, 1);
    EXPECT_EQ(static_cast<int>(line.size()),
              CountOf(line, [&](const QColor& c) { return Darker(c, Window()); }))
        << "the help text's " << NameOf(side) << " frame line";
    const auto outside = Line(image, frame, side, -1);
    EXPECT_EQ(static_cast<int>(outside.size()),
              CountOf(outside, [&](const QColor& c) { return c == Window(); }))
        << "outside the help text's " << NameOf(side) << " frame line";
  }
  // Between the frame and the text nothing but the text's background.
  for (int x = text.left(); x <= text.right(); ++x) {
    for (int y = frame.top() + scale.line; y < text.top(); ++y)
      ASSERT_EQ(base, image.pixelColor(x, y)) << "above the help text at " << x << "," << y;
  }
  for (int y = text.top(); y <= text.bottom(); ++y) {
    for (int x = frame.left() + scale.line; x < text.left(); ++x)
      ASSERT_EQ(base, image.pixelColor(x, y)) << "left of the help text at " << x << "," << y;
  }

  // The sunken boxes: rounded corners of a few pixels, and on every side a line darker than
  // both the window and the box's inside.
  for (int field : {1, 2, 5, 6, 8}) {
    const QRect r = OnScreen(form->Edit(field));
    const int corner = static_cast<int>(std::ceil(4 * scale.factor));
    for (Side side : kSides) {
      std::vector<QColor> outer = Line(image, r, side, 0, corner), inner = Line(image, r, side, 1, corner);
      int whole = 0;
      for (std::size_t i = 0; i < outer.size(); ++i) {
        const QColor& darker = qGray(outer[i].rgb()) < qGray(inner[i].rgb()) ? outer[i] : inner[i];
        whole += Darker(darker, Window()) ? 1 : 0;
      }
      EXPECT_EQ(static_cast<int>(outer.size()), whole)
          << "field " << field << ", " << NameOf(side) << " frame";
    }
  }
}

TEST_F(Screenshot, ACutAmountIsMarkedAtTheEndItHides) {
  form->Edit(8)->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form->Edit(8), QStringLiteral("100000000000"));
  ui::qt::AmountEdit* box = form->Edit(9);
  ASSERT_EQ(QStringLiteral("100000042000.00"), box->text());
  const QRect clip = box->TextArea().adjusted(-2, 0, 2, 0);
  const int room = ui::form::kCutMark.room;
  const QColor ink = box->palette().color(QPalette::Text);
  const auto marked = [&](const QImage& image, int left) {
    const QRect logical(box->mapTo(form.get(), QPoint(left, clip.top())), QSize(room, clip.height()));
    QRect r = OnScreen(logical);
    // The border's own pixels do not count.
    r.setLeft(std::max(r.left(), OnScreen(box).left() + scale.line));
    r.setRight(std::min(r.right(), OnScreen(box).right() - scale.line));
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) count += image.pixelColor(x, y) == ink ? 1 : 0;
    }
    return count;
  };
  QImage image = Take();
  EXPECT_GT(marked(image, clip.left() - room), 3) << "no mark where the leading digits are hidden";
  EXPECT_EQ(0, marked(image, clip.right() + 1));
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_Home);
  image = Take();
  EXPECT_EQ(0, marked(image, clip.left() - room));
  EXPECT_GT(marked(image, clip.right() + 1), 3) << "no mark where the trailing digits are hidden";
}

// Presses a key on the X server, as a user's keyboard does.
void PressOnTheServer(const char* keys) {
  ASSERT_EQ(0,
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)}));
}

QStringList EntriesOfTheOpenMenu() {
  QMenu* menu = nullptr;
  if (!QTest::qWaitFor(
          [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
    return {};
  QStringList entries;
  for (QAction* action : menu->actions())
    entries << (action->isSeparator() ? QStringLiteral("-")
                                      : action->objectName() + (action->isEnabled() ? u'+' : u'-'));
  menu->close();
  if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
    entries << QStringLiteral("stays open");
  return entries;
}

TEST_F(Screenshot, TheMenuKeyAndShiftF10OpenTheSameMenuAsARightClick) {
  for (QWidget* control : {static_cast<QWidget*>(form->Edit(2)), static_cast<QWidget*>(form->Edit(4)),
                           static_cast<QWidget*>(form->Memo1())}) {
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
    PressOnTheServer("Menu");
    const QStringList by_menu_key = EntriesOfTheOpenMenu();
    ASSERT_EQ(8, by_menu_key.size()) << control->objectName().toStdString();
    PressOnTheServer("shift+F10");
    EXPECT_EQ(by_menu_key, EntriesOfTheOpenMenu()) << control->objectName().toStdString();
    // The server counts its own pixels. The menu opens on the press; it is read and closed
    // before the release, which would otherwise land on one of its commands.
    const QPointF centre = QPointF(control->mapToGlobal(control->rect().center())) * scale.factor;
    ASSERT_EQ(0, QProcess::execute(QStringLiteral("xdotool"),
                                   {QStringLiteral("mousemove"), QString::number(qRound(centre.x())),
                                    QString::number(qRound(centre.y())), QStringLiteral("mousedown"),
                                    QStringLiteral("3")}));
    const QStringList by_mouse = EntriesOfTheOpenMenu();
    ASSERT_EQ(0,
              QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("3")}));
    EXPECT_EQ(by_menu_key, by_mouse) << control->objectName().toStdString();
  }
  EXPECT_TRUE(boxes.seen().empty());
}

}  // namespace
