#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "calc/field_sheet.h"

class QLabel;

namespace ui {

class AmountEdit;
class HelpMemo;

// The main window Form1: nine amount boxes with their captions, the help text and its title,
// at fixed positions (no layout: enlarging the window leaves every control where it is). It
// shows the field sheet and hands it the user's keys and edits; it computes nothing.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  using ErrorReport = std::function<void(const calc::CalcError& error)>;

  // Builds the window hidden, with the sheet's default texts; nothing runs. The sheet's
  // errors go to report_error.
  explicit TForm1(ErrorReport report_error, QWidget* parent = nullptr);
  ~TForm1() override;

  AmountEdit* Edit(int field) const { return edits_.at(static_cast<std::size_t>(field - 1)); }
  HelpMemo* Memo1() const { return memo_; }
  QLabel* Label(int number) const { return labels_.at(static_cast<std::size_t>(number - 1)); }
  // The field sheet the boxes show, for checks from outside.
  const calc::FieldSheet& Sheet() const { return sheet_; }

 private:
  void BuildControls();
  void BindSheet(ErrorReport report_error);

  calc::FieldSheet sheet_;
  std::array<AmountEdit*, calc::kFieldCount> edits_{};
  std::array<QLabel*, 10> labels_{};
  HelpMemo* memo_ = nullptr;
};

}  // namespace ui
