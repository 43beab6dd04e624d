#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "calc/field_sheet.h"
#include "ui/form/sheet_binding.h"
#include "ui/form/window_description.h"

class QLabel;

namespace ui::qt {

class AmountEdit;
class HelpMemo;

// The main window Form1, built from the window's description (form::MainWindow): nine amount
// boxes with their captions, the help text and its title, at fixed positions (no layout:
// enlarging the window leaves every control where it is). The field sheet's binding shows the
// sheet in the boxes and takes the user's keys and edits; the window computes nothing.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window hidden, with the sheet's default texts; nothing runs. The sheet's
  // errors go to report.
  explicit TForm1(form::ErrorReport& report, QWidget* parent = nullptr);
  ~TForm1() override;

  AmountEdit* Edit(int field) const { return edits_.at(static_cast<std::size_t>(field - 1)); }
  HelpMemo* Memo1() const { return memo_; }
  QLabel* Label(int number) const { return labels_.at(static_cast<std::size_t>(number - 1)); }
  // The widget that stands for a control of the description.
  QWidget* WidgetOf(const form::Control& control) const;
  // The field sheet the boxes show, for checks from outside.
  const calc::FieldSheet& Sheet() const { return binding_->Sheet(); }

 private:
  void BuildControls();
  void BindSheet(form::ErrorReport& report);

  std::array<AmountEdit*, calc::kFieldCount> edits_{};
  std::vector<QLabel*> labels_;  // LabelN at N - 1
  HelpMemo* memo_ = nullptr;
  std::unique_ptr<form::SheetBinding> binding_;
};

}  // namespace ui::qt
