/*
 * Answers questions about equipment pieces by combining catalogue tables with the player's saved
 * levels, fragments and loadout. InitData and InitData2 move the tables in, and BuildLookups
 * derives the name and trait maps that the getters search, so this has to happen before Init. Many
 * tables are parallel lists: GetEquipIndex turns a name into an index, and that index picks the
 * same piece in each of them. Init then finds the screen objects and unlocks pieces by chapter
 * progress. In a nation battle the loadout and the levels come from elsewhere, so the same getters
 * give other results there.
 */
#include "progression/equip_manager.h"

#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "economy/shop_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Marks an unused position in the trait tables. Positions carry meaning (slot 4, for instance,
// decides whether a piece has second forms), so blanks stay in the lists and the readers skip
// them.
const char* const kEmptySlot = "无";
// Catalogue position of the piece that takes the extra gold factor in GetGoldRevive. It depends on
// the order of nameList.
constexpr int32_t kMoneyBagIndex = 6;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Keeps the order in which names were first seen, which a set would lose. The search is linear,
// which suits short lists.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (!Contains(list, name)) list.push_back(name);
}

// The second form (1 or 2) chosen for a piece in this battle; 0 when none.
int32_t ChosenForm(const std::string& equipName) {
    const auto& chosen = *BattleManager::Instance()->doubleEquipStateDic;
    auto it = chosen.find(equipName);
    return it == chosen.end() ? 0 : it->second;
}

// Levels 0 and 1 both read the first per-level entry.
int64_t LevelEntry(int32_t level) {
    return std::max(level, 1) - 1;
}

// The running sum of a common trait in the battle under way; 0 outside a battle.
// Existing(), not Instance(): a manager made here would outlive the scene and be
// handed to the next battle in place of its own.
float CommonBuff(const char* traitName) {
    const BattleExpManager* battle = BattleExpManager::Existing();
    return battle ? battle->GetCommonBuff(traitName) : 0.f;
}
// The pieces placed in the bag of the battle view, 0 while there is none.
int32_t PiecesInBag() {
    BattleManager* battle = BattleManager::Instance();
    if (!battle->curBattleTrans || !battle->equipBag) return 0;
    return static_cast<int32_t>(battle->equipBag->childCount());
}

}  // namespace

// Stops at the first duplicate name, before the trait lookups are touched, and InitData hands that
// false to its caller. Names have to be unique because levels, fragments and the loadout are all
// stored by name.
bool EquipManager::BuildLookups() {
    equipIndexDic.clear();
    for (size_t i = 0; i < nameList.size(); ++i)
        if (!equipIndexDic.insert(nameList[i], static_cast<int32_t>(i))) {
            engine::Log::Error("装备名称重复: " + nameList[i]);
            return false;
        }
    equipSpecificPostDic.clear();
    for (size_t p = 0; p < specificList.size(); ++p) {
        const NameList& slots = specificList[p];
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            const std::string& trait = slots[slot];
            // When several pieces share a trait, the first one in catalogue order that yields an
            // entry decides what follows it; later ones are skipped.
            if (trait == kEmptySlot || equipSpecificPostDic.contains(trait)) continue;
            const auto& posts =
                TableAt(TableAt(specificPostList, p, "specificPostList"), slot, "specificPostList");
            // A lone 0 means nothing follows. Leaving the trait out of the map makes
            // GetPostSpecific return nullopt instead of an empty list.
            if (posts.size() == 1 && posts[0] == 0) continue;
            NameList follow;
            // The numbers count from 1 within the same piece's slots: posts {6, 8} yield slots[5]
            // and slots[7].
            for (int32_t number : posts)
                follow.push_back(TableAt(slots, number - 1, "specificList"));
            equipSpecificPostDic.insert(trait, std::move(follow));
        }
    }
    // The base traits of the whole catalogue, owned or not, without repeats; CheckIsInitSp
    // searches this list.
    allInitSpList.clear();
    for (const NameList& traits : baseSpecificList)
        for (const std::string& trait : traits)
            if (trait != kEmptySlot) AddOnce(allInitSpList, trait);
    // Leads from the name of a second form back to its piece, which GetDoublePostSpList needs to
    // find the right row of slots.
    doubleSpEquipIndexDic.clear();
    for (size_t p = 0; p < doubleEquipNameList.size(); ++p)
        for (const std::string& form : doubleEquipNameList[p])
            if (form != kEmptySlot) doubleSpEquipIndexDic.insert(form, static_cast<int32_t>(p));
    return true;
}

void EquipManager::Init() {
    StartupTrace::Note(this, __func__);
    WarnUnknownSavedNames();
    // Gathers stages 1 to 4 into one table, so the picture for stage n is at [n - 1]. Stage 5 is
    // not in it, because its picture depends on the chosen form and has two lists of its own.
    equipSprite = {spriteListLv1, spriteListLv2, spriteListLv3, spriteListLv4};
    equipMergeSprite = {spriteMergeListLv1, spriteMergeListLv2, spriteMergeListLv3,
                        spriteMergeListLv4};
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    equipTab = CenterManager::Instance()->equipTab;
    engine::GameObject* tab = equipTab.get();
    // Without an equipment tab the lookups through this helper give null instead of calling Find
    // on a null object.
    auto under = [tab](const char* path) { return tab ? tab->Find(path) : nullptr; };
    spaceGrid = under("top/gridBg");
    spaceEquipGrid = under("top/grid");
    equipGrid = under("scroll/view/content/lockGrid");
    equipUnlockGrid = under("scroll/view/content/unlockGrid");
    changeGrid = under("top/change");
    maskBtn = under("maskBtn");
    equipInfoPop = main->FindOnCanvas("Pop/equipInfoPop");
    equipSkinPop = main->FindOnCanvas("Pop/equipSkinPop");
    equipResetPop = main->FindOnCanvas("Pop/equipResetPop");
    // Has to run before UpdateTip, which walks equipUnlockList and would otherwise miss pieces
    // that chapter progress has just opened.
    InitEquipUnlockState();
    InitEquipTab();
    UpdateTip();
}

// Catalogue getters.

std::string EquipManager::GetEquipName(int32_t equipIndex) const {
    return TableAt(nameList, equipIndex, "nameList");
}

// An unknown name is logged as an error and gives -1, so code that merely wants to test a name
// should call IsCatalogueName, which stays silent.
int32_t EquipManager::GetEquipIndex(const std::string& equipName) const {
    auto it = equipIndexDic.find(equipName);
    if (it != equipIndexDic.end()) return it->second;
    engine::Log::Error("没有这个装备: " + equipName);
    return -1;
}

bool EquipManager::IsCatalogueName(const std::string& equipName) const {
    return equipIndexDic.contains(equipName);
}

// Collects names from the unlock list, the levels, the fragments and the loadout, then warns once
// per name even if it occurs in several of them. The saved data is left as it is, which is why
// other methods here test IsCatalogueName before using a saved name.
void EquipManager::WarnUnknownSavedNames() const {
    NameList unknown;
    auto note = [&](const std::string& name) {
        if (!IsCatalogueName(name)) AddOnce(unknown, name);
    };
    for (const std::string& name : *equipUnlockList) note(name);
    for (const auto& entry : *equipLevelDic) note(entry.first);
    for (const auto& entry : *equipFragCountDic) note(entry.first);
    if (inSpaceEquipList)
        for (const std::string& name : *inSpaceEquipList) note(name);
    for (const std::string& name : unknown)
        engine::Log::Warning("存档中的装备不在装备表中，保留不用: " + name);
}

int32_t EquipManager::GetEquipRate(const std::string& equipName) const {
    return TableAt(rateList, GetEquipIndex(equipName), "rateList");
}

std::string EquipManager::GetEquipDescribe(const std::string& equipName) const {
    return TableAt(describeList, GetEquipIndex(equipName), "describeList");
}

std::string EquipManager::GetEquipType(int32_t equipIndex) const {
    return TableAt(typeList, equipIndex, "typeList");
}

const std::string& EquipManager::GetAimType(int32_t equipIndex) const {
    return TableAt(targetList, equipIndex, "targetList");
}

int32_t EquipManager::GetEquipElement(int32_t equipIndex, int32_t equipLevel) const {
    // The form is a choice made in battle and is looked up from stage 5 on. Form 1 reads entry 0
    // of the piece's second-form elements and form 2 reads entry 1.
    int32_t form = equipLevel >= 5 ? ChosenForm(GetEquipName(equipIndex)) : 0;
    // Below stage 5, or before a form is chosen, the piece keeps its own element.
    if (form != 1 && form != 2) return TableAt(elementList, equipIndex, "elementList");
    return TableAt(TableAt(doubleEquipElementList, equipIndex, "doubleEquipElementList"), form - 1,
                   "doubleEquipElementList");
}

// Slot 4 is the fork into the two second forms, so a piece has them exactly when that slot holds a
// trait.
bool EquipManager::CheckHasDoubleEquip(int32_t equipIndex) const {
    return TableAt(TableAt(specificList, equipIndex, "specificList"), 4, "specificList") !=
           kEmptySlot;
}

std::string EquipManager::GetDoubleSpName(int32_t equipIndex, int32_t doubleIndex) const {
    return TableAt(TableAt(doubleEquipNameList, equipIndex, "doubleEquipNameList"), doubleIndex - 1,
                   "doubleEquipNameList");
}

EquipManager::List<int32_t> EquipManager::GetDoubleElementList(int32_t equipIndex) const {
    return TableAt(doubleEquipElementList, equipIndex, "doubleEquipElementList");
}

// A doubleIndex other than 1 reads the second list, so callers should pass 1 or 2.
engine::GameObject* EquipManager::GetDoubleEquipPs(int32_t equipIndex, int32_t doubleIndex) const {
    const auto& templates = doubleIndex == 1 ? doubleEquipPs1 : doubleEquipPs2;
    return TableAt(templates, equipIndex, "doubleEquipPs").get();
}

// Unpacks four numbers per piece into three vectors, repeating the third number on all axes. A row
// {10, 20, 0.5, 90} becomes (10, 20, 0), (0.5, 0.5, 0.5) and (0, 0, 90).
std::array<engine::Vec3, 3> EquipManager::GetDoubleSelectImageParam(int32_t equipIndex) const {
    const auto& p = TableAt(doubleSelectImageParamList, equipIndex, "doubleSelectImageParamList");
    auto at = [&p](int k) { return TableAt(p, k, "doubleSelectImageParamList"); };
    return {engine::Vec3{at(0), at(1), 0}, engine::Vec3{at(2), at(2), at(2)},
            engine::Vec3{0, 0, at(3)}};
}

std::string EquipManager::GetElementSprite(int32_t elementIndex) const {
    return TableAt(elementSprite, elementIndex, "elementSprite");
}

// Stage 5 needs both a trait in slot 4 and a piece level that has opened that slot; otherwise
// merging ends at stage 4. If slot 4 unlocks at level 6, a level 5 piece gives 4 and a level 6
// piece gives 5.
int32_t EquipManager::GetMaxMergeLevel(int32_t equipIndex) const {
    bool forms = CheckHasDoubleEquip(equipIndex);
    return forms && GetEquipLevel(GetEquipName(equipIndex)) >=
                        TableAt(specificUnlockLevel, 4, "specificUnlockLevel")
               ? 5
               : 4;
}

// Pictures.

std::string EquipManager::GetEquipUISprite(const std::string& equipName, int32_t level,
                                           int32_t doubleIndex) const {
    int32_t i = GetEquipIndex(equipName);
    // A doubleIndex of 1 or 2 from the caller wins over the level. The form chosen in battle is
    // looked up just for level 5 with doubleIndex 0.
    if (level == 5 && doubleIndex == 0) doubleIndex = ChosenForm(equipName);
    if (doubleIndex == 1) return TableAt(spriteListLv5_1, i, "spriteListLv5_1");
    if (doubleIndex == 2) return TableAt(spriteListLv5_2, i, "spriteListLv5_2");
    return TableAt(TableAt(equipSprite, LevelEntry(level), "equipSprite"), i, "equipSprite");
}

// Picks the picture from the player's own level in two steps: the level indexes showByLevelList to
// get a stage, and the stage picks the list. If entry 7 of showByLevelList is 3, a level 7 piece
// reads equipSprite[2].
std::string EquipManager::GetEquipUISprite(const std::string& equipName) const {
    int32_t stage = TableAt(showByLevelList, GetEquipLevel(equipName), "showByLevelList");
    return TableAt(TableAt(equipSprite, LevelEntry(stage), "equipSprite"), GetEquipIndex(equipName),
                   "equipSprite");
}

std::string EquipManager::GetEquipUISpriteBlack(const std::string& equipName) const {
    return TableAt(spriteListLv0, GetEquipIndex(equipName), "spriteListLv0");
}

// The level argument acts as a form selector here: 0 gives the stage 4 picture, 1 and 2 give the
// two second forms, and other values give an empty string.
std::string EquipManager::GetHeadUISprite(const std::string& equipName, int32_t level) const {
    int32_t i = GetEquipIndex(equipName);
    if (level == 0) return TableAt(spriteListLv4, i, "spriteListLv4");
    if (level == 1) return TableAt(spriteListLv5_1, i, "spriteListLv5_1");
    if (level == 2) return TableAt(spriteListLv5_2, i, "spriteListLv5_2");
    return {};
}

// With doubleIndex 1 or 2 the level is ignored. Otherwise the level must be 1 to 4, since stage n
// is read at n - 1 and there is no clamping as in GetEquipUISprite.
std::string EquipManager::GetEquipSprite(int32_t equipIndex, int32_t level,
                                         int32_t doubleIndex) const {
    if (doubleIndex == 1) return TableAt(spriteMergeListLv5_1, equipIndex, "spriteMergeListLv5_1");
    if (doubleIndex == 2) return TableAt(spriteMergeListLv5_2, equipIndex, "spriteMergeListLv5_2");
    return TableAt(TableAt(equipMergeSprite, level - 1, "equipMergeSprite"), equipIndex,
                   "equipMergeSprite");
}

// Four catalogue positions have bullet pictures of their own; the other pieces fire their merge
// picture. The case numbers are positions in nameList, so reordering the catalogue means changing
// them too.
std::string EquipManager::GetEquipBulletSprite(int32_t equipIndex, int32_t level) const {
    bool formOne = ChosenForm(GetEquipName(equipIndex)) == 1;
    switch (equipIndex) {
        // Here and in case 12 the list holds stages 1 to 4 at entries 0 to 3, then form 1 at entry
        // 4 and the other form at entry 5.
        case 2:
            return TableAt(gongjianBulletSprite, level < 5 ? level - 1 : (formOne ? 4 : 5),
                           "gongjianBulletSprite");
        case 12:
            return TableAt(shizinuBulletSprite, level < 5 ? level - 1 : (formOne ? 4 : 5),
                           "shizinuBulletSprite");
        // Here and in case 13 the chosen form plays no part: stage 5 simply reads entry 4.
        case 7:
            return TableAt(hanbingBulletSprite, level - 1, "hanbingBulletSprite");
        case 13:
            return TableAt(huoqiuBulletSprite, level - 1, "huoqiuBulletSprite");
        default:
            if (level < 5)
                return TableAt(TableAt(equipMergeSprite, level - 1, "equipMergeSprite"), equipIndex,
                               "equipMergeSprite");
            return formOne ? TableAt(spriteMergeListLv5_1, equipIndex, "spriteMergeListLv5_1")
                           : TableAt(spriteMergeListLv5_2, equipIndex, "spriteMergeListLv5_2");
    }
}

// Battle numbers.

float EquipManager::LevelTimesStage(const List<List<float>>& base, const List<List<float>>& merge,
                                    int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel,
                                    const char* table) {
    // Multiplies a value that grows with the piece's level by a factor that grows with its merge
    // stage. Level 3 at stage 2 reads base[i][2] and merge[i][1], so 100 and 1.5 give 150. A level
    // of 0 is raised to the first entry, but a stage must be at least 1.
    return TableAt(TableAt(base, equipIndex, table), LevelEntry(equipLevel), table) *
           TableAt(TableAt(merge, equipIndex, table), mergeLevel - 1, table);
}

float EquipManager::GetAttack(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const {
    // "收纳大师" grows with the pieces in the bag at the moment of the call.
    float a = CommonBuff("锋利") + CommonBuff("收纳大师") * static_cast<float>(PiecesInBag());
    float b = LevelTimesStage(baseAtkList, mergeAtkList, equipLevel, equipIndex, mergeLevel,
                              "baseAtkList");
    // The trait bonuses are added together first, and the role bonus then multiplies the result.
    // With 锋利 at 0.2, 收纳大师 at 0.05 and 4 pieces in the bag, a is 0.4; a b of 100 and a role bonus
    // of 0.1 give 1.1 * 140 = 154.
    return (1 + RoleManager::Instance()->GetAtkValue()) * ((a + 1) * b);
}

// Built like GetAttack, with one trait and no term for the pieces in the bag. Outside a battle
// CommonBuff gives 0, so the role bonus is the sole addition to the table value.
float EquipManager::GetHp(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const {
    return (1 + RoleManager::Instance()->GetHpValue()) *
           ((CommonBuff("坚固") + 1) * LevelTimesStage(baseHpList, mergeHpList, equipLevel,
                                                       equipIndex, mergeLevel, "baseHpList"));
}

// Depends on the merge stage but not on the piece's level, so upgrading a piece leaves this value
// unchanged.
float EquipManager::GetCd(int32_t equipIndex, int32_t mergeLevel) const {
    return TableAt(baseCdList, equipIndex, "baseCdList") *
           TableAt(TableAt(mergeCdList, equipIndex, "mergeCdList"), mergeLevel - 1, "mergeCdList");
}

float EquipManager::GetCrit(int32_t equipIndex) const {
    return TableAt(baseCritList, equipIndex, "baseCritList");
}

float EquipManager::GetCritDmg(int32_t equipIndex) const {
    return TableAt(baseCritDmgList, equipIndex, "baseCritDmgList");
}

float EquipManager::GetRandom(int32_t equipIndex) const {
    return TableAt(baseAtkRandomList, equipIndex, "baseAtkRandomList");
}

// Returns the table value as it stands, whereas GetFlySpeed and GetDistance divide theirs by
// distanceWorldRate. Convert before comparing it with either of them.
float EquipManager::GetFlyDistance(int32_t equipIndex) const {
    return TableAt(baseFlyDistanceList, equipIndex, "baseFlyDistanceList");
}

float EquipManager::GetFlySpeed(int32_t equipIndex) const {
    return TableAt(baseShootSpeedList, equipIndex, "baseShootSpeedList") /
           BattleManager::distanceWorldRate;
}

float EquipManager::GetDistance(int32_t equipIndex) const {
    return TableAt(baseDistanceList, equipIndex, "baseDistanceList") /
           BattleManager::distanceWorldRate;
}

// Neither common traits nor the role bonus enter this value or the three recovery getters after
// it; they are the plain product of level entry and stage factor.
float EquipManager::GetHpReviveConst(int32_t equipLevel, int32_t equipIndex,
                                     int32_t mergeLevel) const {
    return LevelTimesStage(baseHpReviveConstList, mergeHpReviveConstList, equipLevel, equipIndex,
                           mergeLevel, "baseHpReviveConstList");
}

float EquipManager::GetHpRevivePercent(int32_t equipLevel, int32_t equipIndex,
                                       int32_t mergeLevel) const {
    return LevelTimesStage(baseHpRevivePercentList, mergeHpRevivePercentList, equipLevel,
                           equipIndex, mergeLevel, "baseHpRevivePercentList");
}

float EquipManager::GetShieldReviveConst(int32_t equipLevel, int32_t equipIndex,
                                         int32_t mergeLevel) const {
    return LevelTimesStage(baseShieldReviveConstList, mergeShieldReviveConstList, equipLevel,
                           equipIndex, mergeLevel, "baseShieldReviveConstList");
}

float EquipManager::GetShieldRevivePercent(int32_t equipLevel, int32_t equipIndex,
                                           int32_t mergeLevel) const {
    return LevelTimesStage(baseShieldRevivePercentList, mergeShieldRevivePercentList, equipLevel,
                           equipIndex, mergeLevel, "baseShieldRevivePercentList");
}

float EquipManager::GetGoldRevive(int32_t equipIndex, int32_t mergeLevel) const {
    // Only the piece at kMoneyBagIndex takes the dungeon bonus; for the others the factor is 1.
    // With a base of 10, a stage factor of 2 and a bonus of 0.2, that piece gives 24 instead of
    // 20.
    float f = equipIndex == kMoneyBagIndex
                  ? 1 + DungeonManager::Instance()->GetUpBuffCitiaoValue(14)
                  : 1.f;
    return TableAt(baseGoldList, equipIndex, "baseGoldList") *
           TableAt(TableAt(mergeGoldList, equipIndex, "mergeGoldList"), mergeLevel - 1,
                   "mergeGoldList") *
           f;
}

// Trait lists.

bool EquipManager::SlotOpen(int32_t slot, int32_t level) const {
    // A slot beyond the end of specificUnlockLevel counts as closed. A slot opens at exactly the
    // listed level, not one level later.
    return InTable(specificUnlockLevel.size(), slot) &&
           level >= specificUnlockLevel[static_cast<size_t>(slot)];
}

// Returns a reference to the live list, so do not hold it across a change of the loadout. The
// empty list is static because a reference to a local one would dangle.
const EquipManager::NameList& EquipManager::BattleEquipList() const {
    if (BattleManager::Instance()->inNationBattle)
        return *NationMatchManager::Instance()->curNationEquipList;
    static const NameList kNone;
    return inSpaceEquipList ? *inSpaceEquipList : kNone;
}

std::optional<EquipManager::NameList> EquipManager::GetPostSpecific(
    const std::string& specificName) const {
    // No value means that the trait either has nothing following it or is not in the catalogue;
    // the two cases are not told apart.
    auto it = equipSpecificPostDic.find(specificName);
    if (it == equipSpecificPostDic.end()) return std::nullopt;
    return it->second;
}

// Looks at pieces with a level above 0 whether or not they are in the loadout. Base traits need no
// more than that, while slot traits also need their slot to be open at the piece's level.
EquipManager::NameList EquipManager::GetCouldGetEquipSpecific() const {
    NameList out;
    for (size_t p = 0; p < nameList.size(); ++p) {
        int32_t level = GetEquipLevel(nameList[p]);
        if (level <= 0) continue;
        for (const std::string& trait : TableAt(baseSpecificList, p, "baseSpecificList"))
            if (trait != kEmptySlot) AddOnce(out, trait);
        const NameList& slots = TableAt(specificList, p, "specificList");
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (slots[slot] != kEmptySlot && SlotOpen(static_cast<int32_t>(slot), level))
                AddOnce(out, slots[slot]);
    }
    return out;
}

// Considers the pieces taken into battle and splits their slots: entry 0 gets the open traits of
// slots 0 to 3, entry 1 gets the slots from 5 on. Slot 4, the fork itself, goes into neither list.
std::array<EquipManager::NameList, 2> EquipManager::GetCouldGetEquipSpecificForGoldBattle() const {
    std::array<NameList, 2> out;
    const NameList& pieces = BattleEquipList();
    for (size_t p = 0; p < nameList.size(); ++p) {
        int32_t level = GetEquipLevel(nameList[p]);
        if (!Contains(pieces, nameList[p]) || level <= 0) continue;
        const NameList& slots = TableAt(specificList, p, "specificList");
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            if (slot < 4) {
                if (slots[slot] != kEmptySlot && SlotOpen(static_cast<int32_t>(slot), level))
                    AddOnce(out[0], slots[slot]);
            } else if (slot > 4) {
                AddOnce(out[1], slots[slot]);  // "无" included, whatever the level
            }
        }
    }
    return out;
}

EquipManager::NameList EquipManager::GetInitEquipSpecific() const {
    NameList out;
    const NameList& pieces = BattleEquipList();
    bool nation = BattleManager::Instance()->inNationBattle;
    auto counts = [&](const std::string& name) {
        // A nation battle brings its own list of pieces, so the player's unlock list is not
        // consulted there.
        return (nation || IsUnlocked(name)) && Contains(pieces, name);
    };
    for (size_t p = 0; p < nameList.size(); ++p) {
        if (GetEquipLevel(nameList[p]) <= 0 || !counts(nameList[p])) continue;
        for (const std::string& trait : TableAt(baseSpecificList, p, "baseSpecificList"))
            if (trait != kEmptySlot) AddOnce(out, trait);
    }
    // A second pass rather than one combined loop, so that the base traits of the whole loadout
    // come before the slot traits in the result.
    for (size_t p = 0; p < nameList.size(); ++p) {
        if (!counts(nameList[p])) continue;
        int32_t level = GetEquipLevel(nameList[p]);
        const NameList& slots = TableAt(specificList, p, "specificList");
        const auto& starting = TableAt(specificIsInitSpList, p, "specificIsInitSpList");
        // Of the open slots, those flagged in specificIsInitSpList are taken; the rest are open
        // but not held from the start.
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (slots[slot] != kEmptySlot && SlotOpen(static_cast<int32_t>(slot), level) &&
                TableAt(starting, slot, "specificIsInitSpList"))
                AddOnce(out, slots[slot]);
    }
    return out;
}

bool EquipManager::CheckIsInitSp(const std::string& spName) const {
    return Contains(allInitSpList, spName);
}

// Gives the two traits that follow one second form of a piece. An index other than 1 or 2 gives an
// empty list, and so does a name that is not a second form, which is also logged.
EquipManager::NameList EquipManager::GetDoublePostSpList(const std::string& spName,
                                                         int32_t doubleIndex) const {
    if (doubleIndex != 1 && doubleIndex != 2) return {};
    auto it = doubleSpEquipIndexDic.find(spName);
    if (it == doubleSpEquipIndexDic.end()) {
        engine::Log::Error("不是双形态特性: " + spName);
        return {};
    }
    const NameList& slots = TableAt(specificList, it->second, "specificList");
    // The follow-up traits of the two forms alternate after slot 4: form 1 has slots 5 and 7, form
    // 2 has slots 6 and 8.
    int64_t first = doubleIndex == 1 ? 5 : 6;
    return {TableAt(slots, first, "specificList"), TableAt(slots, first + 2, "specificList")};
}

// Reads the same positions as GetDoublePostSpList, so the levels here pair up in order with the
// names returned there. Change the two together.
EquipManager::List<int32_t> EquipManager::GetDoublePostSpUnlockLevel(int32_t doubleIndex) const {
    if (doubleIndex != 1 && doubleIndex != 2) return {};
    int64_t first = doubleIndex == 1 ? 5 : 6;
    return {TableAt(specificUnlockLevel, first, "specificUnlockLevel"),
            TableAt(specificUnlockLevel, first + 2, "specificUnlockLevel")};
}

namespace {

// Calls write(trait index, piece, entry) for every name of lists[piece] but "无", piece
// by piece; a name the trait catalogue lacks is passed over (its lookup logs it).
template <class Write>
void ForEachTrait(const std::vector<std::vector<std::string>>& lists, Write write) {
    const SpecificManager* traits = SpecificManager::Instance();
    for (size_t p = 0; p < lists.size(); ++p)
        for (size_t k = 0; k < lists[p].size(); ++k) {
            if (lists[p][k] == kEmptySlot) continue;
            int32_t index = traits->GetSpecificIndex(lists[p][k]);
            // The index is used to write into lists sized by equipSpNameList, so a failed lookup
            // must not reach write.
            if (InTable(traits->equipSpNameList.size(), index))
                write(static_cast<size_t>(index), p, k);
        }
}

}  // namespace

EquipManager::List<int32_t> EquipManager::GetEquipSpRateList() const {
    // One entry per trait in the trait catalogue's own order, not per piece. Traits that no piece
    // carries keep the rate 0.
    List<int32_t> rates(SpecificManager::Instance()->equipSpNameList.size(), 0);
    auto rate = [this](size_t p, int64_t slot) {
        return TableAt(TableAt(specificRateList, p, "specificRateList"), slot, "specificRateList");
    };
    // All slots first, then the second forms, which take the rate of slot 4.
    ForEachTrait(specificList, [&](size_t i, size_t p, size_t slot) {
        rates[i] = rate(p, static_cast<int64_t>(slot));
    });
    ForEachTrait(doubleEquipNameList, [&](size_t i, size_t p, size_t) { rates[i] = rate(p, 4); });
    return rates;
}

EquipManager::List<EquipManager::List<float>> EquipManager::GetEquipSpParamList() const {
    // Indexed by trait like GetEquipSpRateList. A trait found in none of the three passes keeps an
    // empty parameter list, so test the size before reading from it.
    List<List<float>> params(SpecificManager::Instance()->equipSpNameList.size());
    auto from = [&params](const List<List<List<float>>>& groups, const char* table) {
        // The returned function holds params and groups by reference. That works because it is
        // used up inside this call, while both still exist; do not store it for later.
        return [&params, &groups, table](size_t i, size_t p, size_t k) {
            params[i] = TableAt(TableAt(groups, p, table), k, table);
        };
    };
    // Later passes win: base traits over slots, second forms over both.
    ForEachTrait(specificList, from(specificParamList, "specificParamList"));
    ForEachTrait(baseSpecificList, from(baseSpecificParamList, "baseSpecificParamList"));
    ForEachTrait(doubleEquipNameList, from(doubleEquipParamList, "doubleEquipParamList"));
    return params;
}

// Leads from a trait name to the piece that carries it, for slot traits and second forms. Base
// traits are not entered, so a lookup of one that appears in neither table finds nothing.
engine::OrderedMap<std::string, std::string> EquipManager::GetEquipNameSpecificDic() const {
    engine::OrderedMap<std::string, std::string> owners;
    for (size_t p = 0; p < nameList.size(); ++p) {
        for (const std::string& trait : TableAt(specificList, p, "specificList"))
            if (trait != kEmptySlot) owners.insert(trait, nameList[p]);
        for (const std::string& form : TableAt(doubleEquipNameList, p, "doubleEquipNameList"))
            if (form != kEmptySlot) owners.insert(form, nameList[p]);
    }
    return owners;
}

// Collection.

bool EquipManager::IsUnlocked(const std::string& equipName) const {
    return Contains(*equipUnlockList, equipName);
}

bool EquipManager::IsShown(int32_t equipIndex) const {
    return TableAt(enableShowList, equipIndex, "enableShowList");
}

int32_t EquipManager::GetEquipLevel(const std::string& equipName) const {
    if (BattleManager::Instance()->inNationBattle)
        return static_cast<int32_t>(TableAt(baseHpList, 0, "baseHpList").size());
    auto it = equipLevelDic->find(equipName);
    // The cap is applied on reading and the stored number stays as it is, so a saved 12 with a
    // maximum of 10 reads as 10.
    if (it != equipLevelDic->end()) return std::min(it->second, equipMaxLevel);
    // A piece hidden from the collection fights at level 1 without being owned.
    auto index = equipIndexDic.find(equipName);
    return index != equipIndexDic.end() && !IsShown(index->second) ? 1 : 0;
}

void EquipManager::SetEquipLevel(const std::string& equipName, int32_t level) {
    (*equipLevelDic)[equipName] = level;
}

// Raises the level and nothing else: the gold and fragments have to be taken by the caller, for
// example through UseEquipFrag.
void EquipManager::UpgradeEquip(const std::string& equipName) {
    AddToCount((*equipLevelDic)[equipName], 1);  // a missing entry starts at 0: it becomes 1
}

// The row is the current level, so row 0 holds the price of going from 0 to 1. Rates count from 1,
// hence the shift by one.
int32_t EquipManager::GetUpgradePrice(int32_t level, int32_t rate) const {
    return TableAt(TableAt(upgradeCostGoldList, level, "upgradeCostGoldList"), rate - 1,
                   "upgradeCostGoldList");
}

int32_t EquipManager::GetUNeedFragCount(int32_t level, int32_t rate) const {
    return TableAt(TableAt(upgradeCostFragList, level, "upgradeCostFragList"), rate - 1,
                   "upgradeCostFragList");
}

// Adds up the upgrade prices below the current level: a level 3 piece sums rows 0, 1 and 2. The
// sum runs in 64 bits and is clamped at the end, so a long price table cannot overflow it.
int32_t EquipManager::GetXiaohaoGoldCount(const std::string& equipName) const {
    int32_t rate = GetEquipRate(equipName);
    int64_t total = 0;
    for (int32_t k = 0; k < GetEquipLevel(equipName); ++k) total += GetUpgradePrice(k, rate);
    return ClampedCount<int32_t>(total);
}

// The fragment counterpart of GetXiaohaoGoldCount; GetMinFragEquip uses it to count fragments
// already spent on levels.
int32_t EquipManager::GetXiaohaoFragCount(const std::string& equipName) const {
    int32_t rate = GetEquipRate(equipName);
    int64_t total = 0;
    for (int32_t k = 0; k < GetEquipLevel(equipName); ++k) total += GetUNeedFragCount(k, rate);
    return ClampedCount<int32_t>(total);
}

void EquipManager::InitEquipUnlockState() {
    ZhangjieManager* chapters = ZhangjieManager::Instance();
    int32_t current = chapters->curZhangjieLevel;
    bool allPassed = chapters->CheckIsPassAllZhangjie();
    for (size_t p = 0; p < nameList.size(); ++p) {
        int32_t u = TableAt(unlockParamList, p, "unlockParamList");
        // A parameter of 0 is open from the start and a negative one does not qualify here. With u
        // = 3 the piece opens once the current chapter is 4. The last clause serves the final
        // chapter, which has no later one to move on to: there u == current is enough once all
        // chapters are passed.
        bool qualifies = u == 0 || (u > 0 && u < current) || (u > 0 && allPassed && u == current);
        // Pieces already owned are skipped, since going on would add the name twice and reset its
        // level to 1. This makes the method repeatable.
        if (qualifies && !IsUnlocked(nameList[p])) {
            equipUnlockList->push_back(nameList[p]);
            SetEquipLevel(nameList[p], 1);
        }
    }
}

// Matches the chapter exactly, unlike InitEquipUnlockState, which also accepts earlier ones. The
// result is empty when no piece belongs to that chapter.
EquipManager::NameList EquipManager::GetUnlockEquipName(int32_t zhangjie) const {
    NameList out;
    for (size_t p = 0; p < nameList.size(); ++p)
        if (TableAt(unlockParamList, p, "unlockParamList") == zhangjie) out.push_back(nameList[p]);
    return out;
}

int32_t EquipManager::GetEquipFragCount(const std::string& equipName) const {
    auto it = equipFragCountDic->find(equipName);
    return it == equipFragCountDic->end() ? 0 : it->second;
}

// Adds fragments to the stock, despite a name that reads like a getter; GetEquipFragCount is the
// one that reads. A piece without an entry gets one here.
void EquipManager::GetEquipFrag(const std::string& equipName, int32_t count) {
    AddToCount((*equipFragCountDic)[equipName], count);
}

bool EquipManager::UseEquipFrag(const std::string& equipName, int32_t count) {
    auto it = equipFragCountDic->find(equipName);
    // All or nothing: with 5 held, a request for 6 returns false and takes none. A negative count
    // is refused because subtracting it would add fragments.
    if (it == equipFragCountDic->end() || count < 0 || it->second < count) return false;
    AddToCount(it->second, -int64_t{count});
    return true;
}

EquipManager::CountMap EquipManager::GetRandomEquipFrag(int32_t rate, int32_t count) {
    CountMap granted;
    for (int32_t k = 0; k < count; ++k) {
        std::string name = GetEquipNameByRandom(rate);
        // Granted before the next draw, so the piece with the fewest fragments, which
        // GetEquipNameByRandom weights differently, can change within one batch.
        GetEquipFrag(name, 1);
        // The result is keyed by the name plus a suffix, while the stock uses the plain name.
        // Strip the suffix before using a key with the other methods.
        granted[name + "[碎片]"] += 1;
    }
    UpdateTip();
    return granted;
}

std::string EquipManager::GetEquipNameByRandom(int32_t equipRate) const {
    NameList candidates;
    for (size_t i = 0; i < nameList.size(); ++i)
        if (IsUnlocked(nameList[i]) && TableAt(rateList, i, "rateList") == equipRate &&
            IsShown(static_cast<int32_t>(i)))
            candidates.push_back(nameList[i]);
    // With no candidate the first catalogue name is returned whatever its rate, so a caller gets a
    // name even when the request cannot be met.
    if (candidates.empty()) return TableAt(nameList, 0, "nameList");
    std::string least = GetMinFragEquip(equipRate);
    float extra = ShopManager::Instance()->minFragExtraWeight;
    std::vector<float> weights;
    // With three candidates, the second one least supplied and an extra weight of 1.5, the weights
    // are 100, 150 and 100. If the least supplied piece is not a candidate, for instance because
    // it is still locked, the weights are equal.
    for (const std::string& name : candidates) weights.push_back(name == least ? 100 * extra : 100);
    return candidates[static_cast<size_t>(ShopManager::Instance()->GetWeightIndex(weights))];
}

// The flag selects one side: true lists owned pieces of the rate, false lists those not yet owned.
// Hidden pieces appear in neither.
EquipManager::NameList EquipManager::GetAllEquipName(int32_t equipRate, bool isUnlock) const {
    NameList names;
    for (size_t i = 0; i < nameList.size(); ++i)
        if (TableAt(rateList, i, "rateList") == equipRate && IsShown(static_cast<int32_t>(i)) &&
            IsUnlocked(nameList[i]) == isUnlock)
            names.push_back(nameList[i]);
    return names;
}

// Compares pieces by the fragments collected so far, not just those in stock, and among names that
// have an entry in equipFragCountDic. Without a match the first catalogue name is returned.
std::string EquipManager::GetMinFragEquip(int32_t equipRate) const {
    std::string best = TableAt(nameList, 0, "nameList");
    int32_t bestScore = -1;
    for (const auto& [name, held] : *equipFragCountDic) {
        if (!IsCatalogueName(name)) continue;
        int32_t i = GetEquipIndex(name);
        if (TableAt(rateList, i, "rateList") != equipRate || !IsShown(i)) continue;
        // Fragments spent on levels plus those held: a piece whose levels cost 5 and 10 with 3
        // left scores 18. Counting just the stock would make a freshly upgraded piece look poor.
        int32_t score = ClampedCount<int32_t>(int64_t{GetXiaohaoFragCount(name)} + held);
        // The -1 stands for no candidate yet. On a tie the earlier entry stays, because the
        // comparison is strict.
        if (bestScore == -1 || score < bestScore) {
            best = name;
            bestScore = score;
        }
    }
    return best;
}

// Loadout.

void EquipManager::InitSpaceList() {
    // Fills a loadout that was never set, with up to six known pieces in unlock order. A loadout
    // the player has emptied is set, so it stays empty.
    if (inSpaceEquipList.isNone()) {
        NameList first;
        for (const std::string& name : *equipUnlockList) {
            if (first.size() >= 6) break;
            if (IsCatalogueName(name)) first.push_back(name);
        }
        inSpaceEquipList.Reset(std::move(first));
    }
    // Applies to saved loadouts as well: names beyond the eighth are dropped from the end.
    if (inSpaceEquipList->size() > 8) inSpaceEquipList->resize(8);
}

// A slot opens once the current chapter is past its listed one. With {0, 0, 2, 5} and current
// chapter 3, three slots are open.
int32_t EquipManager::GetSpaceCount() const {
    int32_t current = ZhangjieManager::Instance()->curZhangjieLevel;
    return static_cast<int32_t>(std::count_if(spaceUnlockLevelList.begin(),
                                              spaceUnlockLevelList.end(),
                                              [current](int32_t u) { return u < current; }));
}

bool EquipManager::CheckInUseEquipIsFull() const {
    size_t held = inSpaceEquipList ? inSpaceEquipList->size() : 0;
    // Holding more pieces than there are open slots also counts as full, and an unset loadout
    // counts as 0 pieces.
    return static_cast<int64_t>(held) >= GetSpaceCount();
}

bool EquipManager::GetUnlockSpace(int32_t zhangjie) const {
    // Chapter 0 is answered with false even if the table lists it, so slots with that entry are
    // not reported as a gain.
    if (zhangjie == 0) return false;
    return std::find(spaceUnlockLevelList.begin(), spaceUnlockLevelList.end(), zhangjie) !=
           spaceUnlockLevelList.end();
}

// The list passed in is not used; the pieces come from BattleEquipList.
int32_t EquipManager::GetEquipIndexByWeight(const NameList& /*usingEquipList*/, bool isAtk) const {
    const NameList& pieces = BattleEquipList();
    std::vector<float> weights;
    for (size_t i = 0; i < nameList.size(); ++i) {
        bool eligible = GetEquipLevel(nameList[i]) > 0 && IsShown(static_cast<int32_t>(i)) &&
                        Contains(pieces, nameList[i]);
        // For an attack pick, the first entry of the piece's attack row must be above 0, which
        // leaves out pieces without attack.
        if (eligible && isAtk)
            eligible = TableAt(TableAt(baseAtkList, i, "baseAtkList"), 0, "baseAtkList") > 0;
        // Ineligible pieces get weight 0 instead of being left out, so positions in weights match
        // nameList and the drawn index is a catalogue index.
        weights.push_back(eligible ? TableAt(weightList, i, "weightList") : 0.f);
    }
    if (weights.empty()) return 0;
    return ShopManager::Instance()->GetWeightIndex(weights);
}

// Screens.

void EquipManager::UpdateTip() {
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (!bar) return;
    bool full = CheckInUseEquipIsFull();
    bool upgradable = false;
    for (const std::string& name : *equipUnlockList) {
        if (!IsCatalogueName(name)) continue;
        int32_t level = std::min(GetEquipLevel(name), equipMaxLevel);
        // The level test comes first because the cost row is read at the current level, and a
        // piece at the maximum has no next step to pay for.
        if (level < equipMaxLevel &&
            GetEquipFragCount(name) >= GetUNeedFragCount(level, GetEquipRate(name)))
            upgradable = true;
    }
    // The two dots exclude each other: one asks the player to fill a free slot, and the upgrade
    // dot waits until the loadout is full.
    if (engine::GameObject* dot = bar->Find("equip/image/tipSp")) dot->SetActive(!full);
    if (engine::GameObject* dot = bar->Find("equip/image/tip")) dot->SetActive(full && upgradable);
}

void EquipManager::Describe(engine::TypeBuilder<EquipManager>& b) {
    // Ties field names to members so that the engine can reach them by name. Init builds
    // equipSprite and equipMergeSprite from these lists, so they must be filled before it runs.
    b.Field("spriteListLv0", &EquipManager::spriteListLv0)
        .Field("spriteListLv1", &EquipManager::spriteListLv1)
        .Field("spriteListLv2", &EquipManager::spriteListLv2)
        .Field("spriteListLv3", &EquipManager::spriteListLv3)
        .Field("spriteListLv4", &EquipManager::spriteListLv4)
        .Field("spriteListLv5_1", &EquipManager::spriteListLv5_1)
        .Field("spriteListLv5_2", &EquipManager::spriteListLv5_2)
        .Field("spriteMergeListLv1", &EquipManager::spriteMergeListLv1)
        .Field("spriteMergeListLv2", &EquipManager::spriteMergeListLv2)
        .Field("spriteMergeListLv3", &EquipManager::spriteMergeListLv3)
        .Field("spriteMergeListLv4", &EquipManager::spriteMergeListLv4)
        .Field("spriteMergeListLv5_1", &EquipManager::spriteMergeListLv5_1)
        .Field("spriteMergeListLv5_2", &EquipManager::spriteMergeListLv5_2)
        .Field("elementSprite", &EquipManager::elementSprite)
        .Field("gongjianBulletSprite", &EquipManager::gongjianBulletSprite)
        .Field("hanbingBulletSprite", &EquipManager::hanbingBulletSprite)
        .Field("hanbingBulletSmallSprite", &EquipManager::hanbingBulletSmallSprite)
        .Field("shizinuBulletSprite", &EquipManager::shizinuBulletSprite)
        .Field("huoqiuBulletSprite", &EquipManager::huoqiuBulletSprite)
        .Field("doubleEquipPs1", &EquipManager::doubleEquipPs1)
        .Field("doubleEquipPs2", &EquipManager::doubleEquipPs2)
        .Field("equipCardCell", &EquipManager::equipCardCell)
        .Field("cardRateBgSprite", &EquipManager::cardRateBgSprite)
        .Field("cardRateBgBlackSprite", &EquipManager::cardRateBgBlackSprite)
        .Field("shapeSprite", &EquipManager::shapeSprite)
        .Field("blackShapeSprite", &EquipManager::blackShapeSprite)
        .Field("specificBlackSprite", &EquipManager::specificBlackSprite)
        .Field("upgradePs", &EquipManager::upgradePs);
}

bool EquipManager::InitData(EquipTable table) {
    // Assigns the EquipTable base part alone, leaving the saved progress and screen members in
    // place. The lookups depend on these tables, so they are rebuilt right after, and false
    // reports a duplicate name.
    static_cast<EquipTable&>(*this) = std::move(table);
    return BuildLookups();
}

void EquipManager::InitData2(EquipUpgradeTable table) {
    // Replaces just the upgrade part of the object and rebuilds no lookups, so it has no failure
    // to report.
    static_cast<EquipUpgradeTable&>(*this) = std::move(table);
}

}  // namespace game
