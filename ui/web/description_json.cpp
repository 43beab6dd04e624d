/*
 * Writes the main window's description as one compact JSON object in UTF-16: the window's own
 * properties, its controls, then the settings that go with them. DescriptionJson passes a single
 * Json writer through the helpers, each of which appends its part at the current position. The
 * writer sets the commas itself but does not check nesting, so callers must pair every opening
 * with its closing and write a key before each value in an object.
 */
#include "ui/web/description_json.h"

#include <string_view>

#include "ui/form/cut_mark.h"
#include "ui/form/edit_rules.h"
#include "ui/form/font_roles.h"
#include "ui/form/help_text.h"
#include "ui/form/window_description.h"
#include "ui/web/dom_key.h"

namespace ui::web {

namespace {

// JSON written value by value: Key before each member's value, values in arrays without.
class Json {
 public:
  Json& Open() { return Begin(u'{'); }
  Json& Close() { return End(u'}'); }
  Json& OpenArray(std::u16string_view key) { return Key(key).Begin(u'['); }
  Json& CloseArray() { return End(u']'); }
  // The first Value() puts the comma between members; after_key_ then keeps the member's value
  // from getting one of its own.
  Json& Key(std::u16string_view key) {
    Value();
    String(key);
    out_ += u':';
    after_key_ = true;
    return *this;
  }
  Json& Member(std::u16string_view key, std::u16string_view text) {
    Key(key).Value();
    String(text);
    return *this;
  }
  // Needed for literals: without it a char16_t pointer would convert to bool rather than to a
  // string view, and the text would be written as true.
  Json& Member(std::u16string_view key, const char16_t* text) {
    return Member(key, std::u16string_view(text));
  }
  Json& Member(std::u16string_view key, int number) {
    Key(key).Value();
    for (char digit : std::to_string(number)) out_ += static_cast<char16_t>(digit);
    return *this;
  }
  Json& Member(std::u16string_view key, bool flag) {
    Key(key).Value();
    out_ += flag ? u"true" : u"false";
    return *this;
  }
  Json& Null(std::u16string_view key) {
    Key(key).Value();
    out_ += u"null";
    return *this;
  }
  Json& Element(std::u16string_view text) {
    Value();
    String(text);
    return *this;
  }
  // Moves the text out, so it can be called only on a writer that is given up.
  std::u16string Text() && { return std::move(out_); }

 private:
  // Where a value starts: after its key, or after a comma where others came before it.
  Json& Value() {
    // For {"a":1,"b":2} the key a finds first_ set and the 1 finds after_key_ set, so neither gets
    // a comma; the key b finds both clear and gets one.
    if (!after_key_ && !first_) out_ += u',';
    after_key_ = false;
    first_ = false;
    return *this;
  }
  Json& Begin(char16_t bracket) {
    // Must come before first_ is set, since Value() clears it; the other way round the first entry
    // inside would start with a comma.
    Value();
    out_ += bracket;
    first_ = true;
    return *this;
  }
  Json& End(char16_t bracket) {
    out_ += bracket;
    // One flag serves every depth: whatever encloses the closed object or array now holds at least
    // that one value, even if it was empty.
    first_ = false;
    return *this;
  }
  void String(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    out_ += u'"';
    for (char16_t c : text) {
      if (c == u'"' || c == u'\\') {
        out_ += u'\\';
        out_ += c;
      } else if (c < 0x20) {
        out_ += u"\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xF];
      } else {
        out_ += c;
      }
    }
    out_ += u'"';
  }

  std::u16string out_;
  bool first_ = true;       // nothing written yet in the object or array just opened
  bool after_key_ = false;  // a key was written, its value not yet
};

// The switch has no default, so a compiler can warn when a new kind is not handled; a label leaves
// it by break and takes the final return. BorderName and ColourName are built the same way.
const char16_t* KindName(form::ControlKind kind) {
  switch (kind) {
    case form::ControlKind::kEdit:
      return u"edit";
    case form::ControlKind::kMemo:
      return u"memo";
    case form::ControlKind::kLabel:
      break;
  }
  return u"label";
}

const char16_t* BorderName(form::Border border) {
  switch (border) {
    case form::Border::kSunken:
      return u"sunken";
    case form::Border::kFlat:
      return u"flat";
    case form::Border::kNoBorder:
      break;
  }
  return u"none";
}

const char16_t* ColourName(form::ColourRole colour) {
  switch (colour) {
    case form::ColourRole::kButtonFace:
      return u"button-face";
    case form::ColourRole::kWindowColour:
      return u"window";
    case form::ColourRole::kTransparent:
      break;
  }
  return u"transparent";
}

// Adds a "font" member, so an object must be open; the faces keep the order in which StandInFor
// lists them for the web.
void Font(Json& json, form::FontRole role) {
  const form::StandIn stand_in = form::StandInFor(role, form::Platform::kWeb);
  json.Key(u"font").Open().OpenArray(u"faces");
  for (std::u16string_view face : stand_in.faces) json.Element(face);
  json.CloseArray().Member(u"size", stand_in.pixel_size).Close();
}

void KeyModifiers(Json& json) {
  json.Key(u"keyModifiers").Open();
  for (const DomModifierBit& modifier : kDomModifierBits) json.Member(modifier.property, modifier.bit);
  json.Close();
}

void Control(Json& json, const form::Control& control) {
  // A memo's text comes from HelpText, not from the control's own text field. The temporary string
  // lasts until the whole chain has run, by which time Member has copied it.
  json.Open()
      .Member(u"name", form::ControlName(control))
      .Member(u"kind", KindName(control.kind))
      .Member(u"number", control.number)
      .Member(u"left", control.place.left)
      .Member(u"top", control.place.top)
      .Member(u"width", control.place.width)
      .Member(u"height", control.place.height)
      .Member(u"text", control.kind == form::ControlKind::kMemo ? form::HelpText(u"\n")
                                                                : std::u16string(control.text));
  Font(json, control.font);
  json.Member(u"border", BorderName(control.border))
      .Member(u"readOnly", control.read_only)
      .Member(u"alignment", control.alignment == form::Alignment::kRight ? u"right" : u"left")
      .Member(u"background", ColourName(control.background))
      .Member(u"verticalScrollBar", control.scroll_bars == form::ScrollBars::kVertical)
      .Member(u"wordWrap", control.word_wrap);
  if (const form::Control* caption = form::CaptionOf(control)) {
    json.Member(u"caption", form::ControlName(*caption));
  } else {
    // The member is written even without a caption, so every control has the same set of keys.
    json.Null(u"caption");
  }
  json.Close();
}

}  // namespace

std::u16string DescriptionJson() {
  const form::WindowDescription& window = form::MainWindow();
  Json json;
  json.Open()
      .Member(u"caption", window.caption)
      .Member(u"width", window.client.width)
      .Member(u"height", window.client.height)
      .Member(u"background", ColourName(window.colour));
  Font(json, window.font);
  json.OpenArray(u"controls");
  for (const form::Control& control : window.controls) Control(json, control);
  json.CloseArray()
      .Member(u"firstFocus", form::ControlName(form::FirstFocus()))
      .Member(u"maxTextLength", form::kMaxTextLength)
      .Key(u"cutMark")
      .Open()
      .Member(u"width", form::kCutMark.width)
      .Member(u"height", form::kCutMark.height)
      .Member(u"room", form::kCutMark.room)
      .Close();
  KeyModifiers(json);
  json.Close();
  return std::move(json).Text();
}

}  // namespace ui::web
