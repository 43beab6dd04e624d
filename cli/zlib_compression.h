#pragma once

#include "tables/compression.h"

namespace cli {

// Raw deflate through zlib (no zlib or gzip wrapper, a 32 KiB window), for the workbooks'
// parts. Deflates at a fast level: the parts are XML, which deflates well at any level, and
// are written while the rows are computed.
tables::Compression ZlibCompression();

}  // namespace cli
