#pragma once
// SHA-256 and HMAC-SHA256 (RFC 2104), and lowercase hexadecimal.
#include <string>
#include <string_view>

namespace engine {

// 32 raw bytes.
std::string Sha256(std::string_view bytes);
std::string HmacSha256(std::string_view key, std::string_view message);
// 64 lowercase hexadecimal digits.
std::string HmacSha256Hex(std::string_view key, std::string_view message);
std::string Sha256Hex(std::string_view bytes);
std::string HexLower(std::string_view bytes);
// Whether two secrets or digests are equal, in a time that does not depend on where
// they differ (a check that stops at the first difference leaks it).
bool SecretEqual(std::string_view a, std::string_view b);

}  // namespace engine
