#pragma once

// The model behind the window: nine amount fields and the chain of recalculations between them.
//
// Typed characters come in through KeyPress (which only judges them), edited texts through
// UserEdit. Every stored change of a text is announced through OnTextChanged and then runs the
// field's change handler at once. A handler reads the texts it depends on, computes, and writes
// one result field through SetText as its last step, so one edit runs its whole chain
// depth-first before it returns; a write of an identical text raises nothing, which ends every
// chain. An error ends the handler run that raised it and leaves through OnError, once, at the
// edge of that run; the runs further out then finish normally.
//
//   1 tax already paid    2 tax still due      3 = 1 + 2 (tax payable)
//   4 = reverse search of 3 (taxable income)
//   5 pre-tax deduction   6 other deductions   7 = 4 + 5 + 6 (tax-inclusive income)
//   8 tax-exempt income                        9 = 7 + 8 (total income)

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/amount.h"
#include "calc/errors.h"

namespace calc {

constexpr int kFieldCount = 9;

// The texts every start begins from, field 1 first; the window shows them before anything runs.
inline constexpr std::array<std::u16string_view, kFieldCount> kDefaultTexts = {
    u"0.00", u"0.00", u"0.00", u"0.00", u"42000.00", u"0.00", u"42000.00", u"0.00", u"42000.00",
};

class FieldSheet;

struct AmountField {
  int number;  // 1 to 9, in the order of the window
  std::u16string text;
  bool is_result;                                       // 3, 4, 7 and 9: written by the chain alone
  void (FieldSheet::*key_filter)(char16_t& key) const;  // null on the result fields
  void (FieldSheet::*change_handler)();
};

// An error that reached the sheet's edge while no sink was connected.
struct ReportedError {
  std::string class_name;
  std::u16string message;
};

class FieldSheet {
 public:
  using ErrorSink = std::function<void(const CalcError& error)>;
  using TextObserver = std::function<void(int field, const std::u16string& text)>;
  using RunObserver = std::function<void(const char* handler)>;

  // The nine fields with their default texts; nothing runs and nothing is announced.
  FieldSheet();
  FieldSheet(const FieldSheet&) = delete;
  FieldSheet& operator=(const FieldSheet&) = delete;

  // Fields are numbered 1 to 9; any other number throws std::out_of_range.
  const AmountField& Field(int field) const;
  const std::u16string& Text(int field) const;

  // The program's write: nothing happens for the text the field already holds; otherwise the
  // text is stored, announced, and the field's change handler runs before this returns.
  void SetText(int field, std::u16string text);
  // The user left the field with this text (typed, deleted, pasted: anything). Refused on a
  // read-only field, which then stays unchanged; otherwise a SetText.
  bool UserEdit(int field, std::u16string text);
  // The field's key filter judges a typed character against the field's current text; gives
  // the key or 0 (discarded). A field without a filter gives the key back. Changes nothing.
  char16_t KeyPress(int field, char16_t key) const;
  // Typing without a window: KeyPress, then a digit or "." is appended, Backspace removes the
  // last character, Enter and Escape leave the text, and the result goes to UserEdit.
  void TypeKey(int field, char16_t key);

  // Receives each error that ends a handler run, at once. While empty, errors are collected
  // in order (CollectedErrors).
  ErrorSink OnError;
  // Called once for every stored change of a text, before the change handler runs.
  TextObserver OnTextChanged;
  // Called at the start of every handler run with the handler's name (for tracing).
  RunObserver OnHandlerRun;

  const std::vector<ReportedError>& CollectedErrors() const { return collected_errors_; }

  // The change handlers: Edit1Change serves fields 1 and 2, Edit3Change field 3, Edit4Change
  // fields 4 and 9, Edit5Change fields 5 and 6, Edit7Change fields 7 and 8.
  void Edit1Change();
  void Edit3Change();
  void Edit4Change();
  void Edit5Change();
  void Edit7Change();

  // The key filters, each testing the text of one fixed field: 1, 2, 5, 6, and field 8 for
  // Edit7KeyPress.
  void Edit1KeyPress(char16_t& key) const;
  void Edit2KeyPress(char16_t& key) const;
  void Edit5KeyPress(char16_t& key) const;
  void Edit6KeyPress(char16_t& key) const;
  void Edit7KeyPress(char16_t& key) const;

 private:
  AmountField& MutableField(int field);
  void RaiseChange(AmountField& field);
  void Report(const CalcError& error);
  void NoteRun(const char* handler) const;
  Amount Read(int field) const;
  void Write(int field, Amount value);
  void WriteTaxInclusiveIncome();

  std::array<AmountField, kFieldCount> fields_;
  std::vector<ReportedError> collected_errors_;
};

}  // namespace calc
