#pragma once

#include "tables/legacy_codec.h"

namespace cli {

// The platform's converters for GB18030 and GBK: iconv, or on Windows the code pages 936 and
// 54936 (where the system refuses 54936, as wine does, GB18030 falls back to 936).
tables::CodecFactory PlatformCodecs();

}  // namespace cli
