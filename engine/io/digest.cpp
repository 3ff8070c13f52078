/*
 * Hashes byte strings through OpenSSL and returns either the raw digest or its hexadecimal text.
 * The Hex variants run HexLower over the raw result, and the functions keep no state between
 * calls.
 */
#include "engine/io/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace engine {

std::string Sha256(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(md), len);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A null key pointer with length 0 would make OpenSSL refuse the empty key.
    static const unsigned char kNoKey = 0;
    const void* keyBytes = key.empty() ? &kNoKey : static_cast<const void*>(key.data());
    HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), md, &len);
    return std::string(reinterpret_cast<char*>(md), len);
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides.
bool SecretEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HexLower(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes are read as unsigned: a plain char may be negative, and its shift would index
    // before kDigits. Byte 0xAB gives 'a' (10), then 'b' (11).
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    return HexLower(HmacSha256(key, message));
}

std::string Sha256Hex(std::string_view bytes) {
    return HexLower(Sha256(bytes));
}

}  // namespace engine
