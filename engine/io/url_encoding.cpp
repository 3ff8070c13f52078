#include "engine/io/url_encoding.h"

namespace engine {
namespace {

bool IsAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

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
        if (!out.empty()) out.push_back('&');
        AppendFormValue(out, key);
        out.push_back('=');
        AppendFormValue(out, value);
    }
    return out;
}

}  // namespace engine
