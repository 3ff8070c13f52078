#pragma once
// Percent-encoding for query values and form bodies.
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

}  // namespace engine
