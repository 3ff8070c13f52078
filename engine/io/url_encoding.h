#pragma once
// Percent-encoding for query values and form bodies.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// RFC 3986: letters, digits and "-._~" stay; every other byte becomes %XX
// (uppercase hexadecimal), a space included.
std::string PercentEncode(std::string_view value);

// application/x-www-form-urlencoded: key=value pairs joined by "&"; letters,
// digits and "*-._" stay, a space becomes "+", every other byte %XX.
using FormFields = std::vector<std::pair<std::string, std::string>>;
std::string FormEncode(const FormFields& fields);

// The scheme and authority of an absolute "scheme://host[:port]" address, both
// lower-cased, and where its path starts. The authority ends at the first "/", "?"
// or "#", so "http://a.example.evil/" never passes for "http://a.example".
struct UrlOrigin {
    std::string scheme;
    std::string host;  // with its port, when one is given
    size_t pathStart = 0;
    std::string origin() const { return scheme + "://" + host; }
};
// None for an address without a scheme, without a host, or holding user info ("@").
std::optional<UrlOrigin> ParseUrlOrigin(std::string_view url);

}  // namespace engine
