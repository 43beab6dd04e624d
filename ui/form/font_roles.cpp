#include "ui/form/font_roles.h"

namespace ui::form {

namespace {

constexpr FontDescription kSystemFont{u"System", -15, 16, false};
constexpr FontDescription kHeitiFont{u"黑体", -32, 33, true};
constexpr FontDescription kTahomaFont{u"Tahoma", -11, 13, false};

// WenQuanYi Zen Hei holds every character of the captions and the help text and lines up the
// help text's columns within a few pixels; it is wider than the system font, so the help text
// is one pixel smaller in it, which keeps each of its rows on one line.
constexpr std::u16string_view kLinuxText[] = {u"WenQuanYi Zen Hei", u"DejaVu Sans"};
constexpr std::u16string_view kLinuxHeading[] = {u"WenQuanYi Zen Hei", u"SimHei"};
constexpr std::u16string_view kLinuxWindow[] = {u"Tahoma", u"DejaVu Sans"};
// The system font draws no Chinese outside Chinese editions; Microsoft YaHei ships with every
// edition since Vista.
constexpr std::u16string_view kWindowsText[] = {u"System", u"Microsoft YaHei"};
constexpr std::u16string_view kWindowsHeading[] = {u"SimHei", u"Microsoft YaHei"};
constexpr std::u16string_view kWindowsWindow[] = {u"Tahoma"};
constexpr std::u16string_view kWebText[] = {u"WenQuanYi Zen Hei", u"Microsoft YaHei", u"sans-serif"};
constexpr std::u16string_view kWebHeading[] = {u"SimHei", u"WenQuanYi Zen Hei", u"Microsoft YaHei",
                                               u"sans-serif"};
constexpr std::u16string_view kWebWindow[] = {u"Tahoma", u"sans-serif"};

struct PlatformFaces {
  std::span<const std::u16string_view> text, heading, window;
  int help_text_smaller_by;  // pixels
};

constexpr PlatformFaces kLinux{kLinuxText, kLinuxHeading, kLinuxWindow, 1};
constexpr PlatformFaces kWindows{kWindowsText, kWindowsHeading, kWindowsWindow, 0};
constexpr PlatformFaces kWeb{kWebText, kWebHeading, kWebWindow, 1};

const PlatformFaces& FacesOf(Platform platform) {
  switch (platform) {
    case Platform::kWindows:
      return kWindows;
    case Platform::kWeb:
      return kWeb;
    case Platform::kLinux:
      break;
  }
  return kLinux;
}

}  // namespace

const FontDescription& DescribedFont(FontRole role) {
  switch (role) {
    case FontRole::kHeading:
      return kHeitiFont;
    case FontRole::kWindow:
      return kTahomaFont;
    case FontRole::kSystem:
    case FontRole::kHelpText:
      break;
  }
  return kSystemFont;
}

StandIn StandInFor(FontRole role, Platform platform) {
  const PlatformFaces& faces = FacesOf(platform);
  const int described = -DescribedFont(role).height;
  switch (role) {
    case FontRole::kHeading:
      return {faces.heading, described};
    case FontRole::kWindow:
      return {faces.window, described};
    case FontRole::kHelpText:
      return {faces.text, described - faces.help_text_smaller_by};
    case FontRole::kSystem:
      break;
  }
  return {faces.text, described};
}

}  // namespace ui::form
