#include "battle/wave_group.h"

#include <string_view>

#include "engine/io/number_text.h"

namespace game {

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> out;
    size_t from = 0;
    while (true) {
        size_t at = text.find(sep, from);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

std::optional<WaveGroup> Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

}  // namespace

std::optional<WaveGroup> ParseWaveGroup(const std::string& text, std::string* why) {
    const std::vector<std::string_view> fields = Split(text, "_");
    if (fields.size() < 4)
        return Refuse(why, "needs monsters, count, spawn gap and group gap joined by \"_\"");
    WaveGroup group;
    for (std::string_view entry : Split(fields[0], "-")) {
        const std::vector<std::string_view> parts = Split(entry, "Lv");
        WaveGroupEntry e;
        if (parts.size() != 2 || parts[0].empty() || !engine::ParseDecimal(parts[1], e.level))
            return Refuse(why, "monster entry \"" + std::string(entry) +
                                   "\" is not a name, \"Lv\" and a level");
        e.name = std::string(parts[0]);
        group.entries.push_back(std::move(e));
    }
    if (!engine::ParseDecimal(fields[1], group.count))
        return Refuse(why, "count \"" + std::string(fields[1]) + "\" is not a whole number");
    if (!engine::ParseDecimal(fields[2], group.spawnGap) ||
        !engine::ParseDecimal(fields[3], group.groupGap))
        return Refuse(why, "the gaps are not decimal seconds");
    return group;
}

}  // namespace game
