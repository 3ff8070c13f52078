/*
 * Escapes text byte by byte for addresses and form bodies, and splits the scheme and host off an
 * absolute address. The two encoders share the escape step but keep different characters: "~"
 * stays only in PercentEncode, "*" only in a form value. Neither looks at what is encoded already,
 * so a "%" in the input becomes "%25".
 */
#include "engine/io/url_encoding.h"

namespace engine {
namespace {

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The unsigned type keeps the shifted index within 0 to 15 for bytes from 0x80 up; "/" (0x2F)
// gives "%2F".
void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += {'%', kDigits[c >> 4], kDigits[c & 15]};
}

void AppendFormValue(std::string& out, std::string_view value) {
    for (unsigned char c : value) {
        if (IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out.push_back(c);
        else if (c == ' ')
            out.push_back('+');
        else
            AppendEscaped(out, c);
    }
}

}  // namespace

std::string PercentEncode(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

std::string FormEncode(const FormFields& fields) {
    std::string out;
    for (auto& [key, value] : fields) {
        // The "=" is written even for an empty key and value, so a non-empty output means a pair
        // came before.
        if (!out.empty()) out.push_back('&');
        AppendFormValue(out, key);
        out.push_back('=');
        AppendFormValue(out, value);
    }
    return out;
}

std::optional<UrlOrigin> ParseUrlOrigin(std::string_view url) {
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    UrlOrigin out;
    for (unsigned char c : url.substr(0, colon)) {
        if (!IsAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
        out.scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    }
    size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = url.size();
    std::string_view host = url.substr(start, end - start);
    if (host.empty() || host.find('@') != std::string_view::npos) return std::nullopt;
    for (unsigned char c : host)
        out.host.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    out.pathStart = end;
    return out;
}

}  // namespace engine
