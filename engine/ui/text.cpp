/*
 * Keeps two cached stages behind a label: the parsed string and the glyph layout made from it.
 * Setters only mark stages as stale; parsed() and layout() rebuild them on demand. Link search and
 * meshing call layout() first and then read parsed_ directly, relying on that call having
 * refreshed it.
 */
#include "engine/ui/text.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_fields.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& b) {
    DescribeGraphic(b);
    b.Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize_)
        .Field("alignment", &Text::alignment_)
        .Field("richText", &Text::richText_)
        .Field("wrap", &Text::wrap_)
        .Field("lineSpacing", &Text::lineSpacing_);
}

void Text::SetText(std::string text) {
    // Comes before the early return, so setting the same string again still ends a partial reveal.
    visible_ = -1;
    if (text == text_) return;
    text_ = std::move(text);
    parseDirty_ = layoutDirty_ = true;
}

void Text::SetFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    layoutDirty_ = true;
}

void Text::SetAlignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    layoutDirty_ = true;
}

void Text::SetRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    parseDirty_ = layoutDirty_ = true;
}

void Text::SetWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    layoutDirty_ = true;
}

void Text::SetLineSpacing(float s) {
    if (s == lineSpacing_) return;
    lineSpacing_ = s;
    layoutDirty_ = true;
}

const RichText& Text::parsed() const {
    if (parseDirty_) {
        parsed_ = ParseRichText(text_, richText_);
        parseDirty_ = false;
        // Glyphs index into the parse's characters and styles, so a new parse makes the old layout
        // unusable.
        layoutDirty_ = true;
    }
    return parsed_;
}

int Text::characterCount() const {
    return static_cast<int>(parsed().chars.size());
}

const TextLayout& Text::layout() const {
    const RichText& rt = parsed();
    UiRect r = rect();
    // The rect can change without a call to any setter here, so it is compared each time.
    if (layoutDirty_ || r.min != layoutRect_.min || r.max != layoutRect_.max) {
        layout_ = LayOutText(rt, {fontSize_, lineSpacing_, alignment_, wrap_, r});
        layoutRect_ = r;
        layoutDirty_ = false;
        // MeshKey mixes this in, so a new layout changes the key.
        ++layoutVersion_;
    }
    return layout_;
}

std::string Text::FindLink(Vec2 local) const {
    const TextLayout& l = layout();
    for (auto& g : l.glyphs) {
        if (local.x < g.min.x || local.x > g.max.x || local.y < g.min.y || local.y > g.max.y)
            continue;
        int link = parsed_.styles[g.style].link;
        // Glyphs without a link do not end the search.
        if (link >= 0) return parsed_.links[link];
    }
    return "";
}

std::string Text::FindLinkAtScreen(Vec2 screen) const {
    Vec2 local;
    if (!ScreenPointToLocal(*gameObject(), screen, local)) return "";
    return FindLink(local);
}

Vec2 Text::preferredSize() const {
    // Laid out without wrapping into a separate result, which leaves the cached layout alone.
    TextLayout l = LayOutText(parsed(), {fontSize_, lineSpacing_, alignment_, false, rect()});
    return l.size;
}

void Text::OnPopulateMesh(VertexHelper& vh) const {
    const TextLayout& l = layout();
    // The limit counts newlines too: with "ab\ncd", 3 draws only "ab".
    int shown = visible_ < 0 ? static_cast<int>(parsed_.chars.size()) : visible_;
    for (auto& g : l.glyphs) {
        if (g.index >= shown || parsed_.chars[g.index] == ' ') continue;
        const TextStyle& s = parsed_.styles[g.style];
        // A tag's colour still takes the label's alpha, so coloured words fade with the rest.
        Color c = s.hasColor ? Color{s.color.r, s.color.g, s.color.b, s.color.a * color.a} : color;
        UiVertex q[4] = {{{g.min.x, g.min.y, 0}, c, {0, 0}},
                         {{g.min.x, g.max.y, 0}, c, {0, 1}},
                         {{g.max.x, g.max.y, 0}, c, {1, 1}},
                         {{g.max.x, g.min.y, 0}, c, {1, 0}}};
        vh.AddQuad(q);
    }
}

}  // namespace engine
