#pragma once

#include <QString>
#include <exception>

namespace ui {

// The text of the error box: the message, with "." appended where its last UTF-16 code unit,
// compared as a number, lies above "." (letters, digits, "/", anything outside ASCII); a
// message ending in "." or a character below it, and an empty one, stay as they are.
QString ErrorBoxText(const QString& message);

// A message fit to show: a box that had to lay out a pasted text of millions of characters,
// or of thousands of lines, would freeze the window. Longer messages keep their beginning and
// their end around a "…". A run of more than 40 code units without a space is broken into lines,
// since the box would break it only at a space and cut it off at its edge otherwise; other
// messages are returned unchanged.
QString ShortenForDisplay(const QString& message);

// What the error boxes say of an error: the name of its class, and its message as a box shows
// it (shortened, then with its "."). A calculation error gives its own class name and message,
// another standard exception its type's name without namespaces and its what(), anything else
// "Exception" and "Unknown error".
struct ErrorDescription {
  QString class_name;
  QString text;
};
ErrorDescription DescribeError(std::exception_ptr error);

}  // namespace ui
