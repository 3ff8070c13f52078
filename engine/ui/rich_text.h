#pragma once
// Rich text: the visible characters of a marked-up string and the spans of colour,
// bold, italic, size and link that the renderer and the link finder need.
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, <color=name>, <b>, <i>, <u>,
// <s>, <size=40>, <size=150%>, <size=+10>, <link="id"> or <link=id>, <br>, each
// closed by its </tag>. A tag that is not one of these stays in the text as written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

struct TextStyle {
    bool hasColor = false;
    Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    float size = 0;  // absolute font size; 0 keeps the label's own
    float sizeScale = 1;
    int link = -1;  // index into RichText::links
    bool operator==(const TextStyle&) const = default;
};

struct RichText {
    std::string plain;               // the visible text, UTF-8
    std::vector<char32_t> chars;     // its code points
    std::vector<uint16_t> styleOf;   // style index per code point
    std::vector<TextStyle> styles;   // styles[0] is the plain style
    std::vector<std::string> links;  // link ids
};

RichText ParseRichText(std::string_view text, bool richText = true);
// The visible text alone.
std::string StripRichText(std::string_view text);
// The named colours that <color=name> takes ("green", "yellow", "red", ...).
bool NamedColor(std::string_view name, Color& out);

// UTF-8 helpers: invalid bytes read as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine
