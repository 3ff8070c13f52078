// The main chapter's reward formula, the result pop-up's buttons (the return and the
// doubled claim by ad) and the sweep's result on the same pop-up.
#include <cmath>
#include <limits>

#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "online/push_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::ShowIf;
using ui::Under;

// Marks the key of a fragment entry: "匕首[碎片]" means fragments of "匕首", while Claim treats a key
// without the tag as a currency.
constexpr const char* kFragTag = "[碎片]";

// Reward rows: [first chapter, chapter step, base, increment].
enum RewardRow { kGold, kFrag1, kFrag2, kFrag3, kMeat, kRewardRows };

// Merges repeated keys, so gold from the chapter and from the tutorial ends up as one entry and
// one cell: 100 and then 50 gives 150.
void AddTo(RewardDic& dic, const std::string& key, int32_t count) {
    auto it = dic.find(key);
    if (it == dic.end())
        dic.insert(key, count);
    else
        AddToCount(it->second, count);
}

// A row's amount: floor(buff x ((wave / waves) x (base + q x increment))) in single
// precision, q the chapters past the first by whole steps (0 for a step of 0).
int32_t RowAmount(const std::vector<int32_t>& row, int32_t settleLv, int32_t settleWave,
                  int32_t maxWave, float buff) {
    // A short row, a chapter before the row's first or a chapter without waves earns nothing. The
    // last test also keeps the ratio below from dividing by zero.
    if (row.size() < 4 || settleLv < row[0] || maxWave <= 0) return 0;
    const int64_t step = row[1];
    // Worked in 64 bits so that the product below cannot overflow. For a row {1, 5, 100, 20},
    // chapter 11, wave 10 of 20 and a buff of 1.25, q is 2, whole is 140, half of it is 70, and
    // 87.5 is floored to 87.
    const int64_t q = step == 0 ? 0 : (int64_t{settleLv} - row[0]) / step;
    const int64_t whole = int64_t{row[2]} + q * row[3];
    const float ratio = static_cast<float>(settleWave) / static_cast<float>(maxWave);
    const float amount = std::floor(buff * (ratio * static_cast<float>(whole)));
    return ClampedCount<int32_t>(amount);
}

}  // namespace

// Pays gold and meat while it computes, so a second call would pay them again. The returned map
// lists the reward in the order it is to be shown, for the cells and for Claim.
RewardDic BattleManager::GetSettleReward(int32_t settleLv, int32_t settleWave, bool isRiad) {
    // 1.
    const int32_t maxWave = ZhangjieManager::Instance()->GetMaxWave(settleLv);
    const BattleExpManager* exp = BattleExpManager::Existing();
    // A plunder bonus of 0.25 gives 1.25. A sweep, or a missing manager, leaves the factor at 1.
    const float buff = isRiad ? 1.f : 1 + (exp ? exp->GetCommonBuff("掠夺") : 0.f);
    // 2.
    int32_t amount[kRewardRows] = {};
    // Rows missing from the table keep an amount of 0, and rows past the known five are not read.
    for (size_t r = 0; r < kRewardRows && r < settleRewardParamArr.size(); ++r)
        amount[r] = RowAmount(settleRewardParamArr[r], settleLv, settleWave, maxWave, buff);
    // 3. Gold, meat, then the fragments by rate.
    RewardDic dic;
    MoneyManager* money = MoneyManager::Instance();
    EquipManager* equips = EquipManager::Instance();
    if (amount[kGold] > 0) {
        money->GetMoney("金币", static_cast<float>(amount[kGold]), false, "战斗结算");
        AddTo(dic, "金币", amount[kGold]);
    }
    if (amount[kMeat] > 0) {
        money->GetMoney("肉块", static_cast<float>(amount[kMeat]), false, "战斗结算");
        AddTo(dic, "肉块", amount[kMeat]);
    }
    for (int32_t rate = 1; rate <= 3; ++rate) {
        // The three fragment rows sit next to each other in RewardRow, so rate 2 lands on kFrag2;
        // moving them apart would break this.
        const int32_t n = amount[kFrag1 + rate - 1];
        if (n <= 0) continue;
        for (const auto& [key, count] : equips->GetRandomEquipFrag(rate, n)) AddTo(dic, key, count);
    }
    // 4. The tutorial's battle pays for the dagger's first level.
    GuideManager* guide = GuideManager::Instance();
    // The step moves on to 6 inside this block, so the next settlement does not pay for the
    // tutorial again.
    if (guide->guideStep == 5) {
        const int32_t f = equips->GetUNeedFragCount(1, 1);
        equips->GetEquipFrag("匕首", f);
        AddTo(dic, std::string("匕首") + kFragTag, f);
        const int32_t v = equips->GetUpgradePrice(1, 1);
        money->GetMoney("金币", static_cast<float>(v), false, "新手引导");
        AddTo(dic, "金币", v);
        guide->guideStep = 6;
        guide->smallStep = 1;
        TAManager::Instance()->Guide(16);
    }
    return dic;
}

// Serves both ShowSettle and the sweep. settleResult.isRaid must be set before this call, since
// the ad placement is picked here and copied into the handler.
void BattleManager::BindSettleButtons(bool showAdBtn) {
    GameObject* btnGrid = Under(settlePop, "content/btnGrid");
    if (!btnGrid) return;
    GameObject* btn = btnGrid->Find("btn");
    ShowIf(btn, true);
    ui::Bind(btn, [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        BattleManager::Instance()->ReturnMain();
    });
    GameObject* adBtn = btnGrid->Find("adBtn");
    ShowIf(adBtn, showAdBtn);
    if (adBtn) {
        ui::SetLabel(adBtn->Find("remain"),
                     "今日剩余次数<color=#3CFF00>" + std::to_string(doubleSettleCount) + "/" +
                         std::to_string(doubleSettleCountParam) + "</color>");
        // Kept as it is played: the button is live whenever a claim is left today, even
        // when the run earned nothing, and such a claim is spent for nothing.
        if (auto* button = adBtn->GetComponent<engine::Button>())
            button->interactable = doubleSettleCount > 0;
        MoneyManager::Instance()->RefreshAdIcon(adBtn, false);
        ui::SetLabel(adBtn->Find("text"), "双倍领取");
        const AdPlacement placement =
            settleResult.isRaid ? ad_placement::kSweepDouble : ad_placement::kChapterSettle;
        // Claim runs from the callback handed to ShowAd, not from the click itself.
        ui::Bind(adBtn, [placement] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            AdManager::Instance()->ShowAd([] { BattleManager::Instance()->Claim(); }, placement);
        });
    }
    // Sharing is closed.
    ShowIf(btnGrid->Find("shareBtn"), false);
}

// Pays the entries of settleResult.rewardDic on top of the first grant, which makes the total
// double. The map itself stays unchanged, so the counts shown are doubled separately.
void BattleManager::Claim() {
    SettleResult& s = settleResult;
    // 1.
    doubleSettleCount = std::max(0, doubleSettleCount - 1);
    // 2. The same entries again: the same pieces' fragments, no new draw.
    MoneyManager* money = MoneyManager::Instance();
    EquipManager* equips = EquipManager::Instance();
    const std::string tag(kFragTag);
    for (const auto& [key, count] : s.rewardDic) {
        const size_t at = key.find(tag);
        if (at != std::string::npos)
            equips->GetEquipFrag(key.substr(0, at), count);
        else
            money->GetMoney(key, static_cast<float>(count), false, "双倍领取");
    }
    // 3.
    SaveLocalManager::Instance()->SaveAsJSON();
    // 4. Each cell shows twice its count and grows in again.
    if (GameObject* grid = Under(settlePop, "content/scroll/view/grid")) {
        // Cell k belongs to entry k, as ShowSettleRewards made the cells in map order. If the grid
        // has fewer cells, the loop stops.
        size_t k = 0;
        for (const auto& [key, count] : s.rewardDic) {
            GameObject* cell = grid->child(k);
            if (!cell) break;
            // Doubled in 64 bits: a count of 2000000000 reads 4000000000 instead of overflowing.
            ui::SetLabel(cell->Find("count"), "x" + std::to_string(int64_t{count} * 2));
            // The first growth may still be running, and it would work against the new one on the
            // same scale.
            engine::Tween::Kill(cell);
            cell->transform().SetLocalScale({0, 0, 0});
            engine::Tween::Scale(cell, 1.f, 0.35f)
                .SetEase(engine::Ease::OutBack)
                .SetDelay(0.1f * static_cast<float>(k));
            ++k;
        }
    }
    // 5.
    ShowIf(Under(settlePop, "content/btnGrid/adBtn"), false);
    TAManager::Instance()->DoubleSettleRewardAd(s.settleZhangjie, s.settleWave, s.isRaid);
}

void BattleManager::ReturnMain() {
    // A copy, because the callback given to ExitBattle may run after settleResult has been reset
    // for another result.
    const SettleResult s = settleResult;
    ShowIf(settlePop.get(), false);
    if (s.isRaid) {
        // No battle to leave.
        if (s.rewardDic.contains("金币")) MoneyManager::Instance()->FlyMoney("金币", nullptr);
        EquipManager::Instance()->UpdateTip();
        return;
    }
    ExitBattle([s] {
        if (s.rewardDic.contains("金币")) MoneyManager::Instance()->FlyMoney("金币", nullptr);
        GuideManager::Instance()->UpgradeEquipGuide();
        DungeonManager* dungeon = DungeonManager::Instance();
        if (s.isDc) {
            dungeon->UpdateDailyChallengePop(true);
            PushManager::Instance()->ApplyPermission("完成每日挑战");
        }
        if (s.isGoldClg) dungeon->UpdateGoldChallengePop();
        if (s.isNation) NationMatchManager::Instance()->UpdateNationTab();
        if (s.isPass) GuideManager::Instance()->ReturnNewTip();
    });
    EquipManager::Instance()->UpdateTip();
    ShowIf(MainManager::Instance()->FindOnCanvas("Guide/跳过引导"), false);
}

// Shows a sweep on the battle's own pop-up without going through ShowSettle. SettleProgress is not
// called, so chapter progress stays where it was.
void BattleManager::ShowRiadPop(int32_t settleZhangjie, int32_t settleWave) {
    GameObject* pop = settlePop.get();
    if (!pop) {
        engine::Log::Error("结算弹窗不存在: BattleUI/Pop/SettlePop");
        return;
    }
    SettleResult& s = settleResult;
    // The blank result also drops a mode flag left by the last battle; with isGoldClg still set,
    // ResetSettlePop would show the gold challenge's panel.
    s = SettleResult{};
    s.isWin = true;
    s.isRaid = true;
    s.settleZhangjie = settleZhangjie;
    s.settleWave = settleWave;
    // 1.
    ResetSettlePop(true);
    ShowIf(Under(settlePop, "content/spAdd"), false);
    // 2. The full chapter's reward, no plunder bonus, no progress.
    s.rewardDic = GetSettleReward(settleZhangjie, settleWave, true);
    ShowSettleRewards(s.rewardDic, 0.1f);
    // 3, 4.
    ShowIf(Under(settlePop, "content/fail/grid/new"), false);
    ui::SetLabel(Under(settlePop, "content/fail/grid/progress"),
                 "最高进度：第" + std::to_string(settleWave) + "波");
    // The sweep fills rewardDic just as a main chapter does, so the doubled claim is offered here
    // too.
    BindSettleButtons(true);
    // 5.
    SaveLocalManager::Instance()->SaveAsJSON();
}

}  // namespace game
