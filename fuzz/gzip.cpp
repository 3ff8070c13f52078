// gzip decoding: a clear error or the content, which packs and unpacks again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view stream(reinterpret_cast<const char*>(data), size);
    // A small cap keeps each run quick; the cap's own path is exercised the same.
    auto content = engine::GzipDecompress(stream, size_t{1} << 20);
    if (!content) return 0;
    auto again = engine::GzipDecompress(engine::GzipCompress(*content), size_t{1} << 20);
    if (!again || *again != *content) __builtin_trap();
    return 0;
}
