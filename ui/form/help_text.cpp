#include "ui/form/help_text.h"

namespace ui::form {

// The rows are aligned with ASCII spaces and ideographic spaces (U+3000) for the window's
// proportional font; no tabs. Line 3 has an ASCII "%", line 8 a full-width one (U+FF05); the
// tildes of lines 7 and 15 are full-width (U+FF5E).
const std::array<std::u16string_view, kHelpLineCount>& HelpLines() {
  static constexpr std::array<std::u16string_view, kHelpLineCount> kLines = {
      u"计算公式：",
      u"\u3000\u30001+2=3;",
      u"\u3000\u3000 (4*老%*八/12)+(4*新%*四/12)=3; ",
      u"\u3000\u30004+5+6=7; ",
      u"\u3000\u30007+8=9;",
      u"",
      u"1\uFF5E8月计税标准：",
      u"级数\u3000含__税__级__距\u3000税率\uFF05\u3000速算扣除数",
      u"   1               \u3000<=  5,000  \u3000     5\u3000\u3000     \u3000\u30000",
      u"   2\u3000>  5,000  <=10,000         10                 250",
      u"   3\u3000>10,000  <=30,000         20               1250",
      u"   4\u3000>30,000  <=50,000         30               4250",
      u"   5\u3000>50,000                          35               6750",
      u"",
      u"9\uFF5E12月计税标准：",
      u"级数\u3000含__税__级__距\u3000税率\uFF05\u3000速算扣除数",
      u"   1              \u3000<=  15,000\u3000     5\u3000\u3000\u3000      \u30000",
      u"   2    >15,000 <=  30,000       10                  750",
      u"   3    >30,000 <=  60,000       20                3750",
      u"   4    >60,000 <=100,000       30                9750",
      u"   5    >100,000                       35              14750",
      u"",
      u"如有错误请指正: ",
      u"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u30002012-2-23",
  };
  return kLines;
}

std::u16string HelpText(std::u16string_view line_break) {
  std::u16string text(HelpLines().front());
  for (std::size_t i = 1; i < HelpLines().size(); ++i) {
    text += line_break;
    text += HelpLines()[i];
  }
  return text;
}

}  // namespace ui::form
