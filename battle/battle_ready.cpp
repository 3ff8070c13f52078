// The preparation panel between fights: the shop's refresh buttons (paid, free and
// by ad), the extra bag piece by ad, and the way back to preparation once a wave is
// over.
#include <string>

#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/routine.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::ButtonOf;
using ui::ShowIf;
using ui::Under;

// The price of a refresh the silver held does not cover.
constexpr engine::Color kShortPriceColor{1, 0.19215687f, 0.19215687f, 1};
// Extra bag pieces by ad in one battle.
constexpr int32_t kExtraBagAds = 3;

void Bind(const engine::Ref<GameObject>& node, std::function<void()> onClick) {
    ui::Bind(node.get(), std::move(onClick));
}

void InvokeClick(const engine::Ref<GameObject>& node) {
    if (engine::Button* button = ButtonOf(node)) button->onClick.Invoke();
}

// Every preparation button but the ad refresh waits while a piece is held, then clicks.
bool ClickAllowed() {
    if (BattleManager::Instance()->inMoveEquip) return false;
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    return true;
}

void ShowPrice(const engine::Ref<GameObject>& button, const std::string& text,
               engine::Color color) {
    if (GameObject* label = Under(button, "price"))
        if (auto* price = label->GetComponent<engine::Text>()) {
            price->SetText(text);
            price->color = color;
        }
}

}  // namespace

void BattleManager::UpdateReadyGo(bool isOffline) {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    if (isOffline) {
        shop->RefreshEquipOffline(resume_.shopResult);
    } else {
        shop->RefreshEquip(true, false);
    }

    Bind(rollBtn, [] {
        if (ClickAllowed()) BattleManager::Instance()->OnRollClick();
    });
    Bind(freeRollBtn, [] {
        if (ClickAllowed()) BattleManager::Instance()->OnFreeRollClick();
    });
    Bind(battleBtn, [] {
        if (ClickAllowed()) BattleManager::Instance()->GoBattle();
    });
    // The normal set's buttons run the plain set's clicks, guard and sound included.
    Bind(rollBtn2, [] { InvokeClick(BattleManager::Instance()->rollBtn); });
    Bind(freeRollBtn2, [] { InvokeClick(BattleManager::Instance()->freeRollBtn); });
    Bind(battleBtn2, [] { InvokeClick(BattleManager::Instance()->battleBtn); });
    // The ad refresh asks first and checks the held piece when the reward comes.
    Bind(adRollBtn2, [] {
        AdManager::Instance()->ShowAd([] { BattleManager::Instance()->OnAdRollReward(); },
                                      ad_placement::kRefreshLevel2Merge);
    });
    if (GameObject* btn = Under(curBattleTrans, "ReadyGo/extraBagBtn/btn"))
        Bind(btn, [] {
            if (ClickAllowed()) BattleManager::Instance()->OnExtraBagClick();
        });

    InitBagEdit(5, 7);
    UpdateExtraBagBtn();
}

void BattleManager::OnRollClick() {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    if (shop->UseGold(shop->GetRollPrice())) {
        shop->RefreshEquip(false, false);
        UpdateRollBtn();
    } else if (inNationBattle) {
        TipPop::Instance()->GenerateTip("银币不足", 0.5f);
    } else {
        OpenExtraSilverPop();
    }
    ToolManager::ScaleTransOnClick(rollBtn.get());
    ToolManager::ScaleTransOnClick(rollBtn2.get());
}

void BattleManager::OnFreeRollClick() {
    // The free buttons hide at 0; a click that still comes refreshes nothing.
    if (freeRollCount <= 0) return;
    AddToCount(freeRollCount, -1);
    BattleEquipShop::Instance()->RefreshEquip(false, false);
    UpdateRollBtn();
    ToolManager::ScaleTransOnClick(freeRollBtn.get());
    ToolManager::ScaleTransOnClick(freeRollBtn2.get());
}

void BattleManager::OnAdRollReward() {
    if (inMoveEquip) return;
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    BattleEquipShop::Instance()->RefreshEquip(false, true);
    isUseAdRoll = true;
    UpdateRollBtn();
    AddToCount(accuBattleSilverAdCount, 1);
}

void BattleManager::OnExtraBagClick() {
    AdManager::Instance()->ShowAd(
        [] {
            BattleManager* self = BattleManager::Instance();
            BattleEquipShop::Instance()->AddExtraGoods("格子",
                                                       std::to_string(engine::Random::Range(1, 3)));
            AddToCount(self->extraBagAdCount, 1);
            self->UpdateExtraBagBtn();
        },
        ad_placement::kGet2CellBag);
}

void BattleManager::UpdateExtraBagBtn() {
    GameObject* extra = Under(curBattleTrans, "ReadyGo/extraBagBtn");
    if (!extra) return;
    const int64_t left = int64_t{kExtraBagAds} - extraBagAdCount;
    extra->SetActive(left > 0);
    if (GameObject* count = extra->Find("count"))
        if (auto* label = count->GetComponent<engine::Text>())
            label->SetText("(" + std::to_string(left) + ")");
    MoneyManager::Instance()->RefreshAdIcon(extra->Find("btn"), true);
}

void BattleManager::UpdateRollBtn() {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    const float price = shop->GetRollPrice();
    const engine::Color color =
        price <= shop->goldCount ? engine::Color{1, 1, 1, 1} : kShortPriceColor;
    const std::string text = numfmt::FloatText(price);
    ShowPrice(rollBtn, text, color);
    ShowPrice(rollBtn2, text, color);
    ShowIf(freeRollBtn, freeRollCount > 0);
    ShowIf(freeRollBtn2, freeRollCount > 0);
    // One ad refresh a phase: after it the plain set stands in for the normal one.
    if (GameObject* normal = Under(curBattleTrans, "ReadyGo/normalBtn"))
        normal->SetActive(!isUseAdRoll);
    if (GameObject* plain = Under(curBattleTrans, "ReadyGo/guideBtn"))
        plain->SetActive(isUseAdRoll);
    MoneyManager::Instance()->RefreshAdIcon(adRollBtn2.get(), true);
}

void BattleManager::EnterReady(bool isWin, bool tryGuide) {
    GameObject* view = curBattleTrans.get();
    if (!view) return;
    // 1.
    ClearBattle();
    if (Player* hero = Player::Existing()) hero->ClearShield();
    // 2. The panel, and the view sliding back; the new phase begins when it is back.
    if (GameObject* panel = view->Find("ReadyGo")) panel->SetActive(true);
    engine::Tween::Kill(view);
    engine::Tween::LocalMove(view, curBattleTransInitPos, 0.5f).OnComplete([isWin, tryGuide] {
        BattleManager::Instance()->ReadyFollowUp(isWin, tryGuide);
    });
    // 3. The bag back in place of the fight cells.
    if (equipBag)
        if (GameObject* bag = equipBag->parent()) bag->SetActive(true);
    ShowIf(battleGrid, false);
    if (battleEquipGrid) ToolManager::ClearChild(battleEquipGrid.get());
    if (GameObject* anima = Under(playerTrans, "anima")) anima->SetActive(false);
    ShowIf(doubleSpeedTrans, false);
    ShowIf(NationMatchManager::Instance()->gemTrans, false);
    // 4. This phase's refreshes.
    UpdateWaveUi();
    isUseAdRoll = false;
    const int32_t bonus = RoleManager::Instance()->Sp_GetFreeRefreshCount();
    AddToCount(freeRollCount, bonus);
    if (bonus > 0) RoleManager::Instance()->GenerateLuckyPs(freeRollBtn2.get(), 0.5f, 1);
    UpdateRollBtn();
    // 5. The wave snapshot.
    if (Player* hero = Player::Existing()) hero->EnterToReady();
    BattleExpManager* exp = BattleExpManager::Existing();
    if (exp) exp->EnterToReady();
    BattleEquipShop::Instance()->waveGoldCount = BattleEquipShop::Instance()->goldCount;
    DungeonManager::Instance()->EnterToReady();
    SetWaveEquipData();
    // 6. Preparation runs at speed 1; the next fight starts at this one's speed.
    tempGameSpeed = gameNormalSpeed;
    gameNormalSpeed = 1;
    engine::Time::SetTimeScale(1);
    // 7.
    if (exp) exp->tempBlessResult.reset();
    StopDmgState();
    UpdateDmgState();
    // 8.
    SaveLocalManager::Instance()->SaveAsJSON();
}

void BattleManager::ReadyFollowUp(bool isWin, bool tryGuide) {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    shop->RefreshEquip(true, false);
    shop->QiandaiAnima();
    EnemyManager* enemy = EnemyManager::Instance();
    if (isWin) {
        if (inNationBattle && (int64_t{enemy->waveCount} - 1) % 5 == 0)
            NationMatchManager::Instance()->OpenTurnTable();
    } else if (tryGuide) {
        GuideManager::Instance()->TryDoubleGuide();
    } else {
        // After a revive: a bag piece and a level-3 piece of a kind in the bag.
        shop->AddExtraGoods("格子", std::to_string(engine::Random::Range(3, 9)));
        const int32_t kind = shop->GetInBagEquip();
        if (kind >= 0) shop->AddExtraGoods("装备", std::to_string(kind) + "_3");
    }
    if (battleZhangjieLevel == 1 && enemy->waveCount == enemy->GetMaxWave())
        GuideManager::Instance()->TryDoubleGuide();
}

}  // namespace game
