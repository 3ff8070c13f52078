#pragma once
// gzip streams (RFC 1952) over byte strings.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/result.h"

namespace engine {

// Decompression refuses content beyond this size, so a hostile archive cannot
// exhaust memory (a save record is a few tens of kilobytes).
inline constexpr size_t kGzipMaxOutput = size_t{64} << 20;

std::string GzipCompress(std::string_view bytes);
// The whole content of every member of the stream; a damaged, truncated or
// oversized stream is an error.
Result<std::string> GzipDecompress(std::string_view stream, size_t maxOutput = kGzipMaxOutput);

}  // namespace engine
