/*
 * Turns small battle records into separator-joined texts and parses such texts back, keeping no
 * state between calls. The writers join the fields in a fixed order; the readers cut at the same
 * separators with Split, check the number of parts before indexing them, and pass numeric parts
 * through ReadNumber. One bad part makes the whole text unreadable, so a caller gets either a
 * complete record or nullopt. Split hands out views into the caller's text, and the readers copy
 * what they keep before returning.
 */
#include "battle/battle_record_strings.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "engine/io/number_text.h"

namespace game::records {

namespace {

constexpr std::string_view kEquipGood = "装备_";
constexpr std::string_view kBagGood = "格子_";
constexpr std::string_view kTraitCut = "__";

// The whole text is the number: no blanks, no sign but a leading "-".
template <class N>
bool ReadNumber(std::string_view text, N& out) {
    // from_chars stops at the first character it cannot use and reports a value out of range
    // through ec. Comparing end with the end of the text refuses "12a", which would otherwise read
    // as 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return false;
    // from_chars also accepts "inf" and "nan" for floating types, so those are refused here.
    if constexpr (std::is_floating_point_v<N>) return std::isfinite(out);
    return true;
}

bool ReadInt(std::string_view text, int32_t& out) {
    return ReadNumber(text, out);
}

// The parts of text between the cuts (an empty text gives one empty part).
std::vector<std::string_view> Split(std::string_view text, std::string_view cut) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(cut);
        // With no cut left, at is npos and substr takes the whole rest: "11-16" cut at "-" gives
        // "11" and "16".
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + cut.size());
    }
}

template <class T, class F>
std::string Join(const std::vector<T>& items, std::string_view cut, F write) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += cut;
        out += write(items[i]);
    }
    return out;
}

}  // namespace

std::string WritePiece(const PieceRecord& piece) {
    return std::to_string(piece.index) + "_" + std::to_string(piece.level) + "_" +
           Join(piece.slots, "-", [](int32_t slot) { return std::to_string(slot); });
}

std::optional<PieceRecord> ReadPiece(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, "_");
    PieceRecord piece;
    if (parts.size() != 3 || !ReadInt(parts[0], piece.index) || !ReadInt(parts[1], piece.level))
        return std::nullopt;
    // A text ending in "_" leaves one empty slot part, which ReadInt refuses: a readable piece has
    // at least one slot. Slots must not be negative either, as "-" is the joiner here.
    for (std::string_view slot : Split(parts[2], "-")) {
        int32_t number = 0;
        if (!ReadInt(slot, number)) return std::nullopt;
        piece.slots.push_back(number);
    }
    return piece;
}

std::string WriteGood(const GoodRecord& good) {
    if (good.isBag) return std::string(kBagGood) + std::to_string(good.index);
    return std::string(kEquipGood) + std::to_string(good.index) + "_" + std::to_string(good.level);
}

std::optional<GoodRecord> ReadGood(std::string_view text) {
    GoodRecord good;
    if (text.starts_with(kBagGood)) {
        good.isBag = true;
        if (!ReadInt(text.substr(kBagGood.size()), good.index)) return std::nullopt;
        return good;
    }
    if (!text.starts_with(kEquipGood)) return std::nullopt;
    // The prefix holds a "_" itself, so it is taken off before the cut: "装备_3_2" leaves "3" and
    // "2".
    const std::vector<std::string_view> parts = Split(text.substr(kEquipGood.size()), "_");
    if (parts.size() != 2 || !ReadInt(parts[0], good.index) || !ReadInt(parts[1], good.level))
        return std::nullopt;
    return good;
}

std::string WriteTrait(const TraitRecord& trait) {
    std::string out = trait.name;
    for (const std::string& part :
         {trait.describe, std::to_string(trait.rate), std::to_string(trait.type)}) {
        out += kTraitCut;
        out += part;
    }
    return out;
}

std::optional<TraitRecord> ReadTrait(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, kTraitCut);
    TraitRecord trait;
    if (parts.size() != 4 || !ReadInt(parts[2], trait.rate) || !ReadInt(parts[3], trait.type))
        return std::nullopt;
    trait.name = parts[0];
    trait.describe = parts[1];
    return trait;
}

std::string WriteBagBuff(const BagBuffRecord& buff) {
    return buff.name + "+" + Join(buff.values, "_", engine::ShortestFloatDecimal);
}

std::optional<BagBuffRecord> ReadBagBuff(std::string_view text) {
    // The values hold no "+": the last one ends the name.
    const size_t plus = text.rfind('+');
    if (plus == std::string_view::npos || plus == 0) return std::nullopt;
    BagBuffRecord buff;
    buff.name = text.substr(0, plus);
    const std::string_view values = text.substr(plus + 1);
    // A buff without values is written as "name+". Split would give one empty part and ReadNumber
    // would refuse it, so this case returns early.
    if (values.empty()) return buff;
    for (std::string_view value : Split(values, "_")) {
        float number = 0;
        if (!ReadNumber(value, number)) return std::nullopt;
        buff.values.push_back(number);
    }
    return buff;
}

}  // namespace game::records
