#pragma once

#include <span>
#include <string_view>

namespace ui::form {

// What each text of the window is set in. The described faces are those of the platform the
// window was made for; a platform that lacks one sets the text in its stand-ins instead.
enum class FontRole {
  kSystem,    // the captions and the nine boxes
  kHelpText,  // the help text: described as the system font, but a stand-in may be sized apart
  kHeading,   // the help text's title
  kWindow,    // the window's own font, which no control uses
};

struct FontDescription {
  std::u16string_view face;
  int height;       // negative: a character height of that many pixels at 96 pixels per inch
  int line_height;  // the face's line at that height, in pixels: what boxes and labels size to
  bool antialiased;
};

const FontDescription& DescribedFont(FontRole role);

// Where a shell draws its text.
enum class Platform {
  kLinux,    // fontconfig faces
  kWindows,  // the faces Windows ships
  kWeb,      // a CSS family list
};

// The faces to ask for, in order, and the character height in pixels at 96 pixels per inch.
struct StandIn {
  std::span<const std::u16string_view> faces;
  int pixel_size;
};

StandIn StandInFor(FontRole role, Platform platform);

}  // namespace ui::form
