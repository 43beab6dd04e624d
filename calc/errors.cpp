/*
 * Builds an error's texts once, at construction, into a constant block that copies of the error
 * share; the accessors only hand out pointers and references into it, so they allocate nothing.
 */
#include "calc/errors.h"

#include <utility>

namespace calc {

struct CalcError::Data {
  const char* class_name;
  std::u16string message;
  std::string utf8;
};

CalcError::CalcError(const char* class_name, std::u16string message) {
  // Converted before the message is moved from on the next line.
  std::string utf8 = ToUtf8(message);
  data_ = std::make_shared<const Data>(Data{class_name, std::move(message), std::move(utf8)});
}

const char* CalcError::ClassName() const noexcept { return data_->class_name; }
const std::u16string& CalcError::Message() const noexcept { return data_->message; }
// The pointer stays valid as long as some copy of the error still holds the data.
const char* CalcError::what() const noexcept { return data_->utf8.c_str(); }

namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on u"'" + std::u16string(text)
// in optimized builds.
std::u16string ConversionMessage(std::u16string_view text) {
  constexpr std::u16string_view kEnd = u"' is not a valid floating point value";
  std::u16string message;
  // The 1 is the opening quote; the closing one starts kEnd, so a two-character text reserves 2 +
  // 37 + 1 = 40.
  message.reserve(text.size() + kEnd.size() + 1);
  message += u'\'';
  message += text;
  message += kEnd;
  return message;
}

}  // namespace

EConvertError::EConvertError(std::u16string_view text)
    : CalcError("EConvertError", ConversionMessage(text)) {}

EOverflow::EOverflow() : CalcError("EOverflow", u"Floating point overflow") {}

EInvalidOp::EInvalidOp() : CalcError("EInvalidOp", u"Invalid floating point operation") {}

}  // namespace calc
