#pragma once
// One group of a wave as the wave lists write it: monster entries ("名称Lv等级") joined
// by "-", then "_" count "_" spawn gap "_" group gap; fields after the fourth are
// ignored. The spawner reads groups through this, and the loaders check every group
// with it once the monster table is in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct WaveGroupEntry {
    std::string name;
    float level = 0;
};

struct WaveGroup {
    std::vector<WaveGroupEntry> entries;
    int32_t count = 0;
    float spawnGap = 0;  // seconds between two monsters of the group
    float groupGap = 0;  // seconds after the group
};

// A group read in place, for the loaders' checks: the names stand in the text read.
struct WaveGroupView {
    struct Entry {
        std::string_view name;
        float level = 0;
    };
    std::vector<Entry> entries;
    int32_t count = 0;
    float spawnGap = 0, groupGap = 0;
};

// The group, or none with `why` saying what is wrong.
std::optional<WaveGroup> ParseWaveGroup(std::string_view text, std::string* why = nullptr);
// The same into `out`, whose entry list is used again; false with `why` when wrong.
bool ReadWaveGroup(std::string_view text, WaveGroupView& out, std::string* why = nullptr);

}  // namespace game
