/*
 * Reads a wave group in two layers. ReadWaveGroup cuts the text into four fields and fills a view
 * whose names point into that text, so the text must outlive the view. ParseWaveGroup builds on it
 * and copies the names into strings, giving a result that stands alone. Reading stops at the first
 * wrong field, and after a false return the view may be partly filled.
 */
#include "battle/wave_group.h"

#include "engine/base/text_pieces.h"
#include "engine/io/number_text.h"

namespace game {

namespace {

bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// An entry is a name, "Lv" and a level, "Lv" standing once.
bool ReadEntry(std::string_view entry, WaveGroupView::Entry& out) {
    // "狼Lv3" gives the name "狼" and level 3. "Lv3" is refused for its empty name and "aLvbLv2" for
    // its second "Lv".
    size_t at = std::string_view::npos;
    for (size_t i = 0; i + 1 < entry.size(); ++i)
        if (entry[i] == 'L' && entry[i + 1] == 'v') {
            if (at != std::string_view::npos) return false;
            at = i++;  // the next "Lv" starts after this one
        }
    if (at == std::string_view::npos || at == 0) return false;
    out.name = entry.substr(0, at);
    return engine::ParseDecimal(entry.substr(at + 2), out.level);
}

}  // namespace

bool ReadWaveGroup(std::string_view text, WaveGroupView& out, std::string* why) {
    std::string_view fields[4];
    size_t fieldCount = 0;
    // The fourth field also ends at a "_", which is how later fields are dropped. "aLv1_5_1"
    // yields three fields and is refused below.
    for (size_t from = 0; fieldCount < 4;) {
        const size_t cut = text.find('_', from);
        fields[fieldCount++] = text.substr(from, cut - from);
        if (cut == std::string_view::npos) break;
        from = cut + 1;
    }
    if (fieldCount < 4)
        return Refuse(why, "needs monsters, count, spawn gap and group gap joined by \"_\"");
    // clear keeps the vector's capacity, so a view used for many groups seldom allocates anew.
    out.entries.clear();
    std::string_view wrong;
    bool entriesRead = true;
    // The entry is appended before it is read, so a refused one stays at the end of the list. Its
    // text is kept for the message.
    engine::ForEachPiece(fields[0], "-", [&](size_t, std::string_view entry) {
        if (ReadEntry(entry, out.entries.emplace_back())) return true;
        wrong = entry;
        entriesRead = false;
        return false;
    });
    if (!entriesRead)
        return Refuse(
            why, "monster entry \"" + std::string(wrong) + "\" is not a name, \"Lv\" and a level");
    if (!engine::ParseDecimal(fields[1], out.count))
        return Refuse(why, "count \"" + std::string(fields[1]) + "\" is not a whole number");
    if (!engine::ParseDecimal(fields[2], out.spawnGap) ||
        !engine::ParseDecimal(fields[3], out.groupGap))
        return Refuse(why, "the gaps are not decimal seconds");
    return true;
}

std::optional<WaveGroup> ParseWaveGroup(std::string_view text, std::string* why) {
    WaveGroupView view;
    if (!ReadWaveGroup(text, view, why)) return std::nullopt;
    WaveGroup group;
    group.entries.reserve(view.entries.size());
    for (const WaveGroupView::Entry& e : view.entries)
        group.entries.push_back({std::string(e.name), e.level});
    group.count = view.count;
    group.spawnGap = view.spawnGap;
    group.groupGap = view.groupGap;
    return group;
}

}  // namespace game
