#include "calc/errors.h"

#include <utility>

namespace calc {

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct CalcError::Data {
  const char* class_name;
  std::u16string message;
  std::string utf8;
};

CalcError::CalcError(const char* class_name, std::u16string message) {
  std::string utf8 = ToUtf8(message);
  data_ = std::make_shared<const Data>(Data{class_name, std::move(message), std::move(utf8)});
}

const char* CalcError::ClassName() const noexcept { return data_->class_name; }
const std::u16string& CalcError::Message() const noexcept { return data_->message; }
const char* CalcError::what() const noexcept { return data_->utf8.c_str(); }

namespace {

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on u"'" + std::u16string(text)
// in optimized builds.
std::u16string ConversionMessage(std::u16string_view text) {
  constexpr std::u16string_view kEnd = u"' is not a valid floating point value";
  std::u16string message;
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
