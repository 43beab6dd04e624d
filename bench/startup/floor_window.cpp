// The least a Qt Widgets program with the calculator window's controls costs to start: the same
// window size, boxes, captions and help text (the program's own lines, plain data), with
// nothing but Qt's defaults.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

#include "ui/help_text.h"

namespace {

struct Box {
  int top, height;
  const char16_t* caption;
  int caption_top;
};

constexpr Box kBoxes[] = {
    {44, 24, u"1.已纳税款：", 48},   {74, 24, u"2.应补税款：", 78},   {104, 22, u"3.应纳税款：", 107},
    {134, 22, u"4.应税所得：", 137}, {164, 24, u"5.税前扣除：", 168}, {194, 24, u"6.其它扣除：", 198},
    {224, 22, u"7.含税收入：", 227}, {252, 24, u"8.免税收入：", 256}, {282, 22, u"9.收入合计：", 285},
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Floor"));
  window.resize(659, 346);

  for (const Box& box : kBoxes) {
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(124, box.top, 105, box.height);
    auto* caption = new QLabel(QString::fromUtf16(box.caption), &window);
    caption->move(32, box.caption_top);
  }
  auto* title = new QLabel(QStringLiteral("说\u3000\u3000明"), &window);
  title->move(384, 8);

  QStringList lines;
  for (std::u16string_view line : ui::HelpLines())
    lines << QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
  auto* help = new QPlainTextEdit(lines.join(u'\n'), &window);
  help->setReadOnly(true);
  help->setGeometry(280, 47, 345, 254);

  window.show();
  return application.exec();
}
