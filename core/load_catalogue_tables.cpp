// Loaders of the catalogue sheets: equipment, traits, roles and avatars.
#include <functional>
#include <set>
#include <unordered_set>

#include "bag/specific_manager.h"
#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "menu/head_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

template <class T>
using List = std::vector<T>;
using NameList = std::vector<std::string>;

const char* const kEmptySlot = "无";

// Rows 2 to 4 of a trait sheet: the name (unique), the description with its "[1]",
// "[2]" placeholders and the display type of each parameter; alsoRead(column) reads
// the sheet's further rows of the same record.
struct TraitTexts {
    NameList names, describes;
    List<List<int32_t>> paramTypes;
};
TraitTexts ReadTraitTexts(SheetReader& s, const std::function<void(size_t)>& alsoRead = {}) {
    TraitTexts t;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        t.names.push_back(s.Text(2, c));
        t.describes.push_back(s.Text(3, c));
        t.paramTypes.push_back(s.IntArr(4, c));
        if (alsoRead) alsoRead(c);
    }
    s.RequireUnique(t.names, 2);
    return t;
}

// The saved offer and the chosen-trait records join their fields with "__": a trait's
// name or description holding it would split into the wrong fields when read back.
void RequireNoFieldSeparator(SheetReader& s, const NameList& texts, size_t row) {
    for (size_t i = 0; i < texts.size() && s.ok(); ++i)
        if (texts[i].find("__") != std::string::npos)
            s.Fail(row, i + 1, "holds \"__\", which separates the fields of a saved trait");
}

bool IsTraitRate(int32_t rate) {
    return rate >= 1 && rate <= 3;
}

std::string NotARate(int32_t rate) {
    return "rate " + std::to_string(rate) + ", which is not 1, 2 or 3";
}

}  // namespace

bool GameDataManager::InitEquipData() {
    SheetReader s(Book(), "装备", loadError_);
    NameList names, describes, types, targets;
    List<int32_t> rates, shapes, unlocks, elements;
    List<List<float>> baseAtk, baseHp, baseShield, hpReviveConst, shieldReviveConst,
        hpRevivePercent, shieldRevivePercent;
    List<float> cd, crit, critDmg, distance, gold, shootSpeed, atkRandom, flyDistance, weights;
    List<List<float>> mergeAtk, mergeCd, mergeHp, mergeShield, mergeHpConst, mergeHpPercent,
        mergeShieldConst, mergeShieldPercent, mergeGold, imageParams;
    List<NameList> baseSps, sps, doubleNames;
    List<List<List<float>>> baseSpParams, spParams, doubleParams;
    List<List<bool>> spIsInit;
    List<List<List<int32_t>>> spPosts;
    List<List<int32_t>> spRates, doubleElements;
    List<bool> shown;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        names.push_back(s.Text(1, c));
        describes.push_back(s.Text(2, c));
        rates.push_back(s.Int(3, c));
        shapes.push_back(s.Int(4, c));
        types.push_back(s.Text(5, c));
        targets.push_back(s.Text(6, c));
        baseAtk.push_back(s.FloatArr(7, c));
        cd.push_back(s.Float(8, c));
        crit.push_back(s.Float(9, c));
        critDmg.push_back(s.Float(10, c));
        distance.push_back(s.Float(11, c));
        baseHp.push_back(s.FloatArr(12, c));
        baseShield.push_back(s.FloatArr(13, c));
        hpReviveConst.push_back(s.FloatArr(14, c));
        shieldReviveConst.push_back(s.FloatArr(15, c));
        hpRevivePercent.push_back(s.FloatArr(16, c));
        shieldRevivePercent.push_back(s.FloatArr(17, c));
        gold.push_back(s.Float(18, c));
        shootSpeed.push_back(s.Float(19, c));
        atkRandom.push_back(s.Float(20, c));
        flyDistance.push_back(s.Float(21, c));
        mergeAtk.push_back(s.FloatArr(22, c));
        mergeCd.push_back(s.FloatArr(23, c));
        mergeHp.push_back(s.FloatArr(24, c));
        mergeShield.push_back(s.FloatArr(25, c));
        mergeHpConst.push_back(s.FloatArr(26, c));
        mergeHpPercent.push_back(s.FloatArr(27, c));
        mergeShieldConst.push_back(s.FloatArr(28, c));
        mergeShieldPercent.push_back(s.FloatArr(29, c));
        mergeGold.push_back(s.FloatArr(30, c));
        baseSps.push_back(s.StringArr(31, c, "+"));
        baseSpParams.push_back(s.FloatListArr(32, c));
        sps.push_back(s.StringArr(33, c, "+"));
        spIsInit.push_back(s.BoolArr(34, c, "+"));
        spPosts.push_back(s.IntListArr(35, c));
        spParams.push_back(s.FloatListArr(36, c));
        spRates.push_back(s.IntArr(37, c, "+"));
        unlocks.push_back(s.Int(38, c));
        elements.push_back(s.Int(39, c));
        shown.push_back(s.Flag(40, c));
        weights.push_back(s.Float(41, c));
        doubleNames.push_back(s.StringArr(42, c, "+"));
        doubleElements.push_back(s.IntArr(43, c, "+"));
        doubleParams.push_back(s.FloatListArr(44, c));
        imageParams.push_back(s.FloatArr(45, c));
    }
    s.RequireUnique(names, 1);
    if (!s.ok()) return false;
    EquipManager* equip = EquipManager::Instance();
    // The percent heal (row 16) comes before the flat shield regeneration (row 15).
    const bool stored = equip->InitData(
        std::move(names), std::move(describes), std::move(rates), std::move(shapes),
        std::move(types), std::move(targets), std::move(baseAtk), std::move(cd), std::move(crit),
        std::move(critDmg), std::move(distance), std::move(baseHp), std::move(baseShield),
        std::move(hpReviveConst), std::move(hpRevivePercent), std::move(shieldReviveConst),
        std::move(shieldRevivePercent), std::move(gold), std::move(shootSpeed),
        std::move(atkRandom), std::move(flyDistance), std::move(mergeAtk), std::move(mergeCd),
        std::move(mergeHp), std::move(mergeShield), std::move(mergeHpConst),
        std::move(mergeHpPercent), std::move(mergeShieldConst), std::move(mergeShieldPercent),
        std::move(mergeGold), std::move(baseSps), std::move(baseSpParams), std::move(sps),
        std::move(spIsInit), std::move(spPosts), std::move(spParams), std::move(spRates),
        std::move(unlocks), std::move(elements), std::move(shown), std::move(weights),
        std::move(doubleNames), std::move(doubleElements), std::move(doubleParams),
        std::move(imageParams));
    if (!stored) {
        loadError_ = "the equipment catalogue refused sheet \"装备\"";
        return false;
    }

    SheetReader upgrade(Book(), "装备升级", loadError_);
    const int32_t maxLevel = upgrade.Int(0, 1);
    List<List<int32_t>> costGold, costFrag;
    List<int32_t> showByLevel;
    // Levels 0 to the top level, level L in column L + 1.
    for (size_t c = 1; upgrade.More(c, maxLevel + 1); ++c) {
        costGold.push_back(upgrade.IntArr(2, c));
        costFrag.push_back(upgrade.IntArr(3, c));
        showByLevel.push_back(upgrade.Int(4, c));
    }
    SheetReader params(Book(), "公式与参数", loadError_);
    List<int32_t> slotUnlockLevels = params.IntArr(2, 23);
    if (!params.ok()) return false;
    equip->InitData2(maxLevel, std::move(costGold), std::move(costFrag), std::move(showByLevel),
                     std::move(slotUnlockLevels));
    return true;
}

bool GameDataManager::InitSpecificData() {
    SheetReader equipSheet(Book(), "装备特性", loadError_);
    List<float> equipWeights;
    TraitTexts equipTraits = ReadTraitTexts(
        equipSheet, [&](size_t c) { equipWeights.push_back(equipSheet.Float(5, c)); });
    RequireNoFieldSeparator(equipSheet, equipTraits.names, 2);
    RequireNoFieldSeparator(equipSheet, equipTraits.describes, 3);

    SheetReader common(Book(), "通用特性", loadError_);
    NameList commonNames, commonDescribes;
    List<List<int32_t>> commonRates, commonNeedLevels;
    List<List<float>> commonParams, commonWeights;
    List<int32_t> commonTypes, commonParamTypes;
    List<float> commonMax;
    for (size_t c = 1; common.More(c, common.Count()); ++c) {
        commonNames.push_back(common.Text(2, c));
        commonDescribes.push_back(common.Text(3, c));
        commonRates.push_back(common.IntArr(4, c));
        commonParams.push_back(common.FloatArr(5, c));
        commonWeights.push_back(common.FloatArr(6, c));
        commonTypes.push_back(common.Int(7, c));
        commonParamTypes.push_back(common.Int(8, c));
        commonMax.push_back(common.Float(9, c));
        commonNeedLevels.push_back(common.IntArr(10, c));
    }
    common.RequireUnique(commonNames, 2);
    RequireNoFieldSeparator(common, commonNames, 2);
    RequireNoFieldSeparator(common, commonDescribes, 3);
    // Each rate has its value, weight and need level at the same position.
    for (size_t i = 0; i < commonNames.size() && common.ok(); ++i) {
        const List<int32_t>& rates = commonRates[i];
        for (int32_t rate : rates)
            if (!IsTraitRate(rate)) {
                common.Fail(4, i + 1, "lists " + NotARate(rate));
                break;
            }
        const std::pair<size_t, size_t> perRate[] = {{5, commonParams[i].size()},
                                                     {6, commonWeights[i].size()},
                                                     {10, commonNeedLevels[i].size()}};
        for (const auto& [row, count] : perRate)
            if (common.ok() && count != rates.size())
                common.Fail(row, i + 1,
                            "lists " + std::to_string(count) + " entries for " +
                                std::to_string(rates.size()) + " rates");
    }
    // The gate and the taken-trait test read one list of taken names for both kinds.
    const std::unordered_set<std::string> known(equipTraits.names.begin(), equipTraits.names.end());
    for (size_t i = 0; i < commonNames.size() && common.ok(); ++i)
        if (known.count(commonNames[i]))
            common.Fail(2, i + 1, "also names a column of \"装备特性\"");
    if (!common.ok()) return false;

    // The rates, parameters and owners come from the pieces' trait rows, indexed by the
    // names above: a trait a piece lists must be one of them.
    const EquipManager* equip = EquipManager::Instance();
    SheetReader pieces(Book(), "装备", loadError_);
    const std::pair<size_t, const List<NameList>*> traitRows[] = {
        {31, &equip->baseSpecificList},
        {33, &equip->specificList},
        {42, &equip->doubleEquipNameList}};
    for (const auto& [row, lists] : traitRows)
        for (size_t p = 0; p < lists->size() && pieces.ok(); ++p)
            for (const std::string& trait : (*lists)[p])
                if (trait != kEmptySlot && !known.count(trait)) {
                    pieces.Fail(row, p + 1,
                                "trait \"" + trait + "\" is not a column of \"装备特性\"");
                    break;
                }
    // A slot that names a trait is offered at its rate.
    for (size_t p = 0; p < equip->specificList.size() && pieces.ok(); ++p) {
        const NameList& slots = equip->specificList[p];
        const List<int32_t>& rates = equip->specificRateList[p];
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            if (slots[slot] == kEmptySlot) continue;
            const std::string what = "slot " + std::to_string(slot) + " (\"" + slots[slot] + "\") ";
            if (slot >= rates.size()) {
                pieces.Fail(37, p + 1, what + "has no rate");
                break;
            }
            if (!IsTraitRate(rates[slot])) {
                pieces.Fail(37, p + 1, what + "has " + NotARate(rates[slot]));
                break;
            }
        }
    }
    if (!pieces.ok()) return false;

    if (!SpecificManager::Instance()->InitData(
            std::move(equipTraits.names), std::move(equipTraits.describes),
            std::move(equipTraits.paramTypes), std::move(equipWeights), std::move(commonNames),
            std::move(commonDescribes), std::move(commonRates), std::move(commonParams),
            std::move(commonWeights), std::move(commonTypes), std::move(commonParamTypes),
            std::move(commonMax), std::move(commonNeedLevels))) {
        loadError_ = "the trait catalogue refused sheets \"装备特性\" and \"通用特性\"";
        return false;
    }
    return true;
}

bool GameDataManager::InitRoleData() {
    SheetReader roles(Book(), "角色", loadError_);
    NameList names, describes;
    List<int32_t> rates, unlockFrags, maxLevels, maxStars;
    List<NameList> levelSps, starSps;
    List<List<std::vector<float>>> levelSpParams, starSpParams;
    List<List<int32_t>> maxLevelByStar;
    List<float> baseAtk, baseHp, levelAtkGrow, levelHpGrow, starAtkGrow, starHpGrow;
    List<std::vector<float>> levelPrices, starPrices;
    for (size_t c = 1; roles.More(c, roles.Count()); ++c) {
        names.push_back(roles.Text(1, c));
        rates.push_back(roles.Int(2, c));
        unlockFrags.push_back(roles.Int(3, c));
        maxLevels.push_back(roles.Int(4, c));
        maxStars.push_back(roles.Int(5, c));
        levelSps.push_back(roles.StringArr(6, c, "+"));
        levelSpParams.push_back(roles.FloatListArr(7, c));
        starSps.push_back(roles.StringArr(8, c, "+"));
        starSpParams.push_back(roles.FloatListArr(9, c));
        maxLevelByStar.push_back(roles.IntArr(10, c, "+"));
        baseAtk.push_back(roles.Float(11, c));
        baseHp.push_back(roles.Float(12, c));
        levelAtkGrow.push_back(roles.Float(13, c));
        levelHpGrow.push_back(roles.Float(14, c));
        starAtkGrow.push_back(roles.Float(15, c));
        starHpGrow.push_back(roles.Float(16, c));
        levelPrices.push_back(roles.FloatArr(17, c));
        starPrices.push_back(roles.FloatArr(18, c));
        describes.push_back(roles.Text(19, c));
    }
    roles.RequireUnique(names, 1);
    SheetReader traitSheet(Book(), "角色特性", loadError_);
    TraitTexts traits = ReadTraitTexts(traitSheet);
    SheetReader params(Book(), "公式与参数", loadError_);
    const int32_t levelAds = params.Int(2, 17), starAds = params.Int(2, 18);
    const int32_t fragsByAd = params.Int(2, 19), unlockChapter = params.Int(2, 20);
    if (!params.ok()) return false;
    if (!RoleManager::Instance()->InitData(
            std::move(names), std::move(rates), std::move(unlockFrags), std::move(maxLevels),
            std::move(maxStars), std::move(levelSps), std::move(levelSpParams), std::move(starSps),
            std::move(starSpParams), std::move(maxLevelByStar), std::move(baseAtk),
            std::move(baseHp), std::move(levelAtkGrow), std::move(levelHpGrow),
            std::move(starAtkGrow), std::move(starHpGrow), std::move(levelPrices),
            std::move(starPrices), std::move(describes), std::move(traits.names),
            std::move(traits.describes), std::move(traits.paramTypes), levelAds, starAds, fragsByAd,
            unlockChapter)) {
        loadError_ = "the role catalogue refused sheets \"角色\" and \"角色特性\"";
        return false;
    }
    return true;
}

bool GameDataManager::InitHeadData() {
    // Avatars: each piece lists its avatar levels in row 46, parallel to rows 47 and 48;
    // a negative level marks no avatar.
    SheetReader pieces(Book(), "装备", loadError_);
    NameList ids;
    List<int32_t> levels, lockTypes, tarCounts;
    std::set<std::pair<std::string, int32_t>> keys;
    for (size_t c = 1; pieces.More(c, pieces.Count()); ++c) {
        const std::string id = pieces.Text(1, c);
        const List<int32_t> pieceLevels = pieces.IntArr(46, c);
        const List<int32_t> pieceLocks = pieces.IntArrOf(47, c, pieceLevels.size());
        const List<int32_t> pieceCounts = pieces.IntArrOf(48, c, pieceLevels.size());
        for (size_t k = 0; k < pieceLevels.size() && pieces.ok(); ++k) {
            if (pieceLevels[k] < 0) continue;
            if (!keys.emplace(id, pieceLevels[k]).second)
                pieces.Fail(46, c,
                            "repeats the avatar " + HeadManager::GetHeadKey(id, pieceLevels[k]));
            ids.push_back(id);
            levels.push_back(pieceLevels[k]);
            lockTypes.push_back(pieceLocks[k]);
            tarCounts.push_back(pieceCounts[k]);
        }
    }
    // Frames: one per column of row 7.
    SheetReader frames(Book(), "头像头像框", loadError_);
    const int32_t gemCount = frames.Int(0, 1);
    NameList frameIds, frameRanks;
    List<int32_t> frameTypes;
    const int32_t frameCount = frames.Int(6, 1);
    for (size_t c = 1; frames.More(c, frameCount); ++c) {
        frameIds.push_back(frames.Text(7, c));
        frameTypes.push_back(frames.Int(8, c));
        frameRanks.push_back(frames.Text(9, c));
    }
    frames.RequireUnique(frameIds, 7);
    if (!frames.ok()) return false;
    if (!HeadManager::Instance()->InintData(ids, levels, lockTypes, gemCount, tarCounts, frameIds,
                                            frameTypes, frameRanks)) {
        loadError_ = "the avatar records refused sheets \"装备\" and \"头像头像框\"";
        return false;
    }
    return true;
}

}  // namespace game
