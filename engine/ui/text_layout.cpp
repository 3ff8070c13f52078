/*
 * Places characters in two passes. The first fills lines with offsets from the line's start,
 * wrapping as it goes, and then measures each line. Once the total height is known, the second
 * applies the alignment and writes glyph boxes in the rect's own space. Widths come from fixed
 * ratios of the font size, so no font is consulted.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine {

bool IsWideChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// At size 40 a wide character takes 40 and any other 22.
float CharAdvance(char32_t cp, float size) {
    return IsWideChar(cp) ? size : 0.55f * size;
}

namespace {

// A tag's absolute size replaces the label's, then the scale applies: a base of 32 at 150% gives
// 48.
float SizeOf(const RichText& t, int i, float base) {
    const TextStyle& s = t.styles[t.styleOf[i]];
    return (s.size > 0 ? s.size : base) * s.sizeScale;
}

struct Placed {
    int index;
    float x, advance, size;
};

}  // namespace

TextLayout LayOutText(const RichText& text, const TextLayoutParams& p) {
    TextLayout out;
    // Zero turns wrapping off below, which is also what a rect without width gets.
    float maxWidth = p.wrap ? p.rect.size().x : 0;
    std::vector<std::vector<Placed>> lines(1);
    float x = 0;
    int n = static_cast<int>(text.chars.size());
    for (int i = 0; i < n; ++i) {
        char32_t cp = text.chars[i];
        // A newline makes no glyph, so glyph positions and character indices can differ.
        if (cp == '\n') {
            lines.emplace_back();
            x = 0;
            continue;
        }
        float size = SizeOf(text, i, p.fontSize);
        float adv = CharAdvance(cp, size);
        auto& line = lines.back();
        // An empty line accepts any character, however wide, so each one finds a place. Spaces may
        // hang past the edge, and the tolerance keeps rounding from wrapping text that just fits.
        if (maxWidth > 0 && x + adv > maxWidth + 1e-3f && !line.empty() && cp != ' ') {
            // Break after the last space or wide character, else before this one.
            int cut = static_cast<int>(line.size());
            if (!IsWideChar(cp))
                for (int k = static_cast<int>(line.size()) - 1; k >= 0; --k) {
                    char32_t prev = text.chars[line[k].index];
                    if (prev == ' ' || IsWideChar(prev)) {
                        cut = k + 1;
                        break;
                    }
                    if (k == 0) cut = static_cast<int>(line.size());
                }
            // If the "l" of "hello world" overflows, the space at 5 gives a cut of 6, and "wor"
            // moves down ahead of it.
            std::vector<Placed> carry(line.begin() + cut, line.end());
            line.erase(line.begin() + cut, line.end());
            lines.emplace_back();
            x = 0;
            for (auto& c : carry) {
                c.x = x;
                x += c.advance;
                lines.back().push_back(c);
            }
        }
        lines.back().push_back({i, x, adv, size});
        x += adv;
    }

    float total = 0;
    for (auto& line : lines) {
        TextLine tl;
        // Starting from the label's size gives empty lines a height and keeps small text from
        // shrinking a line.
        float tallest = p.fontSize;
        for (auto& g : line) tallest = std::max(tallest, g.size);
        tl.height = tallest * 1.2f * p.lineSpacing;
        float w = 0;
        // One space at the very end is left out of the width, so it does not shift centred or
        // right-aligned text.
        for (auto& g : line)
            if (text.chars[g.index] != ' ' || &g != &line.back()) w = g.x + g.advance;
        tl.width = w;
        // Relative to the top of the block for now; the second pass adds the real top.
        tl.top = -total;
        total += tl.height;
        out.lines.push_back(tl);
        out.size.x = std::max(out.size.x, w);
    }
    out.size.y = total;

    // The value is read as row * 3 + column: 5 gives column 2 and row 1, so right and middle.
    int col = static_cast<int>(p.alignment) % 3, row = static_cast<int>(p.alignment) / 3;
    const UiRect& r = p.rect;
    // With y up, a block 100 high centred on 0 has its top at 50.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + total * 0.5f : r.min.y + total;
    for (size_t li = 0; li < lines.size(); ++li) {
        TextLine& tl = out.lines[li];
        float left = col == 0   ? r.min.x
                     : col == 1 ? r.center().x - tl.width * 0.5f
                                : r.max.x - tl.width;
        tl.top += top;
        tl.firstGlyph = static_cast<int>(out.glyphs.size());
        for (auto& g : lines[li]) {
            float gx = left + g.x;
            // Each box spans the full line height, so link hits cover the line and not just the
            // letter's own size.
            out.glyphs.push_back({g.index,
                                  {gx, tl.top - tl.height},
                                  {gx + g.advance, tl.top},
                                  text.styleOf[g.index]});
        }
        tl.glyphCount = static_cast<int>(out.glyphs.size()) - tl.firstGlyph;
    }
    return out;
}

}  // namespace engine
