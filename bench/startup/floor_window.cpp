// The least a Qt Widgets program with the calculator window's controls costs to start: the same
// window size, boxes, captions and help text, with nothing but Qt's defaults.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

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

constexpr const char16_t* kHelpLines[] = {
    u"计算公式：",
    u"\u3000\u30001+2=3;",
    u"\u3000\u3000 (4*老%*八/12)+(4*新%*四/12)=3; ",
    u"\u3000\u30004+5+6=7; ",
    u"\u3000\u30007+8=9;",
    u"",
    u"1\uFF5E8月计税标准：",
    u"级数\u3000含__税__级__距\u3000税率\uFF05\u3000速算扣除数",
    u"   1               \u3000<=  5,000  \u3000     5\u3000\u3000     \u3000\u30000",
    u"   2\u3000>  5,000  <=10,000         10                 250",
    u"   3\u3000>10,000  <=30,000         20               1250",
    u"   4\u3000>30,000  <=50,000         30               4250",
    u"   5\u3000>50,000                          35               6750",
    u"",
    u"9\uFF5E12月计税标准：",
    u"级数\u3000含__税__级__距\u3000税率\uFF05\u3000速算扣除数",
    u"   1              \u3000<=  15,000\u3000     5\u3000\u3000\u3000      \u30000",
    u"   2    >15,000 <=  30,000       10                  750",
    u"   3    >30,000 <=  60,000       20                3750",
    u"   4    >60,000 <=100,000       30                9750",
    u"   5    >100,000                       35              14750",
    u"",
    u"如有错误请指正: ",
    u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u30002012-2-23",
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
  for (const char16_t* line : kHelpLines) lines << QString::fromUtf16(line);
  auto* help = new QPlainTextEdit(lines.join(u'\n'), &window);
  help->setReadOnly(true);
  help->setGeometry(280, 47, 345, 254);

  window.show();
  return application.exec();
}
