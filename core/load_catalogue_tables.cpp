// Loaders of the catalogue sheets: equipment, traits, roles and avatars.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_set>

#include "bag/battle_equip_shop.h"
#include "bag/specific_manager.h"
#include "core/equip_trait_checks.h"
#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "menu/head_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Reads the catalogue sheets into local tables, checks the shapes that lookups by index depend on,
// and hands the results to the managers of pieces, traits, roles and avatars. InitSpecificData
// takes the piece lists back from EquipManager, so InitEquipData must have succeeded before it;
// the role and avatar loaders take their input from the workbook. A failed check names the row and
// column, with entry i of a list in column i + 1. The piece catalogue is handed over in two steps,
// the others in one.
template <class T>
using List = std::vector<T>;
using NameList = std::vector<std::string>;

// Stands for a slot or list entry without a trait; the checks of names and rates pass over it.
const char* const kEmptySlot = "无";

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

// Continues a sentence: after "lists " it gives "lists rate 4, which is not 1, 2 or 3".
std::string NotARate(int32_t rate) {
    return "rate " + std::to_string(rate) + ", which is not 1, 2 or 3";
}

constexpr size_t kQualities = 3;       // piece qualities 1 to 3
constexpr size_t kMergeStages = 5;     // merge levels 1 to 5
constexpr size_t kFirstSlotsRead = 5;  // slots 0 to 4: slot 4 is the double-form slot

// The shapes of sheet "装备" that lookups by quality, level, stage and slot rely on.
// Returns the number of collection levels: the entries of the first piece's health list.
size_t RequirePieceShapes(SheetReader& s, const EquipTable& pieces) {
    using E = EquipTable;
    // The first piece sets the measure: if its health list has 10 entries, the seven per-level
    // lists of all pieces need 10. Without pieces it is 0, and the top level checked in
    // InitEquipData then has the range 1 to 0, which no value fits.
    const size_t levels = pieces.baseHpList.empty() ? 0 : pieces.baseHpList[0].size();
    // Pairs a sheet row with the member that holds it, so one loop can check the lists and still
    // name the row at fault. Row 12 is included because later pieces' health lists are measured
    // against the first.
    const std::pair<size_t, List<List<float>> E::*> perLevel[] = {
        {7, &E::baseAtkList},
        {12, &E::baseHpList},
        {13, &E::baseShieldList},
        {14, &E::baseHpReviveConstList},
        {15, &E::baseShieldReviveConstList},
        {16, &E::baseHpRevivePercentList},
        {17, &E::baseShieldRevivePercentList}};
    const std::pair<size_t, List<List<float>> E::*> perStage[] = {
        {22, &E::mergeAtkList},
        {23, &E::mergeCdList},
        {24, &E::mergeHpList},
        {25, &E::mergeShieldList},
        {26, &E::mergeHpReviveConstList},
        {27, &E::mergeHpRevivePercentList},
        {28, &E::mergeShieldReviveConstList},
        {29, &E::mergeShieldRevivePercentList},
        {30, &E::mergeGoldList}};
    for (size_t p = 0; p < pieces.nameList.size() && s.ok(); ++p) {
        const size_t column = p + 1;
        s.RequireRange(pieces.rateList[p], 1, kQualities, 3, column, "a quality");
        for (const auto& [row, list] : perLevel)
            s.RequireLength((pieces.*list)[p], levels, row, column, "collection level");
        for (const auto& [row, list] : perStage)
            s.RequireLength((pieces.*list)[p], kMergeStages, row, column, "merge stage");
        // A fight cell waits its cooldown between attacks and its ring divides by it: every
        // piece that can become one (all but the money bag) needs one above 0 at every stage.
        if (s.ok() && static_cast<int32_t>(p) != BattleEquipShop::kMoneyBagIndex) {
            // The merge entry multiplies the base cooldown: base 2 with entry 0.5 gives 1 and
            // passes, with entry 0 it fails. Writing the test as not above 0 also refuses a NaN.
            const float base = pieces.baseCdList[p];
            if (!(base > 0)) s.Fail(8, column, "gives a cooldown that is not above 0");
            // Row 23 was checked above to hold five entries and s is still ok, so the index stays
            // inside the list.
            for (size_t stage = 0; stage < kMergeStages && s.ok(); ++stage)
                if (!(base * pieces.mergeCdList[p][stage] > 0))
                    s.Fail(23, column,
                           "gives merge stage " + std::to_string(stage + 1) +
                               " a cooldown that is not above 0");
        }
        const size_t baseTraits = pieces.baseSpecificList[p].size();
        s.RequireLength(pieces.baseSpecificParamList[p], baseTraits, 32, column, "base trait");
        // Row 33 sets the length for rows 34 to 36. More than five slots are accepted: a piece
        // with 6 slots needs 6 entries in those rows.
        const size_t slots = pieces.specificList[p].size();
        if (s.ok() && slots < kFirstSlotsRead)
            s.Fail(33, column, "lists " + std::to_string(slots) + " trait slots, not slots 0 to 4");
        s.RequireLength(pieces.specificIsInitSpList[p], slots, 34, column, "trait slot");
        s.RequireLength(pieces.specificPostList[p], slots, 35, column, "trait slot");
        s.RequireLength(pieces.specificParamList[p], slots, 36, column, "trait slot");
        // The rates of row 37 are checked with the trait catalogue, which knows the names.
        const size_t forms = pieces.doubleEquipNameList[p].size();
        // Rows 43 and 44 follow the number of forms in row 42, while row 45 holds four numbers
        // however many forms there are.
        s.RequireLength(pieces.doubleEquipElementList[p], forms, 43, column, "double form");
        s.RequireLength(pieces.doubleEquipParamList[p], forms, 44, column, "double form");
        s.RequireLength(pieces.doubleSelectImageParamList[p], 4, 45, column, "placing number");
    }
    return levels;
}

}  // namespace

// Works in two parts: the pieces are checked and handed over first, then the upgrade sheet, whose
// limits come from the pieces. A false from the second part therefore leaves the new pieces in
// EquipManager.
bool GameDataManager::InitEquipData() {
    using E = EquipTable;
    SheetReader s(Book(), "装备", loadError_);
    EquipTable pieces;
    // One column per piece, rows 1 to 45; rows 46 to 48 of the sheet are read by InitHeadData.
    s.ReadRecords(
        pieces, s.Count(), Row(1, &E::nameList), Row(2, &E::describeList), Row(3, &E::rateList),
        Row(4, &E::shapeList), Row(5, &E::typeList), Row(6, &E::targetList),
        Row(7, &E::baseAtkList), Row(8, &E::baseCdList), Row(9, &E::baseCritList),
        Row(10, &E::baseCritDmgList), Row(11, &E::baseDistanceList), Row(12, &E::baseHpList),
        Row(13, &E::baseShieldList), Row(14, &E::baseHpReviveConstList),
        Row(15, &E::baseShieldReviveConstList), Row(16, &E::baseHpRevivePercentList),
        Row(17, &E::baseShieldRevivePercentList), Row(18, &E::baseGoldList),
        Row(19, &E::baseShootSpeedList), Row(20, &E::baseAtkRandomList),
        Row(21, &E::baseFlyDistanceList), Row(22, &E::mergeAtkList), Row(23, &E::mergeCdList),
        Row(24, &E::mergeHpList), Row(25, &E::mergeShieldList), Row(26, &E::mergeHpReviveConstList),
        Row(27, &E::mergeHpRevivePercentList), Row(28, &E::mergeShieldReviveConstList),
        Row(29, &E::mergeShieldRevivePercentList), Row(30, &E::mergeGoldList),
        Row(31, &E::baseSpecificList, "+"), Row(32, &E::baseSpecificParamList),
        Row(33, &E::specificList, "+"), Row(34, &E::specificIsInitSpList, "+"),
        Row(35, &E::specificPostList), Row(36, &E::specificParamList),
        Row(37, &E::specificRateList, "+"), Row(38, &E::unlockParamList), Row(39, &E::elementList),
        Row(40, &E::enableShowList), Row(41, &E::weightList), Row(42, &E::doubleEquipNameList, "+"),
        Row(43, &E::doubleEquipElementList, "+"), Row(44, &E::doubleEquipParamList),
        Row(45, &E::doubleSelectImageParamList));
    s.RequireUnique(pieces.nameList, 1);
    // Kept because pieces is moved away below, while the upgrade sheet still needs the count.
    const size_t levelCount = RequirePieceShapes(s, pieces);
    RequireEquipTraitNumbers(s, pieces);
    if (!s.ok()) return false;
    EquipManager* equip = EquipManager::Instance();
    if (!Kept(equip->InitData(std::move(pieces)), "the equipment catalogue refused sheet \"装备\""))
        return false;

    using U = EquipUpgradeTable;
    SheetReader upgrade(Book(), "装备升级", loadError_);
    EquipUpgradeTable levels;
    upgrade.ReadCells(levels, At(0, 1, &U::equipMaxLevel));
    // The top level is one of the levels the pieces' per-level lists hold.
    upgrade.RequireRange(levels.equipMaxLevel, 1, static_cast<int64_t>(levelCount), 0, 1,
                         "the top level (the number of entries of the per-level lists)");
    // Levels 0 to the top level, level L in column L + 1 (none once the top level failed).
    const int32_t columns = upgrade.ok() ? levels.equipMaxLevel + 1 : 0;
    // A top level of 10 reads 11 columns, level 0 in column 1 and level 10 in column 11.
    upgrade.ReadRecords(levels, columns, Row(2, &U::upgradeCostGoldList),
                        Row(3, &U::upgradeCostFragList), Row(4, &U::showByLevelList));
    // A level needs three entries here, one for each piece quality, and the same in the fragment
    // row.
    upgrade.RequireLengths(levels.upgradeCostGoldList, kQualities, 2, "quality");
    upgrade.RequireLengths(levels.upgradeCostFragList, kQualities, 3, "quality");
    SheetReader params(Book(), "公式与参数", loadError_);
    params.ReadCells(levels, At(2, 23, &U::specificUnlockLevel));
    // The piece with the most slots decides: with pieces of 5 and 7 slots at least 7 unlock
    // entries are needed, and more are accepted. The lists are read from the manager because
    // pieces has been moved.
    size_t slotsUsed = 0;
    for (const NameList& slots : equip->specificList) slotsUsed = std::max(slotsUsed, slots.size());
    if (params.ok() && levels.specificUnlockLevel.size() < slotsUsed)
        params.Fail(2, 23,
                    "opens " + std::to_string(levels.specificUnlockLevel.size()) +
                        " trait slots where the pieces list " + std::to_string(slotsUsed));
    if (!upgrade.ok() || !params.ok()) return false;
    equip->InitData2(std::move(levels));
    return true;
}

// Needs the pieces from InitEquipData in EquipManager. Both trait sheets are read and checked
// first, then the trait names and rates of the pieces are checked against them; the hand-over is
// the last step, so a refused name leaves SpecificManager as it was.
bool GameDataManager::InitSpecificData() {
    using E = EquipTraitTable;
    SheetReader equipSheet(Book(), "装备特性", loadError_);
    EquipTraitTable equipTraits;
    equipSheet.ReadRecords(equipTraits, equipSheet.Count(), Row(2, &E::equipSpNameList),
                           Row(3, &E::equipSpDescribeList), Row(4, &E::equipSpParamTypeList),
                           Row(5, &E::equipSpWeightList));
    equipSheet.RequireUnique(equipTraits.equipSpNameList, 2);
    RequireNoFieldSeparator(equipSheet, equipTraits.equipSpNameList, 2);
    RequireNoFieldSeparator(equipSheet, equipTraits.equipSpDescribeList, 3);

    using C = CommonTraitTable;
    SheetReader common(Book(), "通用特性", loadError_);
    CommonTraitTable commonTraits;
    common.ReadRecords(commonTraits, common.Count(), Row(2, &C::commonSpNameList),
                       Row(3, &C::commonSpDescribeList), Row(4, &C::commonSpRateList),
                       Row(5, &C::commonSpParamList), Row(6, &C::commonSpWeightList),
                       Row(7, &C::commonSpTypeList), Row(8, &C::commonSpParamTypeList),
                       Row(9, &C::commonSpMaxList), Row(10, &C::commonSpNeedLvList));
    common.RequireUnique(commonTraits.commonSpNameList, 2);
    const NameList& commonNames = commonTraits.commonSpNameList;
    RequireNoFieldSeparator(common, commonNames, 2);
    RequireNoFieldSeparator(common, commonTraits.commonSpDescribeList, 3);
    // Each rate has its value, weight and need level at the same position.
    for (size_t i = 0; i < commonNames.size() && common.ok(); ++i) {
        // Row 4 sets the length: a trait with rates 1 and 3 needs two entries in rows 5, 6 and 10.
        const List<int32_t>& rates = commonTraits.commonSpRateList[i];
        for (int32_t rate : rates)
            if (!IsTraitRate(rate)) {
                common.Fail(4, i + 1, "lists " + NotARate(rate));
                break;
            }
        const std::pair<size_t, size_t> perRate[] = {
            {5, commonTraits.commonSpParamList[i].size()},
            {6, commonTraits.commonSpWeightList[i].size()},
            {10, commonTraits.commonSpNeedLvList[i].size()}};
        for (const auto& [row, count] : perRate)
            if (common.ok() && count != rates.size())
                common.Fail(row, i + 1,
                            "lists " + std::to_string(count) + " entries for " +
                                std::to_string(rates.size()) + " rates");
    }
    // The gate and the taken-trait test read one list of taken names for both kinds.
    std::unordered_set<std::string_view> known;
    // The set holds views of the strings inside equipTraits, not copies. The table must stay
    // unchanged and unmoved until the last lookup, so its move comes at the very end.
    known.reserve(equipTraits.equipSpNameList.size());
    known.insert(equipTraits.equipSpNameList.begin(), equipTraits.equipSpNameList.end());
    for (size_t i = 0; i < commonNames.size() && common.ok(); ++i)
        if (known.count(commonNames[i]))
            common.Fail(2, i + 1, "also names a column of \"装备特性\"");
    if (!common.ok()) return false;

    // The rates, parameters and owners come from the pieces' trait rows, indexed by the
    // names above: a trait a piece lists must be one of them.
    const EquipManager* equip = EquipManager::Instance();
    // Serves for messages alone: the values come from EquipManager, and this reader ties a failure
    // to the sheet's row and column.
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
        // Row 37 may be shorter than row 33 if the slots beyond its end are empty: with five slots
        // and a trait in slot 0 alone, one rate is enough.
        const List<int32_t>& rates = equip->specificRateList[p];
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            if (slots[slot] == kEmptySlot) continue;
            // Builds the start of a message when a check fails, so passing slots cost no string
            // work.
            auto what = [&] {
                return "slot " + std::to_string(slot) + " (\"" + slots[slot] + "\") ";
            };
            // Has to come before the rate is read, since rates may end before this slot.
            if (slot >= rates.size()) {
                pieces.Fail(37, p + 1, what() + "has no rate");
                break;
            }
            if (!IsTraitRate(rates[slot])) {
                pieces.Fail(37, p + 1, what() + "has " + NotARate(rates[slot]));
                break;
            }
        }
    }
    if (!pieces.ok()) return false;

    return Kept(
        SpecificManager::Instance()->InitData(std::move(equipTraits), std::move(commonTraits)),
        "the trait catalogue refused sheets \"装备特性\" and \"通用特性\"");
}

// Reads the roles, their traits and four cells of the parameter sheet, which belong to the role
// table as well. The table is therefore complete only after the third sheet, and it goes to
// RoleManager together with the traits.
bool GameDataManager::InitRoleData() {
    using R = RoleTable;
    SheetReader roles(Book(), "角色", loadError_);
    RoleTable table;
    roles.ReadRecords(
        table, roles.Count(), Row(1, &R::roleNameList), Row(2, &R::roleRateList),
        Row(3, &R::unlockNeedFragList), Row(4, &R::maxLevelList), Row(5, &R::maxStarList),
        Row(6, &R::levelSpList, "+"), Row(7, &R::levelSpParamList), Row(8, &R::starSpList, "+"),
        Row(9, &R::starSpParamList), Row(10, &R::maxLevelByStarList, "+"), Row(11, &R::baseAtkList),
        Row(12, &R::baseHpList), Row(13, &R::levelAtkGrowList), Row(14, &R::levelHpGrowList),
        Row(15, &R::starAtkGrowList), Row(16, &R::starHpGrowList), Row(17, &R::levelPriceParamList),
        Row(18, &R::starPriceParamList), Row(19, &R::describeList));
    roles.RequireUnique(table.roleNameList, 1);

    using T = RoleTraitTable;
    SheetReader traitSheet(Book(), "角色特性", loadError_);
    RoleTraitTable traits;
    traitSheet.ReadRecords(traits, traitSheet.Count(), Row(2, &T::roleSpNameList),
                           Row(3, &T::roleSpDescribeList), Row(4, &T::roleSpParamTypeList));
    traitSheet.RequireUnique(traits.roleSpNameList, 2);

    SheetReader params(Book(), "公式与参数", loadError_);
    params.ReadCells(table, At(2, 17, &R::levelAdMaxCount), At(2, 18, &R::starAdMaxCount),
                     At(2, 19, &R::fragCountByAd), At(2, 20, &R::enterUnlockZhangjie));
    if (!params.ok()) return false;
    return Kept(RoleManager::Instance()->InitData(std::move(table), std::move(traits)),
                "the role catalogue refused sheets \"角色\" and \"角色特性\"");
}

// Collects avatars from the piece sheet and frames from their own sheet, then passes both to
// HeadManager in one call. It reads the piece sheet itself, so it does not use what InitEquipData
// stored.
bool GameDataManager::InitHeadData() {
    // Avatars: each piece lists its avatar levels in row 46, parallel to rows 47 and 48;
    // a negative level marks no avatar.
    SheetReader pieces(Book(), "装备", loadError_);
    // Four parallel lists: position i in all of them describes one avatar, so they have to grow
    // together.
    NameList ids;
    List<int32_t> levels, lockTypes, tarCounts;
    // Identity is the pair of piece name and level, so two pieces may share a level but one piece
    // may not repeat it.
    std::set<std::pair<std::string, int32_t>> keys;
    for (size_t c = 1; pieces.More(c, pieces.Count()); ++c) {
        const std::string id = pieces.Text(1, c);
        const List<int32_t> pieceLevels = pieces.IntArr(46, c);
        // Asks for as many entries as row 46 has, negative levels included, so k fits all three
        // lists.
        const List<int32_t> pieceLocks = pieces.IntArrOf(47, c, pieceLevels.size());
        const List<int32_t> pieceCounts = pieces.IntArrOf(48, c, pieceLevels.size());
        for (size_t k = 0; k < pieceLevels.size() && pieces.ok(); ++k) {
            // Levels 1, -1 and 3 add two avatars; the lock and count beside -1 are dropped.
            // Skipping before the key test lets a piece hold several negative levels.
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
    // The number of frames comes from a cell of its own in row 6, not from Count().
    const int32_t frameCount = frames.Int(6, 1);
    for (size_t c = 1; frames.More(c, frameCount); ++c) {
        frameIds.push_back(frames.Text(7, c));
        frameTypes.push_back(frames.Int(8, c));
        frameRanks.push_back(frames.Text(9, c));
    }
    frames.RequireUnique(frameIds, 7);
    if (!frames.ok()) return false;
    return Kept(HeadManager::Instance()->InintData(ids, levels, lockTypes, gemCount, tarCounts,
                                                   frameIds, frameTypes, frameRanks),
                "the avatar records refused sheets \"装备\" and \"头像头像框\"");
}

}  // namespace game
