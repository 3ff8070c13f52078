/*
 * Parses a ranked player's profile blob at first use and keeps the result in the record, so later
 * calls, even after a failure, parse nothing.
 */
#include "online/rank_records.h"

#include <algorithm>

namespace game {

const PlayerExtraData& Get_RankingPlayer::ExtraData() {
    if (playerExtra) return *playerExtra;
    auto parsed = engine::ReadRecord<PlayerExtraData>(player_extra);
    if (!parsed) {
        std::string unescaped = player_extra;
        std::erase(unescaped, '\\');
        parsed = engine::ReadRecord<PlayerExtraData>(unescaped);
    }
    playerExtra = parsed ? *parsed : PlayerExtraData{};
    return *playerExtra;
}

}  // namespace game
