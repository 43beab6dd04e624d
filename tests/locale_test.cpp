#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <string_view>

#include "calc/amount_text.h"
#include "calc/field_sheet.h"
#include "test_support.h"

namespace {

// A toolkit sets the C locale from the user's environment at start-up; in a locale with a
// decimal comma, strtod and printf would read and write "1,5". The core must not notice.
TEST(Locale, ACommaLocaleChangesNothing) {
  // glibc names, then the names of the Windows C runtime.
  const char* comma_locales[] = {"de_DE.UTF-8", "de_DE.utf8",          "fr_FR.UTF-8",
                                 "ru_RU.UTF-8", "German_Germany.1252", "deu"};
  // Some C libraries accept a locale's name but keep its numbers as in "C" (emscripten's keeps
  // "."): such a locale tests nothing.
  const char* chosen = nullptr;
  std::string accepted_without_comma;
  for (const char* name : comma_locales) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    if (std::string_view(std::localeconv()->decimal_point) == ",") {
      chosen = name;
      break;
    }
    accepted_without_comma += accepted_without_comma.empty() ? name : std::string(", ") + name;
  }
  if (chosen == nullptr) {
    std::setlocale(LC_ALL, "C");
    if (accepted_without_comma.empty()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    GTEST_SKIP() << "the C library accepts " << accepted_without_comma
                 << " but keeps \".\" as the decimal point there: no locale with a decimal comma";
  }

  EXPECT_TRUE(test::SameBits(1.5, calc::TextToAmount(u"1.5")));
  EXPECT_TRUE(test::ThrowsCalcError([] { return calc::TextToAmount(u"1,5"); }, "EConvertError",
                                    u"'1,5' is not a valid floating point value"));
  EXPECT_TRUE(test::SameBits(1e-5, calc::TextToAmount(u"0.00001")));
  EXPECT_EQ(u"1234.50", calc::MyFloatToStr(1234.5));
  calc::FieldSheet sheet;
  sheet.UserEdit(1, u"1000");
  EXPECT_EQ(u"12222.21", sheet.Text(4));
  std::setlocale(LC_ALL, "C");
}

}  // namespace
