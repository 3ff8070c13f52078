/*
 * Turns bytes into base64 text and back. Encoding takes three bytes at a time and pads what is
 * left; decoding and the validity test share one strict routine, so a text passes the test exactly
 * when it decodes.
 */
#include "engine/io/base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = kInvalid;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = MakeDecodeTable();

// Decodes into `out` when given; the error text otherwise stays empty.
std::string Decode(std::string_view text, std::string* out) {
    if (text.size() % 4 != 0)
        return "base64: the length " + std::to_string(text.size()) + " is not a multiple of 4";
    size_t padding = 0;
    // The length is a nonzero multiple of 4 here, so the character before the last exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    size_t dataChars = text.size() - padding;
    // Every 6 bits of data characters add up to whole bytes, the rest being zero.
    if (out) out->resize(dataChars * 6 / 8);
    char* written = out ? out->data() : nullptr;
    // Old bits fall off the top as new ones shift in; only the lowest bitCount bits are still to
    // be written.
    uint32_t bits = 0;
    int bitCount = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        int8_t v = kDecode[static_cast<uint8_t>(text[i])];
        if (v == kInvalid) {
            // '=' is outside the alphabet, so one before the counted padding lands here: "A=BC"
            // fails at 1.
            if (text[i] == '=') return "base64: padding before the end at " + std::to_string(i);
            return "base64: invalid character at " + std::to_string(i);
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            if (written) *written++ = static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    // Two or four bits may be left over and must be zero, so each byte string has one accepted
    // spelling: "QQ==" decodes to "A", while "QR==" leaves 0001 and fails.
    if ((bits & ((1u << bitCount) - 1)) != 0) return "base64: nonzero bits after the last byte";
    return {};
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Goes through uint8_t so that a byte of 0x80 or more is not sign-extended over its neighbours
    // in n.
    auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63],
                kAlphabet[n & 63]};
    }
    if (size_t rest = bytes.size() - i; rest == 1) {
        uint32_t n = byte(i) << 16;
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], '=', '='};
    } else if (rest == 2) {
        uint32_t n = byte(i) << 16 | byte(i + 1) << 8;
        out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
    }
    return out;
}

Result<std::string> Base64Decode(std::string_view text) {
    std::string out;
    std::string error = Decode(text, &out);
    // On an error, out may already hold some decoded bytes; they are dropped with it.
    if (!error.empty()) return Result<std::string>::Fail(std::move(error));
    return out;
}

bool IsBase64(std::string_view text) {
    return Decode(text, nullptr).empty();
}

}  // namespace engine
