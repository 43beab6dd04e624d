/*
 * Turns a caught exception into a class name and a message of bounded length for an error box.
 * DescribeCaught rethrows to recover the type, the std::exception overload separates calculation
 * errors from other exceptions, and these paths end in Described, which shortens the message and
 * then punctuates it. Shortening measures a head and a tail independently and drops the middle
 * only where the two do not meet.
 */
#include "ui/form/error_text.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "calc/errors.h"
#include "calc/unicode_text.h"

namespace ui::form {

namespace {

constexpr std::size_t kHeadUnits = 400;
constexpr std::size_t kTailUnits = 100;
constexpr int kHeadLines = 8;
constexpr int kTailLines = 2;
// A message box breaks lines only at spaces; a longer run would be cut off at the box's edge.
constexpr std::size_t kLongestRun = 40;

// The space characters of Unicode: where a box may break a line.
bool IsSpace(char16_t c) {
  return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Where the head of a text ends after at most max_units code units and max_breaks line breaks;
// never inside a surrogate pair.
std::size_t HeadEnd(std::u16string_view text, std::size_t max_units, int max_breaks) {
  std::size_t end = 0;
  for (int breaks = 0; end < text.size() && end < max_units; ++end) {
    // The line break that exceeds max_breaks stays outside the head.
    if (text[end] == u'\n' && ++breaks > max_breaks) break;
  }
  // A cut in front of a low surrogate moves one unit on, so a head limited to 400 units can hold
  // 401.
  if (end > 0 && end < text.size() && calc::IsLowSurrogate(text[end])) ++end;
  return end;
}

// Where the tail of a text starts, counted the same way from its end.
std::size_t TailStart(std::u16string_view text, std::size_t max_units, int max_breaks) {
  std::size_t start = text.size();
  for (int breaks = 0; start > 0 && text.size() - start < max_units; --start) {
    // Breaks are counted from the end, so a trailing line break uses up one of those allowed.
    if (text[start - 1] == u'\n' && ++breaks > max_breaks) break;
  }
  // Here the cut moves back instead, to take in the unit before the low surrogate.
  if (start > 0 && start < text.size() && calc::IsLowSurrogate(text[start])) --start;
  return start;
}

std::u16string BreakLongRuns(std::u16string_view text) {
  std::u16string broken;
  broken.reserve(text.size() + text.size() / kLongestRun);
  std::size_t run = 0;
  for (char16_t c : text) {
    // The break goes in before the unit that would exceed the limit: 100 letters become lines of
    // 40, 40 and 20. A low surrogate is let through first, so such a line can reach 41 units.
    if (run >= kLongestRun && !calc::IsLowSurrogate(c)) {
      broken += u'\n';
      run = 0;
    }
    broken += c;
    run = IsSpace(c) ? 0 : run + 1;
  }
  return broken;
}

std::u16string FromLatin1(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string TypeName(const std::exception& error) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the status is not 0 and the raw type name is used instead.
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
  const std::string_view name = status == 0 ? demangled.get() : typeid(error).name();
  // "std::runtime_error" becomes "runtime_error". The name still points into the demangled buffer,
  // so it is copied before that buffer is freed on return.
  const std::size_t last = name.rfind("::");
  return FromLatin1(last == std::string_view::npos ? name : name.substr(last + 2));
}

ErrorMessage Described(std::u16string class_name, std::u16string_view message) {
  // The order matters: a last run of exactly 40 units keeps its full stop on the same line,
  // whereas a full stop added first would be the 41st unit and be pushed onto a new one.
  return {std::move(class_name), ErrorBoxText(ShortenForDisplay(message))};
}

}  // namespace

std::u16string ErrorBoxText(std::u16string_view message) {
  std::u16string text(message);
  // "r" and "?" lie above "." and get one appended; "!" and ")" lie below it and do not.
  if (!text.empty() && text.back() > u'.') text += u'.';
  return text;
}

std::u16string ShortenForDisplay(std::u16string_view message) {
  const std::size_t head_end = HeadEnd(message, kHeadUnits, kHeadLines);
  const std::size_t tail_start = TailStart(message, kTailUnits, kTailLines);
  // Head and tail touch or overlap, so nothing would be left out. On a single line, 450 units give
  // 400 and 350 and stay whole; 600 give 400 and 500, and the 100 between are replaced by the
  // ellipsis.
  if (head_end >= tail_start) return BreakLongRuns(message);
  std::u16string shortened(message.substr(0, head_end));
  shortened += u'\u2026';
  shortened += message.substr(tail_start);
  return BreakLongRuns(shortened);
}

ErrorMessage DescribeError(const calc::CalcError& error) {
  return Described(FromLatin1(error.ClassName()), error.Message());
}

ErrorMessage DescribeError(const std::exception& error) {
  // Lets a caller that holds just a std::exception reference still report a calculation error's
  // own name. The call below picks the CalcError overload, so it does not recurse.
  if (const auto* calc_error = dynamic_cast<const calc::CalcError*>(&error))
    return DescribeError(*calc_error);
  return Described(TypeName(error), calc::FromUtf8(error.what()));
}

ErrorMessage DescribeCaught(std::exception_ptr error) {
  try {
    // The pointer must not be null, as std::rethrow_exception requires.
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return DescribeError(known);
  } catch (...) {
    return Described(u"Exception", u"Unknown error");
  }
}

std::u16string FatalStartText(const ErrorMessage& error, std::u16string_view module_file) {
  std::u16string text = u"Exception ";
  text += error.class_name;
  text += u" in module ";
  text += module_file;
  text += u".\n";
  text += error.text;
  return text;
}

}  // namespace ui::form
