#include "ui/qt/main_form.h"

#include <QLabel>

#include "ui/qt/amount_edit.h"
#include "ui/qt/fonts.h"
#include "ui/qt/help_memo.h"
#include "ui/qt/text_convert.h"

namespace ui::qt {

namespace {

// A label sizes itself to its caption: the description gives the size each caption takes in
// its font, and the faces used here fit it, so nothing needs measuring before the window shows.
QLabel* NewLabel(const form::Control& label, QWidget* parent) {
  auto* caption = new QLabel(ToQString(label.text), parent);
  caption->setObjectName(ToQString(form::ControlName(label)));
  caption->setFont(FixedTextFont(FontFor(label.font)));
  caption->setGeometry(label.place.left, label.place.top, label.place.width, label.place.height);
  return caption;
}

}  // namespace

TForm1::TForm1(form::ErrorReport& report, QWidget* parent) : QWidget(parent) {
  const form::WindowDescription& window = form::MainWindow();
  setObjectName(ToQString(window.name));
  setWindowTitle(ToQString(window.caption));
  // The controls are built in the font they use, so that no other font is loaded for them.
  setFont(FontFor(form::FontRole::kSystem));
  resize(window.client.width, window.client.height);
  BuildControls();
  BindSheet(report);
  // The window's own font, which no control uses: each has set its own.
  setFont(FontFor(window.font));
}

TForm1::~TForm1() = default;

QWidget* TForm1::WidgetOf(const form::Control& control) const {
  switch (control.kind) {
    case form::ControlKind::kEdit:
      return Edit(control.number);
    case form::ControlKind::kMemo:
      return memo_;
    case form::ControlKind::kLabel:
      break;
  }
  return Label(control.number);
}

void TForm1::BuildControls() {
  // Created in the description's order: those that take the focus in tab order, then the labels.
  for (const form::Control& control : form::MainWindow().controls) {
    switch (control.kind) {
      case form::ControlKind::kEdit:
        edits_.at(static_cast<std::size_t>(control.number - 1)) = new AmountEdit(control, this);
        break;
      case form::ControlKind::kMemo:
        memo_ = new HelpMemo(control, this);
        break;
      case form::ControlKind::kLabel:
        if (labels_.size() < static_cast<std::size_t>(control.number)) labels_.resize(control.number);
        labels_[static_cast<std::size_t>(control.number - 1)] = NewLabel(control, this);
        break;
    }
  }
  const std::vector<const form::Control*> order = form::TabOrder();
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(WidgetOf(*order[i - 1]), WidgetOf(*order[i]));
  for (const form::Control& control : form::MainWindow().controls) {
    if (const form::Control* caption = form::CaptionOf(control))
      Label(caption->number)->setBuddy(WidgetOf(control));
  }
  // At first activation the first control in tab order has the focus.
  WidgetOf(form::FirstFocus())->setFocus(Qt::OtherFocusReason);
}

void TForm1::BindSheet(form::ErrorReport& report) {
  std::array<form::BoxView*, calc::kFieldCount> boxes{};
  for (int field = 1; field <= calc::kFieldCount; ++field)
    boxes[static_cast<std::size_t>(field - 1)] = Edit(field);
  binding_ = std::make_unique<form::SheetBinding>(boxes, report);
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    Edit(field)->SetKeyJudge(
        [this, field](const form::KeyEvent& press) { return form::OutcomeOf(*binding_, field, press); });
    if (binding_->IsResult(field)) continue;
    connect(Edit(field), &AmountEdit::userEdited, this,
            [this, field](const QString& text) { binding_->UserEdit(field, ViewOf(text)); });
  }
  // The first box takes the focus with its whole text selected, so that typing replaces it.
  if (auto* first = qobject_cast<AmountEdit*>(WidgetOf(form::FirstFocus()))) first->selectAll();
}

}  // namespace ui::qt
