#pragma once
// The record's battle snapshot read for a rebuild. The record is outside input: every
// entry that cannot be used is left out (or read as a safe value) with one warning
// naming the field, the position and the text; the record itself is not touched.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_record_strings.h"
#include "battle/battle_snapshot.h"
#include "engine/base/ordered_map.h"

namespace game {

struct CheckedSnapshot {
    float goldCount = 0;
    std::vector<int32_t> bag;  // board slots, each once, in the saved order
    // The pieces whose kind and level the battle has, with their saved texts.
    std::vector<records::PieceRecord> pieces;
    std::vector<std::string> pieceTexts;
    int32_t level = 1;
    float exp = 0;
    int32_t spRefreshCount = 0;
    int32_t spGetAllCount = 0;
    std::optional<float> hp;  // none: the hero's full health
    bool fuhuo = false;
    engine::OrderedMap<std::string, float> commonBuffDic;
    std::optional<std::vector<float>> spWeightPool;  // none: the battle's own start pool
    std::vector<records::TraitRecord> spSelect;
    std::optional<std::vector<std::string>> blessResult;
    std::vector<std::string> shopResult;  // the shop's reader skips its bad goods itself
    int32_t dcJifen = 0;
    engine::OrderedMap<int32_t, std::string> bagBuffs;
};

// What the battle has to hold a saved entry against.
struct SnapshotLimits {
    std::function<bool(const records::PieceRecord&)> pieceKindFits;
    size_t spPoolSize = 0;  // equipment traits in the catalogue
};

CheckedSnapshot CheckSnapshot(const BattleSnapshot& saved,
                              const engine::OrderedMap<int32_t, std::string>& bagBuffs,
                              const SnapshotLimits& limits);

// The one warning of a saved entry that is left out or read otherwise.
void WarnSavedEntry(const std::string& field, size_t position, const std::string& text,
                    const std::string& outcome);

}  // namespace game
