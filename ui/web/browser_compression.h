#pragma once

// The tables tier's raw deflate in a browser: the streaming Inflate and Deflate classes of a
// small inflate and deflate in JavaScript, which the page's worker hands to the module as
// Module.rawDeflate (the script half is browser_compression.js). A browser's own
// DecompressionStream would not do: it is asynchronous, and the tier calls for its bytes at once.
// The inflater hands out at most the room asked for, whatever the bytes inflate to: it feeds the
// script's inflater 16 KiB at a time and keeps what that gave beyond the room for the next calls.

#include "tables/compression.h"

namespace ui::web {

tables::Compression BrowserCompression();

}  // namespace ui::web
