// --help: every line within 78 columns, a Chinese character two of them, and each option of the
// table under "Options:" with its letter, its value and the values it takes, and no other.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/option_table.h"

namespace {

// The columns a terminal gives a line of UTF-8: two for a wide character (Chinese, the
// fullwidth forms), one for any other.
std::size_t Columns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    columns += wide ? 2 : 1;
    i += length;
  }
  return columns;
}

std::string OptionsSection() {
  const std::string help = cli::HelpText();
  const std::size_t start = help.find("\nOptions:\n");
  if (start == std::string::npos) return {};
  const std::size_t end = help.find("\n\n", start + 1);
  return help.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

// The options' lines as one line, so that a phrase shows whatever its wrapping.
std::string Unwrapped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') c = ' ';
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  }
  return out;
}

TEST(HelpText, EveryLineFitsInSeventyEightColumns) {
  ASSERT_EQ(12u, Columns("1.已纳税款："));  // the count itself
  const std::string help = cli::HelpText();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ('\n', help.back());
  std::size_t start = 0;
  for (int number = 1; start < help.size(); ++number) {
    const std::size_t end = help.find('\n', start);
    const std::string_view line = std::string_view(help).substr(start, end - start);
    EXPECT_LE(Columns(line), 78u) << "line " << number << ": " << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << number << " ends in a blank";
    start = end + 1;
  }
}

TEST(HelpText, ListsEveryOptionWithItsLetterAndValue) {
  const std::string section = OptionsSection();
  ASSERT_FALSE(section.empty());
  for (const cli::Option& option : cli::OptionTable()) {
    SCOPED_TRACE(std::string(option.name));
    std::string names = "--" + std::string(option.name);
    if (option.TakesValue()) names += "=" + std::string(option.value_name);
    // A switch's name ends where the next name or its help begins.
    const std::size_t at = section.find(names + (option.TakesValue() ? "" : " "));
    const std::size_t shared = section.find(names + ",");
    ASSERT_TRUE(at != std::string::npos || shared != std::string::npos) << section;
    if (option.letter) {
      EXPECT_NE(std::string::npos, section.find(std::string("\n  -") + option.letter + ", " + names));
    }
  }
}

TEST(HelpText, NamesNoOptionTheTableLacks) {
  const std::string section = OptionsSection();
  std::set<std::string> named;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] != '-' || (i > 0 && section[i - 1] != ' ')) continue;
    std::size_t end = i + 1;
    while (end < section.size() &&
           (std::isalnum(static_cast<unsigned char>(section[end])) || section[end] == '-'))
      ++end;
    named.insert(section.substr(i, end - i));
    i = end;
  }
  std::set<std::string> table;
  for (const cli::Option& option : cli::OptionTable()) {
    table.insert("--" + std::string(option.name));
    if (option.letter) table.insert(std::string{'-', option.letter});
  }
  EXPECT_EQ(table, named);
}

TEST(HelpText, ShowsTheValuesEachOptionTakes) {
  const std::string options = Unwrapped(OptionsSection());
  for (const cli::Option& option : cli::OptionTable()) {
    if (!option.values) continue;
    SCOPED_TRACE(std::string(option.name));
    const std::size_t at = options.find("--" + std::string(option.name) + "=");
    ASSERT_NE(std::string::npos, at);
    const std::size_t next = options.find(" --", at + 1);
    const std::string help = options.substr(at, next - at);
    EXPECT_NE(std::string::npos, help.find(cli::JoinedValues(option, ", ", " or "))) << help;
  }
}

}  // namespace
