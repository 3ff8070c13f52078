// Entering a battle: the mode flags, a fresh battle view with its board, bag and
// strip, the starting bag, the wave label and the map picture.
#include <string>

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/bag_move.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::ShowIf;
using ui::Under;

// The starting bag of a new battle of the mode.
const std::vector<int32_t>& ModeStartBag(const BattleManager& battle, int32_t battleType) {
    // Returns references to lists the managers own, so EnterBattle can keep a pointer to the
    // result without copying. Type 0 falls through to the battle's own list.
    if (battleType == 1) return DungeonManager::Instance()->baseBagIndex;
    if (battleType == 2) return DungeonManager::Instance()->baseBagIndex_gold;
    if (battleType == 3) return NationMatchManager::Instance()->baseBagIndex;
    return battle.baseBagIndex;
}

}  // namespace

// Builds the battle in a fixed order: the mode flags, the view, the per-battle state, the nodes,
// the bag, then the hero and the panels. The later steps read what the earlier ones set. The
// checks at the top come before any change, so a refused entry leaves the state as it was.
void BattleManager::EnterBattle(int32_t zhangjieLevel, bool isOffline, int32_t battleType) {
    ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    DungeonManager* dungeon = DungeonManager::Instance();
    NationMatchManager* nation = NationMatchManager::Instance();
    // Chapters count from 1 and the tables from 0, so chapter 1 reads entry 0. ShowBattleMap later
    // reads the map table with the same index.
    if (!InTable(zhangjie->zhangjieMapIndexList.size(), zhangjieLevel - 1) ||
        !InTable(zhangjie->zhangjieEnemyInfoList.size(), zhangjieLevel - 1)) {
        engine::Log::Error("进入战斗失败: 章节 " + std::to_string(zhangjieLevel) + " 不在关卡表中");
        return;
    }
    // 0 is the plain chapter battle, 1 the daily challenge, 2 the gold battle and 3 the national
    // match.
    if (battleType < 0 || battleType > 3) {
        engine::Log::Error("进入战斗失败: 未知的战斗类型 " + std::to_string(battleType));
        return;
    }
    // BuildBag copies bagArr[0] and the view is copied from battleTrans without further tests, so
    // this check must stay ahead of both.
    if (!battleUI || !battleTrans || bagArr.empty() || !bagArr[0]) {
        engine::Log::Error("进入战斗失败: 场景缺少战斗界面或其模板");
        return;
    }
    // isOffline marks a battle rebuilt from its record. The two cases part ways at the per-battle
    // state, the shop, the starting bag and the last steps.
    const bool isNew = !isOffline;
    // A rebuild reads the record's snapshot once, before anything of it is used.
    if (isOffline)
        resume_ = CheckSnapshot(
            snapshot, *nation->bagBuffDic,
            {[this](const records::PieceRecord& piece) {
                 // A saved piece is at most at its kind's top stage.
                 return PieceKindFits(piece, kTopMergeLevel) &&
                        piece.level <= EquipManager::Instance()->GetMaxMergeLevel(piece.index);
             },
             SpecificManager::Instance()->GetEquipSpWeightPool().size()});
    // From here on a save keeps this run's battle, not the record's snapshot.
    holdsSavedBattle_ = false;
    waveEquipData.clear();
    waveEquipWaveCount = EnemyManager::Instance()->waveCount;

    // 1. The mode.
    inBattle = true;
    // Raises the flag of the entered mode and lowers none of the others, so those must be down
    // before the call. UpdateWaveUi reads the gold and national flags, which is why this comes
    // ahead of the wave label.
    if (battleType == 1) {
        inDcBattle = true;
        // A resumed daily challenge takes this count back from the record, while the gold battle's
        // counters below start at 0 in both cases.
        dungeon->settleDcJifen = isNew ? 0 : resume_.dcJifen;
    } else if (battleType == 2) {
        inGoldBattle = true;
        dungeon->settleGoldJifen = 0;
        dungeon->settleGoldKill = 0;
        dungeon->ResetGoldClgTime();
        dungeon->UpdateGoldRewardUI();
    } else if (battleType == 3) {
        inNationBattle = true;
    }

    // 2. The top bar and the music.
    inMoveEquip = false;
    ShowIf(top_goldBg, true);
    ShowIf(top_ticketBg, true);
    ShowIf(top_return, true);
    if (waveText) waveText->gameObject()->SetActive(true);
    ShowIf(cheatTrans, couldCheat);
    ShowIf(dcBuffTrans, battleType == 1);
    ShowIf(dmgTrans, true);
    battleZhangjieLevel = zhangjieLevel;
    AudioManager::Instance()->ChangeBgm(battleType == 3 ? "全国大赛" : "战斗");

    // 3. A fresh battle view, first under the battle screen.
    GameObject* view = engine::Instantiate(battleTrans.get(), battleUI.get());
    view->name = "BattleUI";
    view->SetActive(true);
    view->SetAsFirstSibling();
    // ShowBattleMap, FindBattleNodes and BuildBag all search below this node, so it must be set
    // before they run.
    curBattleTrans = view;

    // 4. A new battle starts its per-battle state afresh; a resumed one keeps the saved.
    if (isNew) {
        // Must come before UpdateWaveUi, or a new battle's label would show the wave of the battle
        // before. A resumed battle skips this block and shows the wave it was saved at.
        EnemyManager::Instance()->waveCount = 1;
        freeRollCount = 1;
        extraBagAdCount = 0;
        isUseAdRoll = false;
        couldDoubleSpeed = false;
        accuBattleSilverAdCount = curBattleSilverAdCount = 0;
        accuBattleShopRefreshCount = accuBattleSpRefreshCount = 0;
        tempGameSpeed = 1;
        UpdateDoubleSpeed();
        doubleEquipStateDic.Reset({});
        // Reset({}) leaves an empty map rather than none, so the damage panel starts without rows.
        // A resumed battle keeps its saved totals.
        battle_dmgStateDic.Reset({});
    }
    // 5. The daily challenge has its own start value, new or resumed.
    if (battleType == 1) freeRollCount = dungeon->freeRollCount;

    // 6.
    playerCouldAttack = true;
    UpdateWaveUi();

    // 7.
    ShowBattleMap(zhangjieLevel, battleType);

    // 8 to 10: the nodes of the view, the shop, the experience bar and the bag.
    FindBattleNodes();
    {
        // Stays null when the top bar has no count label; the shop is set up either way.
        engine::Text* silver = nullptr;
        if (GameObject* count = Under(top_goldBg, "count"))
            silver = count->GetComponent<engine::Text>();
        if (isNew)
            BattleEquipShop::Instance()->Init(silver);
        else
            BattleEquipShop::Instance()->InitOffline(silver, resume_.goldCount);
        // The first-refresh rule belongs to a battle's first refresh: a battle rebuilt in
        // a later run has had it once it counts a refresh.
        if (isOffline) BattleEquipShop::Instance()->firstRefresh = accuBattleShopRefreshCount == 0;
    }
    curBattleTransInitPos = view->transform().localPosition();
    // Needs expBar from FindBattleNodes above. BuildBag has to follow before InitMaxBag and
    // InitBaseBag, which work on the bagTrans it sets.
    InitExpBarPos();
    BuildBag();

    // 11, 12: closed slots and the starting bag.
    if (battleType == 1) InitMaxBag(bagTrans.get(), dungeon->GetMaxBagLimit());
    // A resumed battle past the tutorial's first steps has its saved bag.
    const std::vector<int32_t>* base = &ModeStartBag(*this, isNew ? battleType : 0);
    // There are three outcomes. A new battle keeps its mode's list. A resumed one at guideStep 3
    // or lower keeps the plain battle's list, whatever the mode. Past step 3 it takes the saved
    // bag, or the mode's list when the record holds none.
    if (!isNew && GuideManager::Instance()->guideStep > 3) {
        if (!resume_.bag.empty())
            base = &resume_.bag;
        else
            base = &ModeStartBag(*this, battleType);
    }
    InitBaseBag(bagTrans.get(), *base);

    // 13 to 15: the preparation panel, the hero, the speed and the damage statistics.
    UpdateReadyGo(isOffline);
    UpdateRollBtn();
    // The hero sits in the fresh view, so this works once FindBattleNodes has set playerTrans.
    if (auto* hero = playerTrans ? playerTrans->GetComponent<Player>() : nullptr)
        hero->Init(playerMaxHpParam, 0);
    if (GameObject* anima = Under(playerTrans, "anima")) anima->SetActive(false);
    // Comes after step 4, which clears couldDoubleSpeed for a new battle; placed earlier, the free
    // double speed would be lost again. The call below then brings the display in line with it.
    if (CheckDoubleSpeedIsFree()) couldDoubleSpeed = true;
    UpdateDoubleSpeed();
    InitDmgState();

    // 16. The modes start with the bag fitted to its cells.
    if (isNew && battleType != 0)
        if (auto* exit = bagExitBtn ? bagExitBtn->GetComponent<engine::Button>() : nullptr)
            exit->onClick.Invoke();

    // 17.
    if (isNew) {
        // New battles get the start kit here; the other branch puts the saved pieces back with
        // InitBaseEquip instead.
        InitRoleStartKit();
        if (RoleManager::Instance()->Sp_GetLuckCommonSp())
            ToolManager::Instance()->Delay(0.05f,
                                           [] { BattleManager::Instance()->LuckyCommonSp(); });
        // The delay is longer than the 0.05 s of LuckyCommonSp, so the first save is made after
        // that call has had its turn.
        ToolManager::Instance()->Delay(0.1f, [] { BattleManager::Instance()->SaveBattleData(); });
    } else {
        InitBaseEquip();
        // Set after the hero's Init above, so Init cannot overwrite the restored value.
        if (Player* hero = Player::Existing()) hero->hasFuhuo = resume_.fuhuo;
        BattleExpManager* exp = BattleExpManager::Existing();
        if (exp) exp->commonBuffDic = resume_.commonBuffDic;
        // Runs 0.05 s later, when the rest of this method is done. The buffs set above and the
        // blessing result and piece holder set below are therefore in place before ResumeBattle
        // starts.
        ToolManager::Instance()->Delay(0.05f, [] { BattleManager::Instance()->ResumeBattle(); });
        if (exp) exp->tempBlessResult = resume_.blessResult;
        // Under the grid, the pieces follow it when it is moved or scaled, as with the button
        // handler run next.
        if (equipBag && bagGrid) equipBag->SetParent(bagGrid.get());
        if (auto* exit = bagExitBtn ? bagExitBtn->GetComponent<engine::Button>() : nullptr)
            exit->onClick.Invoke();
    }

    // 18.
    if (GuideManager::Instance()->guideStep >= 5)
        if (GameObject* tempMove = Under(curBattleTrans, "ReadyGo/tempMove"))
            GuideManager::Instance()->RemoveCanvas(tempMove);
}

// Points the node handles at the fresh view, replacing those of the battle before. The paths are
// relative to curBattleTrans. The bag's own nodes are missing from the list because BuildBag has
// yet to create them.
void BattleManager::FindBattleNodes() {
    using B = BattleManager;
    FindNodes(curBattleTrans.get(), {{&B::bagExitBtn, "ReadyGo/bagExitBtn"},
                                     {&B::rollBtn, "ReadyGo/guideBtn/rollBtn"},
                                     {&B::battleBtn, "ReadyGo/guideBtn/battleBtn"},
                                     {&B::freeRollBtn, "ReadyGo/guideBtn/freeBtn"},
                                     {&B::rollBtn2, "ReadyGo/normalBtn/rollBtn"},
                                     {&B::battleBtn2, "ReadyGo/normalBtn/battleBtn"},
                                     {&B::freeRollBtn2, "ReadyGo/normalBtn/freeBtn"},
                                     {&B::adRollBtn2, "ReadyGo/normalBtn/adBtn"},
                                     {&B::battleGrid, "battleEquipGrid"},
                                     {&B::battleEquipGrid, "battleEquipGrid/view/grid"},
                                     {&B::playerTrans, "Battle/player"},
                                     {&B::textParent, "Battle/textParent"},
                                     {&B::enemyParent, "Battle/enemyParent"},
                                     {&B::bulletParent, "Battle/bulletParent"},
                                     {&B::tempAddParent, "bagParent/tempAdd"},
                                     {&B::expBar, "expBar"}});
}

// Copies the first bag template into the view and takes the handles of its parts. It needs
// curBattleTrans with a bagParent node and a bagArr[0], which EnterBattle has checked.
void BattleManager::BuildBag() {
    GameObject* parent = curBattleTrans->Find("bagParent");
    GameObject* bag = engine::Instantiate(bagArr[0].get(), parent);
    bag->name = "bag";
    bag->SetActive(true);
    bagTrans = bag;
    bagGrid = bag->Find("grid");
    bagGridBg = bag->Find("gridBg");
    equipBag = bag->Find("equip");
    // The slots are initialised here, before InitBaseBag links cells to them, so that Init cannot
    // undo a link.
    if (GameObject* slots = bagGridBg.get())
        for (GameObject* slot : slots->children())
            if (auto* kong = slot->GetComponent<BagCubeKong>()) kong->Init();
}

// The chapter's map number is the default, and each mode replaces it with an entry of its own
// table.
void BattleManager::ShowBattleMap(int32_t zhangjieLevel, int32_t battleType) {
    ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    DungeonManager* dungeon = DungeonManager::Instance();
    NationMatchManager* nation = NationMatchManager::Instance();
    int32_t m = TableAt(zhangjie->zhangjieMapIndexList, zhangjieLevel - 1, "zhangjieMapIndexList");
    if (battleType == 1)
        m = TableAt(dungeon->dcMapBattleIndex, dungeon->curDcMapIndex, "dcMapBattleIndex");
    else if (battleType == 2)
        m = TableAt(dungeon->goldMapBattleIndex, dungeon->curGoldMapIndex, "goldMapBattleIndex");
    else if (battleType == 3)
        m = TableAt(nation->nationMapBattleIndex, nation->curNationMapIndex,
                    "nationMapBattleIndex");
    GameObject* map = curBattleTrans->Find("bg/map");
    auto* image = map ? map->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // Map numbers count from 1: m = 3 shows zhangjieMapArr[2]. A number without a picture clears
    // the image and logs a warning, and the battle goes on.
    if (InTable(zhangjie->zhangjieMapArr.size(), m - 1)) {
        image->sprite = zhangjie->zhangjieMapArr[static_cast<size_t>(m - 1)];
    } else {
        image->sprite.clear();
        engine::Log::Warning("战斗地图编号 " + std::to_string(m) + " 没有图片");
    }
}

// Lowers the bar by up to about 257 units on shorter screens. At 1000 by 2160 the ratio is 2.16, r
// is about 1 and the bar stays. At 1080 by 1920 the ratio is about 1.778, r is about -0.006 and
// the bar drops by about 258.5. r is not clamped, so a ratio above 2.16 raises the bar.
void BattleManager::InitExpBarPos() {
    GameObject* bar = expBar.get();
    if (!bar) return;
    float r = (static_cast<float>(engine::Screen::height()) / engine::Screen::width() - 1.78f) /
              0.38000011f;
    engine::Vec2 p = bar->transform().anchoredPosition();
    // The shift is taken from the current position, so a second call on the same view would move
    // the bar again.
    bar->transform().SetAnchoredPosition({p.x, p.y - 257 * (1 - r)});
}

// Closes slots of a bag by hiding them; the numbers come from the daily challenge's limit list.
void BattleManager::InitMaxBag(GameObject* trans, const std::vector<int32_t>& noIndex) {
    GameObject* slots = trans ? trans->Find("gridBg") : nullptr;
    if (!slots) return;
    // The slots keep their places when some of them go.
    if (auto* layout = slots->GetComponent<engine::GridLayoutGroup>()) layout->SetEnabled(false);
    // These numbers count from 1, so 5 hides child 4. The lists given to InitBaseBag count from 0
    // and must not be mixed with them.
    for (int32_t number : noIndex)
        if (GameObject* slot = slots->child(static_cast<size_t>(number - 1)); number >= 1 && slot)
            slot->SetActive(false);
}

// Lays one cell on each listed slot. The template's cells are reused, missing ones are copied from
// the first, and spare ones are removed from the end so the indices of the kept cells hold. An
// empty list returns early and leaves the template's cells alone.
void BattleManager::InitBaseBag(GameObject* trans, const std::vector<int32_t>& baseIndex) {
    if (!trans) return;
    trans->SetAsFirstSibling();
    GameObject* grid = trans->Find("grid");
    GameObject* slots = trans->Find("gridBg");
    if (!grid || !slots || grid->childCount() == 0 || baseIndex.empty()) return;
    while (grid->childCount() < baseIndex.size()) engine::Instantiate(grid->child(0), grid);
    auto slotAt = [slots](int32_t number) -> BagCubeKong* {
        // Slot numbers count from 0 here: 5 means child 5. A number with no slot gives null, and
        // the loop below passes over it.
        GameObject* slot = number >= 0 ? slots->child(static_cast<size_t>(number)) : nullptr;
        return slot ? slot->GetComponent<BagCubeKong>() : nullptr;
    };
    // The grid is moved before its cells are placed, because moving it afterwards would drag them
    // all off their slots.
    if (BagCubeKong* first = slotAt(baseIndex[0]))
        grid->transform().SetPosition(first->transform().position());
    for (size_t i = 0; i < baseIndex.size(); ++i) {
        auto* cell = grid->child(i)->GetComponent<BagCube>();
        BagCubeKong* slot = slotAt(baseIndex[i]);
        if (!cell || !slot) continue;
        // Cell and slot point at each other, so both sides must be set together.
        cell->bagCubeKong = slot;
        slot->curBagCube = cell;
        cell->transform().SetPosition(slot->transform().position());
    }
    // A list shorter than the template (a damaged record) has no cells to spare.
    while (grid->childCount() > baseIndex.size())
        engine::DestroyImmediate(grid->child(grid->childCount() - 1));
    if (auto* move = grid->GetComponent<BagMove>()) move->SetEnabled(false);
}

// A battle without a wave list counts as 0 waves instead of failing.
int32_t BattleManager::BattleWaveTotal() const {
    const EnemyManager::WaveList* list = EnemyManager::Instance()->BattleWaveList();
    return list ? static_cast<int32_t>(list->size()) : 0;
}

void BattleManager::UpdateWaveUi() {
    engine::Text* label = waveText.get();
    if (!label) return;
    if (inGoldBattle) {
        label->SetText("");
        return;
    }
    // Waves are counted from 1, as EnterBattle starts them.
    const int32_t w = EnemyManager::Instance()->waveCount;
    int32_t n = BattleWaveTotal();
    // The national match's last wave is a reward wave, not counted.
    if (inNationBattle && w == n) {
        label->SetText("奖励关卡");
        return;
    }
    // Must follow the comparison above, which needs the full count. With 11 waves in the list,
    // wave 3 reads 3/10, wave 10 reads 10/10 and wave 11 has already taken the reward label.
    if (inNationBattle) n -= 1;
    label->SetText("第" + std::to_string(w) + "/" + std::to_string(n) + "波");
}

}  // namespace game
