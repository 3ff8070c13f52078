/*
 * Holds the fight still while a real-time countdown and an ad button compete to decide the battle.
 * OpenPop stops game time and starts the countdown; its end, like the close button, leads to
 * TimeOut and a lost settlement. A finished ad leads to OnAdReward, which restores game time,
 * clears the field and goes back to preparation. Whether the pop-up is still active is the state
 * both outcomes share: hiding it closes the offer.
 */
#include "battle/battle_fuhuo_manager.h"

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

void BattleFuhuoManager::Start() {
    FindPop();
}

void BattleFuhuoManager::FindPop() {
    // Looked up only while the reference is empty, so OpenPop can repeat the search when Start
    // found nothing.
    if (fuhuoPop) return;
    fuhuoPop = MainManager::Instance()->FindOnCanvas("BattleUI/Pop/fuhuoPop");
    engine::GameObject* time = fuhuoPop ? fuhuoPop->Find("content/bg/time") : nullptr;
    timeText_ = time ? time->GetComponent<engine::Text>() : nullptr;
}

bool BattleFuhuoManager::CheckIsInFuhuo() const {
    return fuhuoPop && fuhuoPop->activeSelf();
}

void BattleFuhuoManager::OpenPop() {
    FindPop();
    engine::GameObject* pop = fuhuoPop.get();
    if (!pop) {
        // Without its pop-up the offer cannot be taken: the battle is lost at once.
        engine::Log::Error("复活失败: 场景缺少 BattleUI/Pop/fuhuoPop");
        TimeOut();
        return;
    }
    engine::Time::SetTimeScale(0);
    time = kCountdownSeconds;
    // A countdown left from an earlier offer must end first, or two routines would take seconds
    // from the same field.
    StopCountDown();
    countDown_ = StartRoutine(CountDown(), "CountDown");
    CenterManager::Instance()->OpenPop(
        pop, [] { BattleFuhuoManager::Instance()->TimeOut(); }, true);
    engine::GameObject* btnNode = pop->Find("content/btn");
    MoneyManager::Instance()->RefreshAdIcon(btnNode, true);
    ui::Bind(btnNode, [] { BattleFuhuoManager::Instance()->OnAdBtn(); });
}

// The second is taken off before it is shown, so the label runs from 9 down to 0 and TimeOut
// follows one second after the 0, ten seconds in all. The wait uses real time because OpenPop has
// set the time scale to 0.
engine::Routine BattleFuhuoManager::CountDown() {
    while (time > 0) {
        time -= 1;
        if (engine::Text* label = timeText_.get()) label->SetText(numfmt::FloatText(time));
        co_await engine::WaitRealSeconds{1};
    }
    TimeOut();
}

void BattleFuhuoManager::StopCountDown() {
    if (countDown_) StopRoutine(countDown_);
    countDown_ = {};
}

// The close button arrives here while the countdown still runs, so it is stopped first; otherwise
// it would settle the battle again later.
void BattleFuhuoManager::TimeOut() {
    StopCountDown();
    if (Player* hero = Player::Existing()) hero->SetDeath();
    if (fuhuoPop) fuhuoPop->SetActive(false);
    BattleManager* battle = BattleManager::Instance();
    // The wave the hero died in does not count as passed: a death in wave 5 settles with 4.
    battle->ShowSettle(false, battle->battleZhangjieLevel, EnemyManager::Instance()->waveCount - 1);
}

void BattleFuhuoManager::OnAdBtn() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // The countdown stops for good: a cancelled ad leaves the number where it was.
    StopCountDown();
    EnemyManager::Instance()->StopAllRoutines();
    AdManager::Instance()->ShowAd([] { BattleFuhuoManager::Instance()->OnAdReward(); },
                                  ad_placement::kRevive);
}

void BattleFuhuoManager::OnAdReward() {
    // A reward that comes once the offer is over (closed, or the battle already lost)
    // revives nobody.
    if (!CheckIsInFuhuo()) {
        engine::Log::Warning("复活: 复活弹窗已关闭，广告奖励不再复活");
        return;
    }
    BattleManager* battle = BattleManager::Instance();
    // Undoes the zero time scale set by OpenPop, returning to the speed GoBattle had applied to
    // this fight.
    engine::Time::SetTimeScale(battle->gameNormalSpeed);
    // Hiding the pop-up also makes CheckIsInFuhuo false, so a second reward for the same offer is
    // ignored.
    fuhuoPop->SetActive(false);
    battle->ClearBattle();
    if (Player* hero = Player::Existing()) hero->Revive();
    battle->EnterReady(false, false);
}

}  // namespace game
