#pragma once

// The tables tier's converter for GB18030 in a browser: the browser's own TextDecoder, which
// every browser has for it, through the JavaScript half in gb18030.js (read there how the
// bytes of a character are found, since a browser encodes UTF-8 only). GBK is not offered: a
// page names no encoding, and a table found to be in neither UTF-8 nor UTF-16 is read as
// GB18030, which holds GBK.

#include "tables/legacy_codec.h"

namespace ui::web {

tables::CodecFactory BrowserCodecs();

}  // namespace ui::web
