#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace calc {
class CalcError;
}

namespace ui::form {

// The text of an error box: the message, with "." appended where its last UTF-16 code unit,
// compared as a number, lies above "." (letters, digits, "/", anything outside ASCII); a
// message ending in "." or a character below it, and an empty one, stay as they are.
std::u16string ErrorBoxText(std::u16string_view message);

// A message fit to show: a box that had to lay out a pasted text of millions of characters,
// or of thousands of lines, would freeze the window. Longer messages keep their first 400 code
// units (8 lines at most) and their last 100 (2 lines) around a "…". A run of more than 40 code
// units without a space is broken into lines, since a box breaks lines only at spaces and would
// cut the run off at its edge; other messages are returned unchanged. A surrogate pair is never
// split.
std::u16string ShortenForDisplay(std::u16string_view message);

// What the error boxes say of an error: the name of its class, and its message as a box shows
// it (shortened, then with its ".").
struct ErrorMessage {
  std::u16string class_name;
  std::u16string text;
};

// A calculation error gives its own class name and message.
ErrorMessage DescribeError(const calc::CalcError& error);
// Another standard exception its type's name without namespaces and its what() read as UTF-8;
// a calculation error as above.
ErrorMessage DescribeError(const std::exception& error);
// Whatever a shell's error boundary caught (std::current_exception() in a catch (...)): a
// standard exception as above, anything else "Exception" and "Unknown error".
ErrorMessage DescribeCaught(std::exception_ptr error);

// The box that ends the program when its window cannot be built, captioned kFatalStartCaption:
// "Exception <class> in module <module file>.", then the message on a line of its own.
inline constexpr std::u16string_view kFatalStartCaption = u"Application Error";
std::u16string FatalStartText(const ErrorMessage& error, std::u16string_view module_file);

}  // namespace ui::form
