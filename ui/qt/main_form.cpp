#include "ui/main_form.h"

#include <QLabel>
#include <QStringList>

#include "ui/amount_edit.h"
#include "ui/fonts.h"
#include "ui/help_memo.h"
#include "ui/help_text.h"
#include "ui/text_convert.h"

namespace ui {

namespace {

struct BoxPlace {
  int left, top;
  int caption;  // the number of the label that captions the box
  const char16_t* caption_text;
};

// Box N shows field N; all are 105 pixels wide, 24 high with the sunken frame and 22 with the
// plain border: the heights a 15-pixel font gives a box, fixed so that no face changes them.
constexpr BoxPlace kBoxes[calc::kFieldCount] = {
    {124, 44, 1, u"1.已纳税款："},  {124, 74, 2, u"2.应补税款："},  {124, 104, 3, u"3.应纳税款："},
    {124, 134, 4, u"4.应税所得："}, {124, 164, 5, u"5.税前扣除："}, {124, 194, 6, u"6.其它扣除："},
    {124, 224, 8, u"7.含税收入："}, {124, 252, 9, u"8.免税收入："}, {124, 282, 10, u"9.收入合计："},
};
constexpr int kBoxWidth = 105;
constexpr int kSunkenBoxHeight = 24;
constexpr int kFlatBoxHeight = 22;

// Captions stand at x 32; their tops, by label number (label 7 is the help title).
constexpr int kCaptionTops[10] = {48, 78, 107, 137, 168, 198, 0, 227, 256, 285};

QStringList HelpTextLines() {
  QStringList lines;
  for (std::u16string_view line : HelpLines()) lines << ToQString(line);
  return lines;
}

// The captions' fixed sizes: each as large as its text in a 15-pixel face (the title in a 32-pixel
// one). The faces used here fit them, and nothing needs measuring before the window shows.
constexpr QSize kCaptionSize(92, 16);
constexpr QSize kTitleSize(128, 33);

// Box N, which shows field N.
AmountEdit* NewBox(int field, bool result, const QFont& font, QWidget* parent) {
  auto* box = new AmountEdit(result ? AmountEdit::Kind::kResult : AmountEdit::Kind::kInput, parent);
  box->setObjectName(QStringLiteral("Edit%1").arg(field));
  box->setFont(font);
  const BoxPlace& place = kBoxes[field - 1];
  box->setGeometry(place.left, place.top, kBoxWidth, result ? kFlatBoxHeight : kSunkenBoxHeight);
  box->setAccessibleName(QString::fromUtf16(place.caption_text));
  return box;
}

HelpMemo* NewHelpMemo(QWidget* parent) {
  auto* memo = new HelpMemo(parent);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setGeometry(280, 47, 345, 254);
  memo->setAccessibleName(QStringLiteral("说\u3000\u3000明"));
  memo->setFont(HelpTextFont());
  memo->setPlainText(HelpTextLines().join(u'\n'));
  return memo;
}

QLabel* NewCaption(const BoxPlace& place, const QFont& system, AmountEdit* box, QWidget* parent) {
  auto* caption = new QLabel(QString::fromUtf16(place.caption_text), parent);
  caption->setObjectName(QStringLiteral("Label%1").arg(place.caption));
  caption->setFont(FixedTextFont(system));
  caption->setGeometry(QRect(QPoint(32, kCaptionTops[place.caption - 1]), kCaptionSize));
  caption->setBuddy(box);
  return caption;
}

QLabel* NewHelpTitle(QWidget* parent) {
  auto* title = new QLabel(QStringLiteral("说\u3000\u3000明"), parent);
  title->setObjectName(QStringLiteral("Label7"));
  title->setFont(HeitiFont());
  title->setGeometry(QRect(QPoint(384, 8), kTitleSize));
  return title;
}

}  // namespace

TForm1::TForm1(ErrorReport report_error, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quenlor"));
  // The controls are built in the font they use, so that no other font is loaded for them.
  setFont(SystemFont());
  resize(659, 346);
  BuildControls();
  BindSheet(std::move(report_error));
  // The window's own font, which no control uses: each has set its own.
  setFont(WindowFont());
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  const QFont system = SystemFont();

  // Created in tab order: Edit1, the help text, then Edit2 to Edit9.
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    edits_[static_cast<std::size_t>(field - 1)] = NewBox(field, sheet_.Field(field).is_result, system, this);
    if (field == 1) memo_ = NewHelpMemo(this);
  }
  setTabOrder(Edit(1), memo_);
  setTabOrder(memo_, Edit(2));
  for (int field = 2; field < calc::kFieldCount; ++field) setTabOrder(Edit(field), Edit(field + 1));

  for (int field = 1; field <= calc::kFieldCount; ++field) {
    const BoxPlace& place = kBoxes[field - 1];
    labels_[static_cast<std::size_t>(place.caption - 1)] = NewCaption(place, system, Edit(field), this);
  }
  labels_[6] = NewHelpTitle(this);

  // At first activation the first box has the focus with its whole text selected.
  Edit(1)->setFocus(Qt::OtherFocusReason);
}

void TForm1::BindSheet(ErrorReport report_error) {
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    AmountEdit* box = Edit(field);
    box->ShowText(ToQString(sheet_.Text(field)));
    if (sheet_.Field(field).is_result) continue;
    box->SetKeyFilter([this, field](char16_t key) { return sheet_.KeyPress(field, key); });
    connect(box, &AmountEdit::userEdited, this,
            [this, field](const QString& text) { sheet_.UserEdit(field, ToU16(text)); });
  }
  Edit(1)->selectAll();
  sheet_.OnTextChanged = [this](int field, const std::u16string& text) {
    Edit(field)->ShowText(ToQString(text));
  };
  sheet_.OnError = std::move(report_error);
}

}  // namespace ui
