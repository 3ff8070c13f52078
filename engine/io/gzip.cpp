/*
 * Packs a byte string into a gzip stream and unpacks such streams, both through zlib. Compression
 * writes into one buffer sized for the worst case, while decompression goes through a small chunk
 * on the stack so that the size limit can be checked before the result grows. Failures inside the
 * decoding loop are collected in one string, so inflateEnd runs before the function returns.
 */
#include "engine/io/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace engine {
namespace {

constexpr int kGzipWindow = 15 + 16;  // the largest window, with the gzip wrapper

std::string ZlibMessage(const z_stream& z, int code) {
    if (z.msg) return z.msg;
    if (code == Z_BUF_ERROR) return "the stream is truncated";
    return "zlib error " + std::to_string(code);
}

}  // namespace

std::string GzipCompress(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    // deflateBound gives the worst-case size for these settings, and the string is cut to the real
    // length after the loop.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    // zlib counts in 32 bits: feed the input in pieces that fit.
    size_t offset = 0;
    int code = Z_OK;
    while (code == Z_OK) {
        size_t piece = std::min<size_t>(bytes.size() - offset, 1u << 30);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        z.avail_in = static_cast<uInt>(piece);
        offset += piece;
        z.avail_out = static_cast<uInt>(
            std::min<size_t>(out.size() - z.total_out, std::numeric_limits<uInt>::max()));
        // Z_FINISH goes with the last piece, and the Z_STREAM_END it leads to ends the loop. Empty
        // input finishes on the first pass; 3 GiB goes in as three pieces of 1 GiB.
        code = deflate(&z, offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Result<std::string> GzipDecompress(std::string_view stream, size_t maxOutput) {
    if (stream.empty()) return Result<std::string>::Fail("gzip: the stream is empty");
    if (stream.size() > std::numeric_limits<uInt>::max())
        return Result<std::string>::Fail("gzip: the stream is too long");
    z_stream z{};
    if (inflateInit2(&z, kGzipWindow) != Z_OK)
        return Result<std::string>::Fail("gzip: cannot start the decoder");
    std::string out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string error;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        int code = inflate(&z, Z_NO_FLUSH);
        size_t produced = sizeof chunk - z.avail_out;
        // Checked before the append, so the result never holds more than maxOutput bytes.
        if (out.size() + produced > maxOutput) {
            error = "gzip: the content is larger than " + std::to_string(maxOutput >> 20) + " MiB";
            break;
        }
        out.append(chunk, produced);
        if (code == Z_STREAM_END) {
            if (z.avail_in == 0) break;
            // Another member follows (RFC 1952 allows several in one stream).
            inflateReset(&z);
            continue;
        }
        if (code == Z_OK) continue;
        // The output chunk is empty at each call, so a decoder that can neither advance nor
        // produce anything has run out of input before the end of the member.
        if (code == Z_BUF_ERROR && produced == 0) {
            error = "gzip: the stream is truncated";
            break;
        }
        if (code == Z_BUF_ERROR) continue;
        error = "gzip: " + ZlibMessage(z, code);
        break;
    }
    inflateEnd(&z);
    if (!error.empty()) return Result<std::string>::Fail(error);
    return out;
}

}  // namespace engine
