/*
 * Turns marked-up UTF-8 into code points with one style index each, along with the plain text and
 * the link ids. ParseRichText scans the string once and hands each candidate tag body to
 * Parser::Apply, which pushes or removes a style. Everything else is emitted in the style on top
 * of the stack. A refused tag takes that same path, so it shows up character by character,
 * starting with its '<'.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

struct Named {
    const char* name;
    uint32_t rgba;
};
// Packed as 0xRRGGBBAA: orange is red 255, green 128, blue 0 and opaque.
constexpr Named kNamedColors[] = {
    {"black", 0x000000ff},     {"blue", 0x0000ffff},   {"green", 0x00ff00ff},  {"grey", 0x808080ff},
    {"lightblue", 0xadd8e6ff}, {"orange", 0xff8000ff}, {"purple", 0xa020f0ff}, {"red", 0xff0000ff},
    {"white", 0xffffffff},     {"yellow", 0xffff00ff},
};

// Decodes one code point at s[i], advancing i.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte matches no pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Failure skips a single byte, so decoding resumes at the very next one and the caller's loop
    // still advances.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: for three bytes the mask is 0x7F >> 3 = 0x0F.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

std::string Unquote(std::string_view v) {
    // The size test keeps a lone quote mark from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool ParseColorValue(const std::string& v, Color& out) {
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() == 3 || hex.size() == 4) {
            std::string wide;
            // Short forms double each digit: "f80" becomes "ff8800".
            for (char ch : hex) wide += std::string(2, ch);
            hex = wide;
        }
        return (hex.size() == 6 || hex.size() == 8) && Color::Parse(("#" + hex).c_str(), out);
    }
    return NamedColor(v, out);
}

bool ParseNumber(const std::string& v, float& out) {
    if (v.empty()) return false;
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    // The whole string must be consumed, so "12px" is refused.
    return end == v.c_str() + v.size();
}

struct Parser {
    RichText out;
    // Starts with the base style, so the stack is one longer than open: the style pushed by
    // open[i] is stack[i + 1].
    std::vector<TextStyle> stack{TextStyle{}};
    std::vector<std::string> open;  // names of the open tags, innermost last

    // Reuses the index of an equal style, so text that returns to an earlier look adds no new
    // entry.
    int StyleIndex() {
        for (size_t i = 0; i < out.styles.size(); ++i)
            if (out.styles[i] == stack.back()) return static_cast<int>(i);
        out.styles.push_back(stack.back());
        return static_cast<int>(out.styles.size() - 1);
    }
    // chars and styleOf must grow together, since a character's style is found by its own index.
    void Emit(char32_t cp) {
        out.chars.push_back(cp);
        out.styleOf.push_back(static_cast<uint16_t>(StyleIndex()));
        AppendUtf8(out.plain, cp);
    }
    void Push(const std::string& name, TextStyle s) {
        stack.push_back(s);
        open.push_back(name);
    }
    bool Close(const std::string& name) {
        for (size_t i = open.size(); i-- > 0;)
            if (open[i] == name) {
                open.erase(open.begin() + static_cast<long>(i));
                // The + 1 skips the base style, which therefore stays on the stack and keeps
                // back() valid.
                stack.erase(stack.begin() + static_cast<long>(i) + 1);
                return true;
            }
        return false;
    }

    // Applies a tag body ("color=#fff", "/b"); false when it is not a tag we know.
    bool Apply(std::string_view body) {
        if (body.empty()) return false;
        if (body[0] == '/') {
            std::string name(body.substr(1));
            for (auto& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (name != "color" && name != "b" && name != "i" && name != "u" && name != "s" &&
                name != "size" && name != "link")
                return false;
            // The result is ignored: a closing tag with no open partner changes no style but is
            // still hidden from the text.
            Close(name);
            return true;
        }
        size_t eq = body.find('=');
        std::string name(body.substr(0, eq));
        for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string value = eq == std::string_view::npos ? "" : Unquote(body.substr(eq + 1));
        // Works on a copy, so a tag inherits the surrounding style, and a refusal further down
        // leaves the stack as it was.
        TextStyle s = stack.back();
        // Emits its newline at once and pushes nothing, so it needs no closing tag.
        if (name == "br" && eq == std::string_view::npos) {
            Emit('\n');
            return true;
        }
        if (eq == std::string_view::npos) {
            if (name == "b")
                s.bold = true;
            else if (name == "i")
                s.italic = true;
            else if (name == "u")
                s.underline = true;
            else if (name == "s")
                s.strike = true;
            else
                return false;
        } else if (name == "color") {
            if (!ParseColorValue(value, s.color)) return false;
            s.hasColor = true;
        } else if (name == "size") {
            float n = 0;
            if (!value.empty() && value.back() == '%') {
                if (!ParseNumber(value.substr(0, value.size() - 1), n)) return false;
                // Percentages multiply when nested: 50% inside 150% gives a scale of 0.75.
                s.sizeScale *= n / 100;
            } else if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
                if (!ParseNumber(value, n)) return false;
                s.size = (s.size > 0 ? s.size : 0) + n;
                if (s.size <= 0) return false;
            } else {
                if (!ParseNumber(value, n) || n <= 0) return false;
                s.size = n;
                // An absolute size drops the inherited scale, so <size=40> inside <size=150%> is
                // 40, not 60.
                s.sizeScale = 1;
            }
        } else if (name == "link") {
            // The index is taken before the push, so it points at the new entry. Two links with
            // the same id get separate entries.
            s.link = static_cast<int>(out.links.size());
            out.links.push_back(value);
        } else {
            return false;
        }
        Push(name, s);
        return true;
    }
};

}  // namespace

// The match is case-sensitive, and out is left untouched when no name fits.
bool NamedColor(std::string_view name, Color& out) {
    for (auto& n : kNamedColors)
        if (name == n.name) {
            out = Color::Hex(n.rgba);
            return true;
        }
    return false;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(NextCodePoint(s, i));
    return out;
}

// Splits the code point into groups of six bits behind a lead byte: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

RichText ParseRichText(std::string_view text, bool richText) {
    Parser p;
    // Added first so that index 0 is the plain style even when the text opens with a tag.
    p.out.styles.push_back(TextStyle{});
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // The '>' must come before any further '<'. In "a < b <i>" the first '<' is thus plain
            // text and the second starts a tag.
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close) &&
                p.Apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        p.Emit(NextCodePoint(text, i));
    }
    // A member is not moved on return by itself; without std::move the whole result would be
    // copied.
    return std::move(p.out);
}

std::string StripRichText(std::string_view text) {
    return ParseRichText(text).plain;
}

}  // namespace engine
