/*
 * Runs calc::KeyFilter over a table of keys, each with the text it would be typed into. A key that
 * passes must come back unchanged, and a refused one must come back as character 0. Each row
 * becomes a test of its own.
 */
#include "calc/key_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/key_codes.h"
#include "test_support.h"

namespace {

struct KeyCase {
  // Ends the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* label;
  char16_t key;
  const char* text;
  bool passes;
};

class FiltersKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FiltersKey, AgainstTheWholeText) {
  const KeyCase& row = GetParam();
  EXPECT_EQ(row.passes ? row.key : char16_t{0}, calc::KeyFilter(row.key, test::U16(row.text)));
}

// A point is judged by the text: "12" has none and takes it, "0.00" and "abc." refuse a second.
// Digits pass even into "abc". Codes 1, 3, 22, 24 and 26 are Ctrl with A, C, V, X and Z.
INSTANTIATE_TEST_SUITE_P(
    Keys, FiltersKey,
    ::testing::Values(
        KeyCase{"digit", u'5', "0.00", true}, KeyCase{"zero", u'0', "", true},
        KeyCase{"nine", u'9', "abc", true}, KeyCase{"backspace", calc::kBackspace, "0.00", true},
        KeyCase{"enter", calc::kEnter, "0.00", true}, KeyCase{"escape", calc::kEscape, "", true},
        KeyCase{"point_into_text_with_point", u'.', "0.00", false},
        KeyCase{"point_into_whole_number", u'.', "12", true}, KeyCase{"point_into_empty", u'.', "", true},
        KeyCase{"point_after_pasted_point", u'.', "abc.", false}, KeyCase{"minus", u'-', "", false},
        KeyCase{"plus", u'+', "", false}, KeyCase{"comma", u',', "", false},
        KeyCase{"space", u' ', "", false}, KeyCase{"letter_e", u'e', "1", false},
        KeyCase{"letter_A", u'A', "", false}, KeyCase{"ctrl_a", 1, "", false},
        KeyCase{"ctrl_c", 3, "0.00", false}, KeyCase{"ctrl_v", 22, "0.00", false},
        KeyCase{"ctrl_x", 24, "0.00", false}, KeyCase{"ctrl_z", 26, "0.00", false},
        KeyCase{"tab", 9, "", false}, KeyCase{"delete_char", 127, "", false}, KeyCase{"nul", 0, "", false},
        KeyCase{"fullwidth_five", u'５', "", false}, KeyCase{"fullwidth_point", u'．', "", false},
        KeyCase{"ideographic_space", u'　', "", false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
