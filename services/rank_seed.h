#pragma once
// Synthetic players that fill a week's standings, so that a fresh local game shows a
// full ranking: the same players for the same week, in every region, with the shipped
// avatars and frames.
#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct SeedPlayer {
    std::string user;  // never a platform id: "seed-<week>-<n>"
    std::string name;
    std::string extra;  // the profile blob, as a client reports it
    int64_t region = 0;
    int64_t passes = 0;
    int64_t lastPassMs = 0;
};

// `count` players of the week starting on local day `week`; pictures under
// `avatarBase` + "/avatar/<n>/132" when it is given.
std::vector<SeedPlayer> SeedPlayers(int64_t week, int count, int64_t zoneOffsetSeconds,
                                    const std::string& avatarBase);

// The avatar keys and frame ids the seed players wear (besides "默认").
const std::vector<std::string>& SeedHeadIds();
const std::vector<std::string>& SeedFrameIds();

}  // namespace services
