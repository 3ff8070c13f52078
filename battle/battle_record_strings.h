#pragma once
// The texts a battle in progress is saved as: the placed pieces, the strip's goods,
// the chosen traits and the national match's bag-cell buffs. Each has one writer and
// one reader; a reader gives none for a text it cannot read, and the caller says so.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::records {

// A placed piece: equipment index "_" merge level "_" the board slots under its cells,
// in the order of its "cube" children, joined by "-" ("3_2_11-16").
struct PieceRecord {
    int32_t index = 0;
    int32_t level = 0;
    std::vector<int32_t> slots;
};
std::string WritePiece(const PieceRecord& piece);
std::optional<PieceRecord> ReadPiece(std::string_view text);

// A good of the strip: an equipment piece "装备_" index "_" level, or a bag piece
// "格子_" its template index.
struct GoodRecord {
    bool isBag = false;
    int32_t index = 0;
    int32_t level = 0;  // equipment pieces only
};
std::string WriteGood(const GoodRecord& good);
std::optional<GoodRecord> ReadGood(std::string_view text);

// A chosen trait: name "__" description "__" rate "__" type (rate and type integers).
struct TraitRecord {
    std::string name, describe;
    int32_t rate = 0;
    int32_t type = 0;
};
std::string WriteTrait(const TraitRecord& trait);
// Exactly four parts, the last two integers.
std::optional<TraitRecord> ReadTrait(std::string_view text);

// A bag cell's buff: its name "+" its values joined by "_", each the shortest plain
// decimal that reads back as the same float.
struct BagBuffRecord {
    std::string name;
    std::vector<float> values;
};
std::string WriteBagBuff(const BagBuffRecord& buff);
std::optional<BagBuffRecord> ReadBagBuff(std::string_view text);

}  // namespace game::records
