// The settlement that closes a battle of any mode: the fight stops, the mode's
// analytics, rewards and records, chapter progress, the result pop-up and the save.
#include <algorithm>

#include "bag/bag_cube.h"
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/majia_param_manager.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online/nation_match_manager.h"
#include "platform/sdk_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::Under;

// The number of bag cells: in bag edit the placed pieces hang under the grid too.
int32_t BagCellCount(const engine::Ref<GameObject>& grid) {
    int32_t n = 0;
    if (GameObject* g = grid.get())
        for (GameObject* child : g->children()) n += child->GetComponent<BagCube>() != nullptr;
    return n;
}

// Takes an animation once on track 0.
void PlayOnce(GameObject* anima, const char* name) {
    if (!anima) return;
    if (auto* skeleton = anima->GetComponent<engine::SkeletonAnimation>())
        skeleton->state().SetAnimation(0, name, false);
}

}  // namespace

// Closes the battle in a set order: the mode flags are copied into settleResult, the fight is
// stopped, the pop-up is reset and filled while the rewards are paid, and chapter progress and the
// save come last. ResetSettlePop, SettleNationRewards and SettleProgress take the mode, chapter
// and wave from settleResult, so it must be filled before they run. The isWin passed in is the
// caller's view; the gold challenge and the national match can turn it into a win.
void BattleManager::ShowSettle(bool isWin, int32_t settleZhangjie, int32_t settleWave) {
    // 1.
    GameObject* pop = settlePop.get();
    // An open pop-up means the battle is already settled. A second pass would pay the rewards and
    // count the try again.
    if (pop && pop->activeSelf()) return;
    engine::Log::Info("BattleManager.ShowSettle(" + std::string(isWin ? "true" : "false") + ", " +
                      std::to_string(settleZhangjie) + ", " + std::to_string(settleWave) + ")");
    DungeonManager* dungeon = DungeonManager::Instance();
    // 2.
    gameNormalSpeed = 1;
    engine::Time::SetTimeScale(1);
    dungeon->StopGoldClgTime();
    // OfflineContinueBattle offers nothing once inBattle is false, so this must be down before the
    // save at the end.
    inBattle = false;
    SettleResult& s = settleResult;
    // Starts from a blank result, so that the rewards, isPass and isRaid of the previous
    // settlement or sweep do not reach ReturnMain.
    s = SettleResult{};
    s.settleZhangjie = settleZhangjie;
    s.settleWave = settleWave;
    s.isDc = inDcBattle;
    s.isGoldClg = inGoldBattle;
    s.isNation = inNationBattle;
    s.closeShare =
        MajiaParamManager::Instance()->CheckCloseShare(SDKManager::Instance()->GetAppid());
    // Cleared only now that s holds the copies; below this line the mode is read from s.
    inDcBattle = inGoldBattle = inNationBattle = couldDoubleSpeed = false;
    // 3. The gold challenge ends on its clock: a win.
    if (s.isGoldClg) isWin = true;
    // 4.
    EnemyManager::Instance()->StopAllEnemy();
    ClearBattle();
    StopEquip();
    // 5. The mode's analytics; the national match's is sent with its rewards.
    const BattleExpManager* exp = BattleExpManager::Existing();
    const int32_t level = exp ? exp->curLevel : 1;
    const std::vector<std::string> traits = exp ? exp->selectName : std::vector<std::string>{};
    const int32_t slots = BagCellCount(bagGrid);
    const std::vector<std::string> equipment = GetCurAllEquipInfo();
    TAManager* ta = TAManager::Instance();
    ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    if (s.isDc) {
        ta->DailyChallenge(zhangjie->curZhangjieLevel - 1, settleWave, isWin,
                           dungeon->settleDcJifen, accuBattleShopRefreshCount, level, slots,
                           equipment, accuBattleSpRefreshCount, accuBattleSilverAdCount,
                           dungeon->GetDcBuffDes(-1), dungeon->GetDcDebuffDes(-1), traits);
    } else if (s.isGoldClg) {
        ta->GoldChallenge(settleZhangjie, dungeon->GetGoldClgRemainTime(), isWin,
                          accuBattleShopRefreshCount, level, slots, equipment,
                          accuBattleSpRefreshCount, accuBattleSilverAdCount, traits,
                          static_cast<float>(ClampedCount<int32_t>(dungeon->settleGoldJifen)),
                          dungeon->settleGoldKill);
    } else if (s.isNation) {
        // The last wave is the reward wave: finishing the waves before it is a pass.
        if (int64_t{settleWave} >= int64_t{EnemyManager::Instance()->totalWaveCount} - 1)
            isWin = true;
    } else {
        // Sent before SettleProgress runs, because the comparison with curZhangjieLevel has to see
        // the chapter progress as it was during the battle. A missing hero is reported as hasFuhuo
        // being false.
        const Player* hero = Player::Existing();
        ta->StageChallenge(settleZhangjie, settleWave, isWin,
                           settleZhangjie >= zhangjie->curZhangjieLevel, accuBattleShopRefreshCount,
                           level, slots, equipment, hero && hero->hasFuhuo,
                           accuBattleSpRefreshCount, accuBattleSilverAdCount, traits);
    }
    // Stored after the mode branches, since they may raise isWin. In a national match of 20 waves,
    // finishing wave 19 is a win, while wave 18 leaves the caller's value.
    s.isWin = isWin;
    if (!pop) {
        // With no pop-up the mode's reward step is not reached; chapter progress is still settled
        // and saved. SettleProgress then looks up its labels under a null pop-up, so the ui
        // helpers must accept null.
        engine::Log::Error("结算弹窗不存在: BattleUI/Pop/SettlePop");
        SettleProgress();
        SaveLocalManager::Instance()->SaveAsJSON();
        return;
    }
    // 6, 7.
    ResetSettlePop(isWin);
    AudioManager::Instance()->PlayAudio(isWin ? "战斗胜利" : "战斗失败", false);
    GameObject* content = pop->Find("content");
    // A bonus of 0.25 shows as "25%"; at 0, or without the manager, the line is hidden.
    const float plunder = exp ? exp->GetCommonBuff("掠夺") : 0.f;
    ui::SetLabel(ui::Under(content, "spAdd/value"),
                 std::to_string(ClampedCount<int32_t>(plunder * 100)) + "%");
    ui::SetShown(ui::Under(content, "spAdd"), plunder > 0);
    // 8.
    if (s.isDc) {
        // The score has a sprite of its own in DungeonManager, so the cell is filled by hand
        // instead of through InitRewardCell.
        if (GameObject* cell = engine::Instantiate(MoneyManager::Instance()->rewardCell.get(),
                                                   Under(settlePop, "content/scroll/view/grid"))) {
            MoneyManager* money = MoneyManager::Instance();
            cell->SetActive(true);
            if (auto* target = Under(cell, "target")) {
                if (auto* image = target->GetComponent<engine::Image>())
                    image->sprite = dungeon->dcJifenSprite;
            }
            if (auto* bg = Under(cell, "bg"))
                if (auto* image = bg->GetComponent<engine::Image>();
                    image && money->rewardBgSpriteArr.size() > 2)
                    image->sprite = money->rewardBgSpriteArr[2];
            ui::SetLabel(ui::Under(cell, "count"), "x" + std::to_string(dungeon->settleDcJifen));
            ui::SetShown(ui::Under(cell, "frag"), false);
            ui::SetShown(ui::Under(cell, "touxiangTag"), false);
            cell->transform().SetLocalScale({0, 0, 0});
            engine::Tween::Scale(cell, 1.f, 0.35f).SetEase(engine::Ease::OutBack);
        }
        // Outside the cell's block, so the score and the used try count even when no cell could be
        // made.
        AddToCount(dungeon->curDcJifen, dungeon->settleDcJifen);
        AddToCount(dungeon->curDailyChallengeCount, 1);
        dungeon->UpdateTip();
        // The count is already raised here: with one free try, the first challenge makes it 1 and
        // drops the flag.
        if (dungeon->curDailyChallengeCount >= dungeon->maxDailyChallengeCount_free)
            dungeon->hasFreeDcCount = false;
    } else if (s.isGoldClg) {
        // One integer amount serves the cell, the record and the payment, so what is shown is what
        // is paid.
        const int32_t g = ClampedCount<int32_t>(dungeon->settleGoldJifen);
        RewardCells shown;
        shown.insert("金币", g);
        ShowSettleRewards(shown, 0);
        // The records rise only after ResetSettlePop has compared this run with the old ones;
        // raised earlier, its "killNew" mark would stay hidden.
        dungeon->maxGoldJifen = std::max(dungeon->maxGoldJifen, static_cast<float>(g));
        dungeon->maxGoldKill = std::max(dungeon->maxGoldKill, dungeon->settleGoldKill);
        AddToCount(dungeon->curGoldChallengeCount, 1);
        dungeon->UpdateTip();
        if (dungeon->curGoldChallengeCount >= dungeon->maxGoldChallengeCount_free)
            dungeon->hasFreeGoldChallengeCount = false;
        MoneyManager::Instance()->GetMoney("金币", static_cast<float>(g), false, "一站到底");
    } else if (s.isNation) {
        SettleNationRewards();
    } else {
        // GetSettleReward pays gold and meat itself, and ShowSettleRewards merely draws the
        // result. Keeping the map in rewardDic is what lets Claim pay the same entries a second
        // time.
        s.rewardDic = GetSettleReward(settleZhangjie, settleWave, false);
        ShowSettleRewards(s.rewardDic, 0.1f);
    }
    // 9, 10.
    SettleProgress();
    // The side modes leave rewardDic empty, so they have nothing for the doubled claim and get no
    // ad button.
    BindSettleButtons(!s.isDc && !s.isGoldClg && !s.isNation);
    SaveLocalManager::Instance()->SaveAsJSON();
}

// Puts the pop-up into its starting state for ShowSettle and ShowRiadPop. settlePop must not be
// null, and settleResult must already hold the mode. It empties the reward grid, so it has to run
// before any cell is added.
void BattleManager::ResetSettlePop(bool isWin) {
    GameObject* pop = settlePop.get();
    pop->SetActive(true);
    GameObject* content = pop->Find("content");
    ui::SetShown(ui::Under(content, "win"), isWin);
    ui::SetShown(ui::Under(content, "fail"), !isWin);
    const SettleResult& s = settleResult;
    ui::SetShown(ui::Under(content, "goldBattle"), s.isGoldClg);
    if (s.isGoldClg) {
        DungeonManager* dungeon = DungeonManager::Instance();
        ui::SetLabel(ui::Under(content, "goldBattle/time"),
                     TimeManager::FormatTime(dungeon->curGoldClgTime, 2));
        ui::SetLabel(ui::Under(content, "goldBattle/enemy"),
                     std::to_string(dungeon->settleGoldKill));
        ui::SetShown(ui::Under(content, "goldBattle/killNew"),
                     dungeon->maxGoldKill < dungeon->settleGoldKill);
        ui::SetShown(ui::Under(content, "goldBattle/goldNew"),
                     dungeon->settleGoldJifen > dungeon->maxGoldJifen);
    }
    // SettleNationRewards may have hidden title2 and the scroll and shown the other two, so each
    // is put back for the next settlement.
    ui::SetShown(ui::Under(content, "title2"), true);
    ui::SetShown(ui::Under(content, "nationBattle"), false);
    ui::SetShown(ui::Under(content, "invalidTip"), false);
    ui::SetShown(ui::Under(content, "scroll"), true);
    // Claim finds the cells by their position, so a cell left from the last result would shift its
    // counts.
    if (GameObject* grid = Under(settlePop, "content/scroll/view/grid"))
        ToolManager::ClearChildImmediate(grid);
    PlayOnce(Under(settlePop, isWin ? "content/win/anima" : "content/fail/anima"),
             isWin ? "shengli" : "shibai");
    for (const char* path : {"content/title2", "content/btnGrid/adBtn", "content/btnGrid/btn"})
        ToolManager::ShowHideUi(pop->Find(path), true, 0.5f, false);
}

// Draws one cell per entry and pays nothing. The cells follow the order of the map, which Claim
// relies on when it rewrites the counts.
void BattleManager::ShowSettleRewards(const RewardCells& rewards, float gap) {
    GameObject* grid = Under(settlePop, "content/scroll/view/grid");
    MoneyManager* money = MoneyManager::Instance();
    if (!grid || !money->rewardCell) return;
    float delay = 0;
    for (const auto& [key, count] : rewards) {
        GameObject* cell = engine::Instantiate(money->rewardCell.get(), grid);
        cell->SetActive(true);
        money->InitRewardCell(cell, key, count);
        ui::SetLabel(ui::Under(cell, "count"), "x" + std::to_string(count));
        ui::SetShown(ui::Under(cell, "touxiangTag"), false);
        cell->transform().SetLocalScale({0, 0, 0});
        engine::Tween::Scale(cell, 1.f, 0.35f).SetEase(engine::Ease::OutBack).SetDelay(delay);
        // With a gap of 0.1 the cells start to grow at 0, 0.1 and 0.2; a gap of 0 starts them
        // together.
        delay += gap;
    }
}

// Pays and shows the national match's outcome, then reports it. It needs settleResult.isWin to be
// final and the grid already emptied by ResetSettlePop.
void BattleManager::SettleNationRewards() {
    SettleResult& s = settleResult;
    NationMatchManager* nation = NationMatchManager::Instance();
    MoneyManager* money = MoneyManager::Instance();
    GameObject* content = Under(settlePop, "content");
    GameObject* grid = Under(settlePop, "content/scroll/view/grid");
    // 1, 2.
    const float gems = nation->GetSettleGemCount(s.settleWave, true);
    // Each question is asked once and the answer reused, so the counter, the pass mark, the panel
    // and the report agree even if the day turns meanwhile.
    const bool nextDay = nation->CheckIsNextDay();
    const bool nextWeek = nation->CheckIsNextWeek();
    if (grid && money->rewardCell) {
        GameObject* cell = engine::Instantiate(money->rewardCell.get(), grid);
        cell->SetActive(true);
        money->InitRewardCell(cell, "钻石", 0);
        // The amount may have a fraction, so InitRewardCell gets 0 and the real text is written
        // after it.
        ui::SetLabel(ui::Under(cell, "count"), "x" + numfmt::FloatText(gems));
        ui::SetShown(ui::Under(cell, "touxiangTag"), false);
        cell->transform().SetLocalScale({0, 0, 0});
        engine::Tween::Scale(cell, 1.f, 0.35f).SetEase(engine::Ease::OutBack);
    }
    if (gems > 0) money->GetMoney("钻石", gems, false, "全国大赛");
    // When CheckIsNextDay holds, the run uses up no try.
    if (!nextDay) AddToCount(nation->curNationChallengeCount, 1);
    if (nation->curNationChallengeCount >= nation->maxNationChallengeCount_free)
        nation->hasFreeNationChallengeCount = false;
    // 3.
    const int32_t previousBest = nation->nationMaxWave;
    // previousBest keeps the old value for the panel below; compared with the raised
    // nationMaxWave, no run would count as new.
    if (s.settleWave > previousBest) nation->nationMaxWave = s.settleWave;
    // 4. A pass may unlock the avatar of a second form in the bag.
    if (s.isWin) {
        if (!nextDay && !nextWeek) nation->nationHasPass = true;
        const std::vector<std::string> forms = nation->GetAllDoubleEquipList();
        if (engine::Random::Value() < nation->avataRate && !forms.empty()) {
            const std::string& name = forms[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(forms.size())))];
            const EquipManager* equips = EquipManager::Instance();
            if (grid && money->rewardCell) {
                GameObject* cell = engine::Instantiate(money->rewardCell.get(), grid);
                cell->SetActive(true);
                if (GameObject* target = cell->Find("target"))
                    if (auto* image = target->GetComponent<engine::Image>())
                        image->sprite = equips->GetEquipUISprite(name, 5, 0);
                // Rates count from 1 and the sprites from 0, so rate 3 takes sprite 2. A rate
                // outside the array keeps the template's background.
                const int32_t rate = equips->GetEquipRate(name);
                if (GameObject* bg = cell->Find("bg"))
                    if (auto* image = bg->GetComponent<engine::Image>();
                        image && rate >= 1 &&
                        static_cast<size_t>(rate) <= money->rewardBgSpriteArr.size())
                        image->sprite = money->rewardBgSpriteArr[static_cast<size_t>(rate - 1)];
                ui::SetLabel(ui::Under(cell, "count"), "x1");
                ui::SetShown(ui::Under(cell, "frag"), false);
                ui::SetShown(ui::Under(cell, "touxiangTag"), true);
                cell->transform().SetLocalScale({0, 0, 0});
                engine::Tween::Scale(cell, 1.f, 0.35f).SetEase(engine::Ease::OutBack);
            }
            // Form 1 stands when the dictionary is absent or does not list the piece.
            int32_t form = 1;
            if (doubleEquipStateDic)
                if (auto it = doubleEquipStateDic->find(name); it != doubleEquipStateDic->end())
                    form = it->second;
            nation->UnlockNationAvata(name, form);
        }
    }
    // 5. The standing panel; its numbers come with the upload's answer.
    ui::SetShown(ui::Under(content, "nationBattle"), true);
    // Exactly one of the two marks is switched on: with a best of 12, wave 13 shows "new" and wave
    // 12 shows "failGo".
    ui::SetShown(ui::Under(content, "nationBattle/new"), previousBest < s.settleWave);
    ui::SetShown(ui::Under(content, "nationBattle/failGo"), previousBest >= s.settleWave);
    for (const char* path :
         {"nationBattle/rank", "nationBattle/passRate", "nationBattle/passCount"})
        ui::SetLabel(ui::Under(content, path), "加载中");
    ui::SetLabel(ui::Under(content, "nationBattle/province"), nation->GetCurProvince());
    ui::SetLabel(ui::Under(content, "nationBattle/progress"),
                 "第" + std::to_string(s.settleWave) + "波");
    ui::SetShown(ui::Under(content, "nationBattle/passRate/arrow/up"), s.isWin);
    ui::SetShown(ui::Under(content, "nationBattle/passRate/arrow/down"), !s.isWin);
    // A loss without a new best hides the title and the reward cells; any gems were already paid
    // above.
    if (!s.isWin && previousBest >= s.settleWave) {
        ui::SetShown(ui::Under(content, "title2"), false);
        ui::SetShown(ui::Under(content, "scroll"), false);
    }
    // 6. A run of a week that has ended counts for nothing.
    if (nextWeek) {
        // Comes after the panel was shown and filled, so this hiding has the last word. Nothing is
        // uploaded in this case.
        ui::SetShown(ui::Under(content, "nationBattle"), false);
        ui::SetShown(ui::Under(content, "invalidTip"), true);
    } else {
        // The answer may arrive after this function has returned, so the callback copies win and
        // holds a Ref that it checks again, instead of using s or the raw content pointer.
        const bool win = s.isWin;
        engine::Ref<GameObject> shown(content);
        nation->UploadPassState(win, [shown, win](int32_t rank, const Get_RankPrvinceData& row) {
            GameObject* panel = shown.get();
            if (!panel) return;
            ui::SetLabel(ui::Under(panel, "nationBattle/rank"), std::to_string(rank));
            ui::SetLabel(ui::Under(panel, "nationBattle/province"), row.province_name);
            ui::SetLabel(ui::Under(panel, "nationBattle/passRate"),
                         numfmt::FormatFixed(row.completion_rate, 2) + "%");
            ui::SetLabel(
                ui::Under(panel, "nationBattle/passCount"),
                std::to_string(row.completion_count) + (win ? "<color=#3CFF00>+1</color>" : ""));
        });
    }
    // 7.
    nation->UpdateTip();
    const BattleExpManager* exp = BattleExpManager::Existing();
    TAManager::Instance()->NationChallenge(s.isWin, s.settleWave, accuBattleShopRefreshCount,
                                           BagCellCount(bagGrid), GetCurAllEquipInfo(),
                                           accuBattleSilverAdCount,
                                           exp ? exp->selectName : std::vector<std::string>{}, gems,
                                           nation->GetCurProvince(), nextDay, nextWeek);
}

// Works out what the run means for the main chapters. A chapter below curZhangjieLevel is a replay
// and moves nothing. In the current one, with a best of wave 8 in a chapter of 20, finishing wave
// 10 calls PassCurWave(10), while finishing wave 20 sets isPass and calls PassCurZhangjie instead.
// isPass stays in settleResult for ReturnMain.
void BattleManager::SettleProgress() {
    SettleResult& s = settleResult;
    ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    GameObject* content = Under(settlePop, "content");
    const int32_t c = s.settleZhangjie;
    const int32_t w = s.settleWave;
    bool newRecord = false;
    int32_t best = 0;
    if (c < zhangjie->curZhangjieLevel) {
        best = zhangjie->GetMaxWave(c);
    } else {
        newRecord = w > zhangjie->curZhangjieWave;
        s.isPass = w >= zhangjie->GetMaxWave(c);
        if (newRecord) best = w;
    }
    ui::SetShown(ui::Under(content, "fail/grid/new"), newRecord);
    ui::SetLabel(ui::Under(content, "fail/grid/progress"),
                 "最高进度：第" + std::to_string(best) + "波");
    ui::SetShown(ui::Under(content, "fail/grid/progress"), false);
    if (s.isPass)
        zhangjie->PassCurZhangjie();
    else if (newRecord)
        zhangjie->PassCurWave(w);
}

}  // namespace game
