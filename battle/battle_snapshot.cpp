// The snapshot of a battle in progress: what a save writes of it (the live battle, the
// battle the record holds while it waits, or no battle), and the snapshot steps.
#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/bag_move.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "battle/battle_record_strings.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/save_local_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

using engine::GameObject;
// The default-made handle already holds an empty list, so the getters below can push into it at
// once; List::None() is the separate state of no list.
template <class T>
using List = engine::Shared<std::vector<T>>;
using BuffMap = engine::OrderedMap<std::string, float>;

// The board slot under a piece's cell, or -1 when the cell lies on none.
int32_t SlotUnder(const EquipCube* cell) {
    // A cell may lie on no bag cell, and a bag cell on no board slot, so each link is tested
    // before it is followed. Either gap gives -1, which PiecesIn reads as no slot.
    const BagCube* bagCell = cell ? cell->curBagCube.get() : nullptr;
    const BagCubeKong* slot = bagCell ? bagCell->bagCubeKong.get() : nullptr;
    return slot ? slot->bagIndex : -1;
}

// Each piece in the bag as its piece string, in child order.
std::vector<std::string> PiecesIn(GameObject* bag) {
    // Children without an Equip or without a "cube" node are skipped, so a position in the result
    // need not be the child's position in the bag.
    std::vector<std::string> out;
    if (!bag) return out;
    for (GameObject* child : bag->children()) {
        auto* equip = child->GetComponent<Equip>();
        GameObject* cube = equip ? child->Find("cube") : nullptr;
        if (!cube) continue;
        records::PieceRecord piece{equip->equipIndex, equip->equipLevel, {}};
        for (GameObject* cell : cube->children()) {
            const int32_t slot = SlotUnder(cell->GetComponent<EquipCube>());
            // Only cells lying on the board add a slot. A piece of three cells with one off the
            // board is written with two slots, and FreeCellsFor would refuse such a piece, since
            // it wants one slot for each cell of the template.
            if (slot >= 0) piece.slots.push_back(slot);
        }
        out.push_back(records::WritePiece(piece));
    }
    return out;
}

// The goods of a holder of pieces, in child order.
void AppendGoods(GameObject* holder, std::vector<std::string>& out) {
    // A missing holder adds nothing, so callers may pass an optional node without a test of their
    // own. The goods go to the end of the list, and the order of the calls is therefore the order
    // in the save.
    if (!holder) return;
    for (GameObject* child : holder->children()) {
        if (auto* equip = child->GetComponent<Equip>())
            out.push_back(records::WriteGood({false, equip->equipIndex, equip->equipLevel}));
        else if (auto* bag = child->GetComponent<BagMove>())
            out.push_back(records::WriteGood({true, bag->bagIndex, 0}));
    }
}

}  // namespace

// Keeps the record's battle together with the flag telling whether it is a battle that waits.
// Nothing is checked or rebuilt here; the getters hand these values back until the live battle
// takes over, so a save made in between does not lose the waiting battle.
void BattleManager::InitBattleData(const BattleSnapshot& saved, bool savedInBattle) {
    snapshot = saved;
    holdsSavedBattle_ = savedInBattle;
}

// Gathers the snapshot through the getters, each of which chooses its own source. The call is not
// free of effects although it is const: with a live battle, GetBattleBagData also refills the
// match manager's bagBuffDic. The wave number is not part of the snapshot and has its own getter,
// GetBattleWaveCount.
BattleSnapshot BattleManager::GetBattleSnapshot() const {
    BattleSnapshot s;
    s.saveData_bag = GetBattleBagData();
    s.saveData_goldCount = GetBattleGoldCount();
    s.saveData_equip = GetBattleEquipData();
    s.saveData_Level = GetBattleLevel();
    s.saveData_exp = GetBattleExp();
    s.saveData_spRefreshCount = GetBattleSpRefresh();
    s.saveData_spGetAllCount = GetBattleSpGetAll();
    s.saveData_curHp = GetBattleHp();
    s.saveData_fuhuo = GetBattleFuhuo();
    s.saveData_commonBuffDic = GetBattleCommonBuffDic();
    s.saveData_spWeightPool = GetBattleSpWeightPool();
    s.saveData_spSelect = GetBattleSpSelect();
    s.saveData_blessResult = GetBattleBlessResult();
    s.saveData_shopResult = GetBattleShopResult();
    engine::Vec3 bagPos = GetBattleBagGridPos();
    s.saveData_bagPosX = bagPos.x;
    s.saveData_bagPosY = bagPos.y;
    s.saveData_dcJifen = GetDcJifen();
    return s;
}

// True when the wave counter has moved on but the wave values have not been taken again. With
// waveEquipWaveCount 3 and waveCount 4 outside the ready phase, a save still writes wave 3 with
// the gold of that moment, so wave and gold belong together. Past the last wave there is no next
// one to wait for, and the window stays shut.
bool BattleManager::InWaveEndWindow() const {
    const EnemyManager* waves = EnemyManager::Instance();
    return LiveBattle() && !CheckInReady() && waves->waveCount != waveEquipWaveCount &&
           waves->waveCount <= waves->GetMaxWave();
}

// Takes pieces, gold and wave number as one set. They must change together: setting
// waveEquipWaveCount to the current wave closes the window of InWaveEndWindow, after which
// GetBattleGoldCount reads the running gold again.
void BattleManager::SetWaveEquipData() {
    waveEquipData = PiecesIn(equipBag.get());
    BattleEquipShop* shop = BattleEquipShop::Instance();
    shop->waveGoldCount = shop->goldCount;
    waveEquipWaveCount = EnemyManager::Instance()->waveCount;
}

// Brings the wave values up to date and then writes the record. The order matters: the getters
// read wave values such as waveHealth, waveLevel and waveEquipData, so SaveAsJSON has to come last
// or the record would get those of an earlier moment. The hero and the experience manager are
// passed over when they do not exist.
void BattleManager::SaveBattleData() {
    if (Player* hero = Player::Existing()) hero->EnterToReady();
    if (BattleExpManager* exp = BattleExpManager::Existing()) exp->EnterToReady();
    BattleEquipShop* shop = BattleEquipShop::Instance();
    shop->waveGoldCount = shop->goldCount;
    SetWaveEquipData();
    DungeonManager::Instance()->EnterToReady();
    SaveLocalManager::Instance()->SaveAsJSON();
}

// Each getter: the live battle's value (new lists: the record's lists are never
// cleared or refilled in place); before any battle of this run, the value of the
// battle the record holds while it waits; else the value of no battle.

int32_t BattleManager::GetBattleWaveCount() const {
    // Goes with the gold: inside the window both come from the last SetWaveEquipData, outside it
    // both are the running values. Unlike the other getters, it does not look at the waiting
    // battle.
    return InWaveEndWindow() ? waveEquipWaveCount : EnemyManager::Instance()->waveCount;
}

// The waiting battle is asked first, because before a battle has run the shop has no gold that
// belongs to it.
float BattleManager::GetBattleGoldCount() const {
    if (ReadsSavedBattle()) return snapshot.saveData_goldCount;
    if (!LiveBattle()) return 0;
    const BattleEquipShop* shop = BattleEquipShop::Instance();
    return InWaveEndWindow() ? shop->waveGoldCount : shop->goldCount;
}

// Lists the board slots that have a bag cell on them, in child order, and on the same walk
// collects the buffs of those cells by slot index.
List<int32_t> BattleManager::GetBattleBagData() const {
    if (ReadsSavedBattle()) return snapshot.saveData_bag;
    List<int32_t> out;
    if (!LiveBattle()) return out;
    // Built aside and handed over whole after the walk, so that buffs of cells which have since
    // moved or gone do not linger in bagBuffDic.
    engine::OrderedMap<int32_t, std::string> buffs;
    if (GameObject* slots = bagGridBg.get())
        for (GameObject* child : slots->children()) {
            auto* slot = child->GetComponent<BagCubeKong>();
            BagCube* cell = slot ? slot->curBagCube.get() : nullptr;
            if (!cell) continue;
            out->push_back(slot->bagIndex);
            // Cells without a NationBuff get no entry. With bag cells on slots 11 and 12 and a
            // buff on 12 alone, the list is 11, 12 and the dictionary has the single key 12.
            if (const auto* tag = cell->gameObject()->GetComponentInChildren<NationBuff>())
                buffs[slot->bagIndex] = records::WriteBagBuff({tag->buffName, tag->buffValue});
        }
    // Reached only with a live battle. While the waiting battle is read, or with no battle, the
    // function has returned earlier and the dictionary keeps what it held.
    NationMatchManager::Instance()->bagBuffDic.Reset(std::move(buffs));
    return out;
}

List<std::string> BattleManager::GetBattleEquipData() const {
    if (ReadsSavedBattle()) return snapshot.saveData_equip;
    if (!LiveBattle()) return {};
    // In the ready phase the bag is read as it lies now. During a fight the list taken by
    // SetWaveEquipData is written instead, so changes to the bag since then are not in the save.
    return CheckInReady() ? PiecesIn(equipBag.get()) : waveEquipData;
}

// Falls back to 1, the lowest level CheckSnapshot takes without a warning.
int32_t BattleManager::GetBattleLevel() const {
    if (ReadsSavedBattle()) return snapshot.saveData_Level;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? exp->waveLevel : 1;
}

float BattleManager::GetBattleExp() const {
    if (ReadsSavedBattle()) return snapshot.saveData_exp;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? exp->waveExp : 1;
}

// Reads the experience manager's wave value, as the level and the experience do, so that the three
// describe the same moment.
int32_t BattleManager::GetBattleSpRefresh() const {
    if (ReadsSavedBattle()) return snapshot.saveData_spRefreshCount;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? exp->waveRefreshCount : 1;
}

int32_t BattleManager::GetBattleSpGetAll() const {
    if (ReadsSavedBattle()) return snapshot.saveData_spGetAllCount;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? exp->waveGetAllCount : 1;
}

// Saves the hero's waveHealth, so damage taken since that value was set is not written. Without a
// hero the result is 100, as in a fresh BattleSnapshot.
float BattleManager::GetBattleHp() const {
    if (ReadsSavedBattle()) return snapshot.saveData_curHp;
    const Player* hero = LiveBattle() ? Player::Existing() : nullptr;
    return hero ? hero->waveHealth : 100;
}

bool BattleManager::GetBattleFuhuo() const {
    if (ReadsSavedBattle()) return snapshot.saveData_fuhuo;
    const Player* hero = LiveBattle() ? Player::Existing() : nullptr;
    // A missing hero counts as false.
    return hero && hero->hasFuhuo;
}

// Without an experience manager the result is an empty map, not a missing one.
engine::Shared<BuffMap> BattleManager::GetBattleCommonBuffDic() const {
    if (ReadsSavedBattle()) return snapshot.saveData_commonBuffDic;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? engine::Shared<BuffMap>(exp->waveBuffDic) : engine::Shared<BuffMap>{};
}

List<float> BattleManager::GetBattleSpWeightPool() const {
    if (ReadsSavedBattle()) return snapshot.saveData_spWeightPool;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    return exp ? List<float>(exp->waveSpWeightPool) : List<float>{};
}

// Joins four parallel lists of the experience manager into one trait string for each position.
List<std::string> BattleManager::GetBattleSpSelect() const {
    if (ReadsSavedBattle()) return snapshot.saveData_spSelect;
    List<std::string> out;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    if (!exp) return out;
    // The shortest list sets the number of traits, so no index runs past an end. With sizes 3, 3,
    // 2 and 3, two traits are written and the third is left out.
    const size_t n = std::min({exp->waveSelectName.size(), exp->waveSelectDes.size(),
                               exp->waveSelectRate.size(), exp->waveSelectType.size()});
    for (size_t i = 0; i < n; ++i)
        out->push_back(records::WriteTrait({exp->waveSelectName[i], exp->waveSelectDes[i],
                                            exp->waveSelectRate[i], exp->waveSelectType[i]}));
    return out;
}

List<std::string> BattleManager::GetBattleBlessResult() const {
    if (ReadsSavedBattle()) return snapshot.saveData_blessResult;
    const BattleExpManager* exp = LiveBattle() ? BattleExpManager::Existing() : nullptr;
    // No list and an empty list are different states here. CheckSnapshot tests for the list itself
    // and leaves blessResult unset for the first, but sets it to an empty list for the second.
    if (!exp || !exp->tempBlessResult) return List<std::string>::None();
    return List<std::string>(*exp->tempBlessResult);
}

// Writes the goods in three groups: the strip first, then the bag edit holder, then the piece
// being moved. Nothing records which group a good came from.
List<std::string> BattleManager::GetBattleShopResult() const {
    if (ReadsSavedBattle()) return snapshot.saveData_shopResult;
    List<std::string> out;
    if (!LiveBattle()) return out;
    TempBag* strip = TempBag::Existing();
    AppendGoods(strip ? strip->gameObject() : nullptr, *out);
    // A bag piece waiting beside the bag in bag edit, and a piece held by the pointer,
    // come back in the strip.
    AppendGoods(tempAddParent.get(), *out);
    AppendGoods(ui::Under(curBattleTrans, "ReadyGo/tempMove"), *out);
    return out;
}

// Only x and y are kept in the record, so z comes back as 0 for a waiting battle.
engine::Vec3 BattleManager::GetBattleBagGridPos() const {
    if (ReadsSavedBattle()) return {snapshot.saveData_bagPosX, snapshot.saveData_bagPosY, 0};
    return LiveBattle() ? bagGridInitPos : engine::Vec3{};
}

int32_t BattleManager::GetDcJifen() const {
    if (ReadsSavedBattle()) return snapshot.saveData_dcJifen;
    // The score counts only while inDcBattle is set; in other live battles waveJifen is not read
    // and 0 is saved.
    return LiveBattle() && inDcBattle ? DungeonManager::Instance()->waveJifen : 0;
}

}  // namespace game
