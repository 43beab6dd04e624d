/*
 * Checks which face and pixel height FittingFont chooses, given faces in order of preference, a
 * largest and a smallest height, and a callback that judges one face at one height. The callback
 * here replaces real measuring with a line width proportional to the height. A larger height wins
 * over an earlier face, and the order of faces decides only within one height.
 */
#include "ui/form/fitting_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::form::FittingFont;
using ui::form::FontChoice;
using ui::form::FontFit;

constexpr std::u16string_view kFaces[] = {u"Described", u"Second", u"Third"};

// A face that has every glyph, and the widest line it sets at each height; a face without a
// width is unusable.
struct FontCase {
  const char* name;
  std::map<std::u16string_view, int> width_per_pixel;  // the widest line is pixels times this
  int box_width;
  FontChoice expected;
};

class FittingFontChoice : public testing::TestWithParam<FontCase> {};

TEST_P(FittingFontChoice, TakesTheLargestHeightAndAtItTheFirstFaceThatFits) {
  const FontCase& font_case = GetParam();
  std::vector<std::pair<std::u16string_view, int>> asked;
  // 15 is the largest height and 12 the smallest; the callback logs each question so that repeats
  // and heights out of range show up below.
  const FontChoice choice = FittingFont(kFaces, 15, 12, [&](std::u16string_view face, int pixels) {
    asked.emplace_back(face, pixels);
    const auto width = font_case.width_per_pixel.find(face);
    if (width == font_case.width_per_pixel.end()) return FontFit::kUnusable;
    // A line exactly as wide as the box counts as fitting.
    return width->second * pixels <= font_case.box_width ? FontFit::kFits : FontFit::kTooWide;
  });
  EXPECT_EQ(std::u16string(choice.face), std::u16string(font_case.expected.face));
  EXPECT_EQ(choice.pixels, font_case.expected.pixels);
  // Never the same face and height twice, and never below the smallest.
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_GE(asked[i].second, 12);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(asked[i], asked[j]);
  }
}

// In the third row 22 × 15 = 330 is too wide, but 22 × 14 = 308 fits, and Described comes before
// Second. In the fourth, Second fails at 13 with 338 and fits at 12 with 312. In the fifth, 40 ×
// 12 = 480 and 30 × 12 = 360 both fail, so the first usable face is taken although Third is
// narrower. With no usable face, the height stays at 15.
INSTANTIATE_TEST_SUITE_P(
    FittingFont, FittingFontChoice,
    testing::Values(
        // The widths are per pixel of height: 20 × 15 = 300 fits a box of 320, 24 × 14 = 336 does not.
        FontCase{"described_face_fits_as_described",
                 {{u"Described", 20}, {u"Second", 10}},
                 320,
                 {u"Described", 15}},
        FontCase{"another_face_at_the_described_height_before_a_smaller_one",
                 {{u"Described", 24}, {u"Second", 21}},
                 320,
                 {u"Second", 15}},
        FontCase{"the_described_face_again_first_at_a_smaller_height",
                 {{u"Described", 22}, {u"Second", 22}, {u"Third", 30}},
                 320,
                 {u"Described", 14}},
        FontCase{"a_face_without_every_glyph_is_passed_over",
                 {{u"Second", 26}, {u"Third", 30}},
                 320,
                 {u"Second", 12}},
        FontCase{"nothing_fits_even_the_smallest_the_first_usable_face_there",
                 {{u"Second", 40}, {u"Third", 30}},
                 320,
                 {u"Second", 12}},
        FontCase{"no_face_usable_the_last_as_described", {}, 320, {u"Third", 15}}),
    [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// The range is inverted here, 10 down to 12, yet the largest height must still be tried once with
// each face.
TEST(FittingFont, ALargestBelowTheSmallestIsTriedAsItIs) {
  int asked = 0;
  const FontChoice choice = FittingFont(kFaces, 10, 12, [&](std::u16string_view, int pixels) {
    ++asked;
    EXPECT_EQ(pixels, 10);
    return FontFit::kTooWide;
  });
  // One call for each of the three faces, none at a second height.
  EXPECT_EQ(asked, 3);
  // Each face was usable but too wide, so the fallback is the first in the list.
  EXPECT_EQ(std::u16string(choice.face), u"Described");
  EXPECT_EQ(choice.pixels, 10);
}

}  // namespace
