#pragma once

#include "ui/batch/legacy_codec.h"

namespace batch_program {

// The platform's converters for GB18030 and GBK: iconv, or on Windows the code pages 936 and
// 54936 (where the system refuses 54936, as wine does, GB18030 falls back to 936).
ui::batch::CodecFactory PlatformCodecs();

}  // namespace batch_program
