/*
 * Recalculates by re-entry: a handler ends in Write, Write goes through SetText, and SetText runs
 * the next field's handler before returning. An edit of field 1 can therefore nest Edit1Change,
 * Edit3Change, Edit4Change and Edit7Change on one call stack, going deeper as long as each result
 * text differs from the stored one. The chain loops back on itself: field 9 runs Edit4Change,
 * which recomputes field 7 from unchanged inputs, and the equality test in SetText stops it there.
 */
#include "calc/field_sheet.h"

#include <stdexcept>
#include <utility>

#include "calc/amount_text.h"
#include "calc/extended.h"
#include "calc/find_income.h"
#include "calc/key_codes.h"
#include "calc/key_filter.h"

namespace calc {

// Rows stand in field order, because Field finds a field at index number - 1. Each filter reads
// the text of one fixed field, so a row needs the filter that reads its own number: row 8 takes
// Edit7KeyPress, which reads field 8.
FieldSheet::FieldSheet()
    : fields_{{
          {1, {}, false, &FieldSheet::Edit1KeyPress, &FieldSheet::Edit1Change},
          {2, {}, false, &FieldSheet::Edit2KeyPress, &FieldSheet::Edit1Change},
          {3, {}, true, nullptr, &FieldSheet::Edit3Change},
          {4, {}, true, nullptr, &FieldSheet::Edit4Change},
          {5, {}, false, &FieldSheet::Edit5KeyPress, &FieldSheet::Edit5Change},
          {6, {}, false, &FieldSheet::Edit6KeyPress, &FieldSheet::Edit5Change},
          {7, {}, true, nullptr, &FieldSheet::Edit7Change},
          {8, {}, false, &FieldSheet::Edit7KeyPress, &FieldSheet::Edit7Change},
          {9, {}, true, nullptr, &FieldSheet::Edit4Change},
      }} {
  for (AmountField& field : fields_) field.text = kDefaultTexts[static_cast<std::size_t>(field.number - 1)];
}

const AmountField& FieldSheet::Field(int field) const {
  if (field < 1 || field > kFieldCount) throw std::out_of_range("no such field");
  return fields_[static_cast<std::size_t>(field - 1)];
}

AmountField& FieldSheet::MutableField(int field) {
  // The cast is valid because this object is not const here, and Field supplies the range check.
  return const_cast<AmountField&>(std::as_const(*this).Field(field));
}

const std::u16string& FieldSheet::Text(int field) const { return Field(field).text; }

void FieldSheet::SetText(int field, std::u16string text) {
  AmountField& target = MutableField(field);
  // Texts are compared, not amounts: "0" over "0.00" counts as a change and runs the handler.
  if (target.text == text) return;
  target.text = std::move(text);
  if (OnTextChanged) OnTextChanged(field, target.text);
  RaiseChange(target);
}

bool FieldSheet::UserEdit(int field, std::u16string text) {
  if (Field(field).is_result) return false;
  SetText(field, std::move(text));
  return true;
}

char16_t FieldSheet::KeyPress(int field, char16_t key) const {
  const AmountField& target = Field(field);
  if (target.key_filter != nullptr) (this->*target.key_filter)(key);
  return key;
}

void FieldSheet::TypeKey(int field, char16_t key) {
  key = KeyPress(field, key);
  // A result field has no filter and hands the key back, so it needs its own test.
  if (key == 0 || Field(field).is_result) return;
  std::u16string text = Text(field);
  if (key == kBackspace) {
    if (!text.empty()) text.pop_back();
  } else if (key != kEnter && key != kEscape) {
    text += key;
  }
  // After Enter or Escape the text is unchanged, so SetText returns early and no handler runs.
  UserEdit(field, std::move(text));
}

// The new text is already stored when the handler runs; if the handler throws before its Write,
// the result field keeps its former text.
void FieldSheet::RaiseChange(AmountField& field) {
  // The edge of one run: its error is reported here and goes no further, so the write that
  // raised this change returns normally and the runs further out finish.
  try {
    (this->*field.change_handler)();
  } catch (const CalcError& error) {
    Report(error);
  }
}

void FieldSheet::Report(const CalcError& error) {
  if (OnError) {
    OnError(error);
  } else {
    collected_errors_.push_back({error.ClassName(), error.Message()});
  }
}

void FieldSheet::NoteRun(const char* handler) const {
  if (OnHandlerRun) OnHandlerRun(handler);
}

Amount FieldSheet::Read(int field) const { return TextToAmount(Text(field)); }

void FieldSheet::Write(int field, Amount value) { SetText(field, MyFloatToStr(value)); }

void FieldSheet::Edit1Change() {
  NoteRun("Edit1Change");
  const Amount a1 = Read(1);
  const Amount a2 = Read(2);
  Write(3, StoreAmount(Extended(a1) + Extended(a2)));
}

void FieldSheet::Edit3Change() {
  NoteRun("Edit3Change");
  Write(4, FindIncome(Read(3)));
}

// Does the same work as Edit5Change; only the name given to NoteRun differs.
void FieldSheet::Edit4Change() {
  NoteRun("Edit4Change");
  WriteTaxInclusiveIncome();
}

void FieldSheet::Edit5Change() {
  NoteRun("Edit5Change");
  WriteTaxInclusiveIncome();
}

void FieldSheet::WriteTaxInclusiveIncome() {
  const Amount a4 = Read(4);
  const Amount a5 = Read(5);
  const Amount a6 = Read(6);
  // a4 + a5 stays extended; only the total is stored.
  Write(7, StoreAmount((Extended(a4) + Extended(a5)) + Extended(a6)));
}

void FieldSheet::Edit7Change() {
  NoteRun("Edit7Change");
  const Amount a7 = Read(7);
  const Amount a8 = Read(8);
  Write(9, StoreAmount(Extended(a7) + Extended(a8)));
}

void FieldSheet::Edit1KeyPress(char16_t& key) const { key = KeyFilter(key, Text(1)); }
void FieldSheet::Edit2KeyPress(char16_t& key) const { key = KeyFilter(key, Text(2)); }
void FieldSheet::Edit5KeyPress(char16_t& key) const { key = KeyFilter(key, Text(5)); }
void FieldSheet::Edit6KeyPress(char16_t& key) const { key = KeyFilter(key, Text(6)); }
void FieldSheet::Edit7KeyPress(char16_t& key) const { key = KeyFilter(key, Text(8)); }

}  // namespace calc
