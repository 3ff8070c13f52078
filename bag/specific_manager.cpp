/*
 * Holds the trait catalogue and answers lookups by trait name, for equipment traits and for common
 * traits. InitData builds the name maps and takes over the tables; after that a lookup turns the
 * name into a position and reads the parallel tables there. Common traits need a second step, from
 * a rate to a position within the trait's own row. The two weight pools use the same positions, so
 * an index drawn from a pool is also an index into the matching name list.
 */
#include "bag/specific_manager.h"

#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/specific_describe.h"
#include "battle/battle_manager.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

// Name to position; false (with the error line) at the first repeated name.
bool BuildNameIndex(const std::vector<std::string>& names,
                    engine::OrderedMap<std::string, int32_t>& index, const char* what) {
    // Positions follow the order of names. On a repeat the map is emptied, so no half-built index
    // is left behind.
    index.clear();
    for (size_t i = 0; i < names.size(); ++i)
        if (!index.insert(names[i], static_cast<int32_t>(i))) {
            engine::Log::Error(std::string(what) + "名称重复: " + names[i]);
            index.clear();
            return false;
        }
    return true;
}

// The scene's sprite at a trait's index, or one named after the trait when the
// array is shorter than the catalogue.
std::string SpriteOrPlaceholder(const std::vector<std::string>& sprites, int32_t index,
                                const char* prefix, const std::string& name) {
    // A negative index comes from a failed name lookup and gives an empty string, not a
    // placeholder.
    if (index < 0) return {};
    if (static_cast<size_t>(index) < sprites.size()) return sprites[static_cast<size_t>(index)];
    return prefix + name;
}

// A miss is logged here, so callers only have to turn -1 into their own empty result.
int32_t IndexOf(const engine::OrderedMap<std::string, int32_t>& index, const std::string& name,
                const char* what) {
    auto it = index.find(name);
    if (it != index.end()) return it->second;
    engine::Log::Error(std::string("没有这个") + what + ": " + name);
    return -1;
}

}  // namespace

// Both name maps are built from the arguments before anything is moved, so a repeated name returns
// false with the stored tables untouched.
bool SpecificManager::InitData(EquipTraitTable equipTraits, CommonTraitTable commonTraits) {
    if (!BuildNameIndex(equipTraits.equipSpNameList, equipSpNameIndexDic, "装备特性") ||
        !BuildNameIndex(commonTraits.commonSpNameList, commomSpNameIndexDic, "通用特性")) {
        // When the common names fail, the equipment map has already been filled and must be
        // emptied as well.
        equipSpNameIndexDic.clear();
        return false;
    }
    // The casts assign just the inherited table part of this object and leave its other members
    // alone.
    static_cast<EquipTraitTable&>(*this) = std::move(equipTraits);
    static_cast<CommonTraitTable&>(*this) = std::move(commonTraits);
    // These read back GetSpecificIndex, so the name maps come first.
    const EquipManager* equip = EquipManager::Instance();
    // These lists are read at positions from equipSpNameIndexDic, so their order has to match
    // equipSpNameList.
    equipSpRateList = equip->GetEquipSpRateList();
    equipSpParamArr = equip->GetEquipSpParamList();
    specificToEquipNameDic = equip->GetEquipNameSpecificDic();
    return true;
}

// Equipment traits.

int32_t SpecificManager::GetSpecificIndex(const std::string& specificName) const {
    return IndexOf(equipSpNameIndexDic, specificName, "装备特性");
}

// An unknown name gives 0, after the error line from the index lookup.
int32_t SpecificManager::GetSpecificRate(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex(specificName);
    return index < 0 ? 0 : GetSpecificRate(index);
}

int32_t SpecificManager::GetSpecificRate(int32_t index) const {
    return TableAt(equipSpRateList, index, "equipSpRateList");
}

std::string SpecificManager::GetSpecificSprite(const std::string& specificName) const {
    return SpriteOrPlaceholder(specificSprite, GetSpecificIndex(specificName), "sp_", specificName);
}

std::string SpecificManager::GetSpecificBlackSprite(const std::string& specificName) const {
    return SpriteOrPlaceholder(specificBlackSprite, GetSpecificIndex(specificName), "sp_black_",
                               specificName);
}

std::string SpecificManager::GetSpecificDescribe(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex(specificName);
    return index < 0 ? std::string() : TableAt(equipSpDescribeList, index, "equipSpDescribeList");
}

SpecificManager::List<int32_t> SpecificManager::GetSpecificParamType(
    const std::string& specificName) const {
    const int32_t index = GetSpecificIndex(specificName);
    return index < 0 ? List<int32_t>()
                     : TableAt(equipSpParamTypeList, index, "equipSpParamTypeList");
}

float SpecificManager::GetSpecificWeight(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex(specificName);
    return index < 0 ? 0.f : TableAt(equipSpWeightList, index, "equipSpWeightList");
}

SpecificManager::List<float> SpecificManager::GetSpecificParam(
    const std::string& specificName) const {
    const int32_t index = GetSpecificIndex(specificName);
    return index < 0 ? List<float>() : TableAt(equipSpParamArr, index, "equipSpParamArr");
}

std::optional<SpecificManager::NameList> SpecificManager::GetSpecificPostSp(
    const std::string& specificName) const {
    // No value means the trait is unknown, which the caller can tell apart from a known trait with
    // an empty list.
    if (GetSpecificIndex(specificName) < 0) return std::nullopt;
    return EquipManager::Instance()->GetPostSpecific(specificName);
}

std::string SpecificManager::GetEquipNameBySpecific(const std::string& specificName) const {
    // Looks in a separate map, so a missing name gives an empty string without an error line.
    auto it = specificToEquipNameDic.find(specificName);
    return it == specificToEquipNameDic.end() ? std::string() : it->second;
}

std::string SpecificManager::GetSpecificDescribeWithParam(const std::string& spName,
                                                          const std::string& color) const {
    // The name is resolved once for all three tables, so an unknown trait logs a single error.
    const int32_t index = GetSpecificIndex(spName);
    if (index < 0) return {};
    return FillSpecificDescribe(TableAt(equipSpDescribeList, index, "equipSpDescribeList"),
                                TableAt(equipSpParamTypeList, index, "equipSpParamTypeList"),
                                TableAt(equipSpParamArr, index, "equipSpParamArr"), color);
}

// Common traits.

int32_t SpecificManager::GetSpecificIndex_common(const std::string& specificName) const {
    return IndexOf(commomSpNameIndexDic, specificName, "通用特性");
}

std::string SpecificManager::GetSpecificDescribe_common(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex_common(specificName);
    return index < 0 ? std::string() : TableAt(commonSpDescribeList, index, "commonSpDescribeList");
}

SpecificManager::List<int32_t> SpecificManager::GetSpecificParamType_common(
    const std::string& specificName) const {
    const int32_t index = GetSpecificIndex_common(specificName);
    if (index < 0) return {};
    // A common trait has one display type; it is wrapped in a list because FillSpecificDescribe
    // takes one entry per parameter.
    return {TableAt(commonSpParamTypeList, index, "commonSpParamTypeList")};
}

SpecificManager::List<float> SpecificManager::GetSpecificParam_common(
    const std::string& specificName, int32_t rate) const {
    const int32_t index = GetSpecificIndex_common(specificName);
    if (index < 0) return {};
    // With rates {2, 3, 4}, rate 3 is position 1, and the second parameter of the trait's row is
    // returned. An unknown trait and a rate the trait lacks both give an empty list, but each logs
    // its own error.
    const int32_t at = RatePosition(index, rate);
    if (at < 0) {
        engine::Log::Error("通用特性没有这个品质: " + specificName + " " + std::to_string(rate));
        return {};
    }
    return {
        TableAt(TableAt(commonSpParamList, index, "commonSpParamList"), at, "commonSpParamList")};
}

std::string SpecificManager::GetSpecificSprite_common(const std::string& specificName) const {
    return SpriteOrPlaceholder(specificSprite_common, GetSpecificIndex_common(specificName),
                               "sp_common_", specificName);
}

int32_t SpecificManager::GetSpecificDiejiaType_common(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex_common(specificName);
    return index < 0 ? 0 : TableAt(commonSpTypeList, index, "commonSpTypeList");
}

float SpecificManager::GetSpecificMax(const std::string& specificName) const {
    const int32_t index = GetSpecificIndex_common(specificName);
    if (index < 0) return 0.f;
    // Only some types use the table: 1 and 4 report 0, 3 reports 1, and the rest report their
    // entry in commonSpMaxList.
    switch (TableAt(commonSpTypeList, index, "commonSpTypeList")) {
        case 1:
        case 4:
            return 0.f;
        case 3:
            return 1.f;
        default:
            return TableAt(commonSpMaxList, index, "commonSpMaxList");
    }
}

std::string SpecificManager::GetSpecificDescribeWithParam_common(const std::string& spName,
                                                                 int32_t rate,
                                                                 const std::string& color) const {
    const List<float> value = GetSpecificParam_common(spName, rate);
    // Empty for an unknown name or a missing rate, so the lookups below run only for a trait that
    // exists.
    if (value.empty()) return {};
    return FillSpecificDescribe(GetSpecificDescribe_common(spName),
                                GetSpecificParamType_common(spName), value, color);
}

int32_t SpecificManager::RatePosition(int32_t commonIndex, int32_t rate) const {
    // Each trait has its own row of rates, and the position found here also indexes its parameter,
    // needed-level and weight rows. Those rows must stay in the same order; -1 means the trait has
    // no such rate.
    const List<int32_t>& rates = TableAt(commonSpRateList, commonIndex, "commonSpRateList");
    auto it = std::find(rates.begin(), rates.end(), rate);
    return it == rates.end() ? -1 : static_cast<int32_t>(it - rates.begin());
}

// Weight pools.

SpecificManager::List<float> SpecificManager::GetEquipSpWeightPool() const {
    // Starts at zero for each equipment trait, and only those in the initial list receive their
    // weight.
    List<float> pool(equipSpNameList.size(), 0.f);
    for (const std::string& name : EquipManager::Instance()->GetInitEquipSpecific()) {
        const int32_t index = GetSpecificIndex(name);
        if (InTable(pool.size(), index))
            pool[static_cast<size_t>(index)] =
                TableAt(equipSpWeightList, index, "equipSpWeightList");
    }
    return pool;
}

// Builds one weight per common trait for a draw at the given rate. A trait that fails a test below
// keeps weight 0 instead of being left out, which keeps positions aligned with commonSpNameList.
SpecificManager::List<float> SpecificManager::GetCommonSpWeightPool(
    int32_t rate, int32_t level, const NameList& tianfuNameList,
    const List<int32_t>& tianfuRateList) const {
    // May be null; accumulated buffs then count as 0 and the test for an owned trait is skipped.
    const BattleExpManager* battle = BattleExpManager::Existing();
    const BattleManager* mode = BattleManager::Instance();
    // The dungeon's exclusions win if both mode flags are set; outside both modes nothing is
    // excluded.
    const NameList* excluded = mode->inDcBattle ? &DungeonManager::Instance()->dcNoSpList
                               : mode->inNationBattle
                                   ? &NationMatchManager::Instance()->nationNoSpList
                                   : nullptr;
    auto inOffer = [&](const std::string& name) {
        // The two lists are read in pairs, up to the shorter one. Name and rate must both match,
        // so a trait offered at one rate can still be drawn at another.
        for (size_t k = 0; k < tianfuNameList.size() && k < tianfuRateList.size(); ++k)
            if (tianfuRateList[k] == rate && tianfuNameList[k] == name) return true;
        return false;
    };

    List<float> pool(commonSpNameList.size(), 0.f);
    for (size_t i = 0; i < commonSpNameList.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        const int32_t at = RatePosition(index, rate);
        if (at < 0) continue;
        const std::string& name = commonSpNameList[i];
        const int32_t needLevel = TableAt(TableAt(commonSpNeedLvList, index, "commonSpNeedLvList"),
                                          at, "commonSpNeedLvList");
        // The comparison is strict: a needed level of 5 admits the trait from level 6.
        if (needLevel >= level) continue;
        const int32_t type = TableAt(commonSpTypeList, index, "commonSpTypeList");
        const float sum = battle ? battle->GetCommonBuff(name) : 0.f;
        // A type 2 trait drops out once its accumulated sum reaches the maximum: with a maximum of
        // 0.5, a sum of 0.4 stays in and 0.5 does not.
        if (type == 2 && sum >= TableAt(commonSpMaxList, index, "commonSpMaxList")) continue;
        // Type 3 is blocked only at the rate already owned, so other rates of the same trait
        // remain open.
        if (type == 3 && battle && battle->CheckHasCommonSp(name, rate)) continue;
        if (inOffer(name)) continue;
        if (excluded && std::find(excluded->begin(), excluded->end(), name) != excluded->end())
            continue;
        pool[i] = TableAt(TableAt(commonSpWeightList, index, "commonSpWeightList"), at,
                          "commonSpWeightList");
    }
    return pool;
}

// Only the sprite arrays are bound as scene fields; the trait tables arrive through InitData.
void SpecificManager::Describe(engine::TypeBuilder<SpecificManager>& b) {
    b.Field("specificSprite", &SpecificManager::specificSprite)
        .Field("specificBlackSprite", &SpecificManager::specificBlackSprite)
        .Field("specificSprite_common", &SpecificManager::specificSprite_common);
}

}  // namespace game
