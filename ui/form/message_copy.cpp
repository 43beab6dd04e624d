/*
 * Builds the plain-text copy of a message box and recognises the key press that asks for it.
 * Caption, text and buttons all go through AppendLines, which unifies their line breaks.
 */
#include "ui/form/message_copy.h"

namespace ui::form {

namespace {

constexpr std::u16string_view kRule = u"---------------------------";

void AppendLines(std::u16string& out, std::u16string_view text, std::u16string_view line_break) {
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    // On the last line end is npos, and substr stops at the end of the text. An empty text, or one
    // ending in a break, therefore still adds an empty line.
    out += text.substr(start, end - start);
    out += line_break;
    if (end == std::u16string_view::npos) return;
    // "\r\n" counts as one break, while a lone "\r" or "\n" is skipped as a single unit.
    start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
  }
}

}  // namespace

std::u16string MessageCopyText(std::u16string_view caption, std::u16string_view text,
                               std::span<const std::u16string_view> buttons, std::u16string_view line_break) {
  std::u16string buttons_line;
  for (std::u16string_view button : buttons) {
    buttons_line += button;
    buttons_line += u"   ";
  }
  std::u16string out;
  for (std::u16string_view part : {caption, text, std::u16string_view(buttons_line)}) {
    AppendLines(out, kRule, line_break);
    AppendLines(out, part, line_break);
  }
  AppendLines(out, kRule, line_break);
  return out;
}

bool CopiesMessage(const KeyEvent& event) {
  // Shift is not looked at, so holding it as well does not prevent the copy.
  return event.key == KeyEvent::Key::kCharacterKey && event.label == u'C' && event.ctrl && !event.alt;
}

}  // namespace ui::form
