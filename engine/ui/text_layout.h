#pragma once
// A deterministic stand-in for font metrics, so that layout and link finding work
// without a font: every character advances by a share of its font size (full width
// for CJK and other wide characters, 0.55 otherwise) and a line is 1.2 sizes high.
// The desktop renderer may draw with a real font; hit tests keep these metrics.
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextGlyph {
    int index;      // code point index in the visible text
    Vec2 min, max;  // box in the label's local space
    int style;
};

struct TextLine {
    int firstGlyph = 0, glyphCount = 0;
    float top = 0, height = 0, width = 0;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;  // newlines take no glyph
    std::vector<TextLine> lines;
    Vec2 size;  // the text's extent
};

struct TextLayoutParams {
    float fontSize = 32;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    UiRect rect;  // the label's rect; a width of 0 or less never wraps
};

bool IsWideChar(char32_t cp);
float CharAdvance(char32_t cp, float size);
TextLayout LayOutText(const RichText& text, const TextLayoutParams& params);

}  // namespace engine
