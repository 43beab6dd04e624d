// The manual page against the option table: each option under OPTIONS with its letter and its
// value as groff writes them (\-\-output=\fIFILE\fR), and no option named anywhere on the page
// that the table lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/option_table.h"

namespace {

// A '-' written bare is a hyphen to groff, and never an option's dash, which is written "\-".
constexpr char kHyphen = '\x1F';

// Text as the page shows it, with the font of each of its characters: 'R', 'B' or 'I'.
struct Styled {
  std::string text;
  std::string fonts;

  void Add(char c, char font) {
    text += c;
    fonts += font;
  }
};

// One argument of a macro, or a line of text, begun in font: the escapes \fB \fI \fR \fP, \-,
// \&, \e and \\; a named character \(xx shows as '?'.
void AddEscaped(Styled& out, std::string_view text, char font) {
  char previous = font;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out.Add(c == '-' ? kHyphen : c, font);
      continue;
    }
    const char escape = text[++i];
    if (escape == 'f' && i + 1 < text.size()) {
      const char next = text[++i];
      const char chosen = next == 'P' ? previous : next;
      previous = font;
      font = chosen;
    } else if (escape == '-') {
      out.Add('-', font);
    } else if (escape == 'e' || escape == '\\') {
      out.Add('\\', font);
    } else if (escape == '(') {
      out.Add('?', font);
      i += 2;
    } else if (escape != '&') {
      out.Add(escape, font);
    }
  }
}

// A macro's arguments: split at blanks, a quoted one whole.
std::vector<std::string> Arguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      arguments.emplace_back(text.substr(i + 1, close - i - 1));
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      const std::size_t blank = std::min(text.find(' ', i), text.size());
      arguments.emplace_back(text.substr(i, blank - i));
      i = blank;
    }
  }
  return arguments;
}

// A line of the page: text in the roman font, or a macro. The font macros (.B, .BI, .BR, ...)
// set their arguments in their fonts by turns, one word; another macro's arguments count as
// roman text.
Styled Shown(std::string_view line) {
  Styled out;
  if (line.empty() || line[0] != '.') {
    AddEscaped(out, line, 'R');
    return out;
  }
  if (line.substr(0, 3) == ".\\\"") return out;
  const std::size_t blank = std::min(line.find(' '), line.size());
  const std::string_view macro = line.substr(1, blank - 1);
  const std::vector<std::string> arguments = Arguments(line.substr(blank));
  const bool by_turns = macro.size() == 2 &&
                        std::string_view("BIR").find(macro[0]) != std::string_view::npos &&
                        std::string_view("BIR").find(macro[1]) != std::string_view::npos;
  const bool one_font = macro == "B" || macro == "I";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (!by_turns && i > 0) out.Add(' ', 'R');
    AddEscaped(out, arguments[i], by_turns ? macro[i % 2] : one_font ? macro[0] : 'R');
  }
  return out;
}

std::vector<std::string> PageLines() {
  std::ifstream file(QUENLOR_MANUAL_PAGE, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// One name in a tag of OPTIONS: "-o", "--output=FILE".
struct TagName {
  std::string dashed;      // "-o", "--output"
  std::string value_name;  // "FILE", or empty
  std::size_t tag = 0;     // which tag it is in
};

// The tags of OPTIONS (each the line after a .TP), their names as written; a name not in bold,
// or a value not in italics, is reported as a failure.
std::vector<TagName> TagNames(const std::vector<std::string>& lines) {
  std::vector<TagName> names;
  bool in_options = false;
  std::size_t tags = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) in_options = Shown(lines[i]).text == "OPTIONS";
    if (!in_options || lines[i] != ".TP" || i + 1 == lines.size()) continue;
    const Styled tag = Shown(lines[++i]);
    ++tags;
    SCOPED_TRACE(tag.text);
    for (std::size_t start = 0; start < tag.text.size();) {
      const std::size_t comma = std::min(tag.text.find(", ", start), tag.text.size());
      const std::size_t equals = std::min(tag.text.find('=', start), comma);
      TagName name{tag.text.substr(start, equals - start), {}, tags};
      EXPECT_EQ(std::string(name.dashed.size(), 'B'), tag.fonts.substr(start, name.dashed.size()))
          << name.dashed;
      if (equals < comma) {
        name.value_name = tag.text.substr(equals + 1, comma - equals - 1);
        EXPECT_EQ(std::string(name.value_name.size(), 'I'),
                  tag.fonts.substr(equals + 1, name.value_name.size()))
            << name.value_name;
      }
      names.push_back(name);
      start = comma + 2;
    }
  }
  return names;
}

TEST(ManualPage, ListsEveryOptionWithItsLetterAndValue) {
  const std::vector<std::string> lines = PageLines();
  ASSERT_FALSE(lines.empty()) << "no page at " << QUENLOR_MANUAL_PAGE;
  const std::vector<TagName> names = TagNames(lines);
  std::map<std::string, const TagName*> by_name;
  for (const TagName& name : names) {
    EXPECT_TRUE(by_name.emplace(name.dashed, &name).second) << name.dashed << " is in two tags";
  }
  std::map<std::size_t, std::set<std::string>> letters_of_tag;
  for (const TagName& name : names)
    if (name.dashed.rfind("--", 0) != 0) letters_of_tag[name.tag].insert(name.dashed);

  std::map<std::size_t, std::set<std::string>> table_letters_of_tag;
  for (const cli::Option& option : cli::OptionTable()) {
    const std::string dashed = "--" + std::string(option.name);
    SCOPED_TRACE(dashed);
    const auto found = by_name.find(dashed);
    ASSERT_TRUE(found != by_name.end()) << "not under OPTIONS";
    EXPECT_EQ(option.value_name, found->second->value_name);
    std::set<std::string>& letters = table_letters_of_tag[found->second->tag];
    if (option.letter) letters.insert(std::string{'-', option.letter});
  }
  // Each tag has the letters of its long names, and no other.
  for (const TagName& name : names) table_letters_of_tag[name.tag];
  for (const auto& [tag, letters] : table_letters_of_tag) {
    EXPECT_EQ(letters, letters_of_tag[tag]) << "tag " << tag;
  }
}

// Every "-x" and "--name" of the page, written with "\-" or bare: a dash after a blank or a
// mark, before a letter.
TEST(ManualPage, NamesNoOptionTheTableLacks) {
  std::set<std::string> table;
  for (const cli::Option& option : cli::OptionTable()) {
    table.insert("--" + std::string(option.name));
    if (option.letter) table.insert(std::string{'-', option.letter});
  }
  const std::vector<std::string> lines = PageLines();
  ASSERT_FALSE(lines.empty()) << "no page at " << QUENLOR_MANUAL_PAGE;
  for (const std::string& line : lines) {
    std::string text = Shown(line).text;
    for (char& c : text)
      if (c == kHyphen) c = '-';
    const auto is_word = [&](std::size_t i) {
      return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-');
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '-' || (i > 0 && is_word(i - 1))) continue;
      const std::size_t name = text.compare(i, 2, "--") == 0 ? i + 2 : i + 1;
      if (name >= text.size() || !std::isalpha(static_cast<unsigned char>(text[name]))) continue;
      std::size_t end = name;
      while (is_word(end)) ++end;
      const std::string dashed = text.substr(i, end - i);
      EXPECT_TRUE(table.count(dashed)) << dashed << " in: " << line;
      i = end;
    }
  }
}

}  // namespace
