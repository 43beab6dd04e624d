#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "calc/unicode_text.h"  // ToUtf8, the form of the messages' what()

namespace calc {

// The failures of the calculation. The application shows the class name and the message of
// each; both are fixed texts except for the conversion error, which quotes the whole text it
// could not read.
class CalcError : public std::exception {
 public:
  const char* ClassName() const noexcept;
  const std::u16string& Message() const noexcept;
  // The message in UTF-8, for logs and test output.
  const char* what() const noexcept override;

 protected:
  CalcError(const char* class_name, std::u16string message);

 private:
  struct Data;
  std::shared_ptr<const Data> data_;  // shared: copying an error never copies a pasted text
};

// "'<text>' is not a valid floating point value": the text as the caller passed it, blanks kept.
class EConvertError final : public CalcError {
 public:
  explicit EConvertError(std::u16string_view text);
};

// "Floating point overflow": a value beyond the double range was stored as an Amount.
class EOverflow final : public CalcError {
 public:
  EOverflow();
};

// "Invalid floating point operation": an Amount whose hundredths do not fit a signed 64-bit
// integer was formatted.
class EInvalidOp final : public CalcError {
 public:
  EInvalidOp();
};

}  // namespace calc
