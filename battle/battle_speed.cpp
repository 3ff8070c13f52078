// The game speed of fights: normal or double speed (1.5, doubled once the fight has
// run its speed-up time), the speed widget of the top bar, and the ad offer that
// unlocks double speed for a battle, for good after enough ads.
#include <cstdint>
#include <string>

#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/ad_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "engine/base/time.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::Bind;
using ui::ShowIf;
using ui::Under;

// Does nothing when the node is missing or has no Text, so callers can pass the result of a lookup
// directly.
void SetLabel(GameObject* node, const std::string& text) {
    if (auto* label = node ? node->GetComponent<engine::Text>() : nullptr) label->SetText(text);
}

}  // namespace

// The factors multiply: a cheat factor of 1, a base of 1.5 and a hero's extra of 2 give 1 * (1.5 *
// 2) = 3. Without a hero the extra factor is 1.
float BattleManager::GetDoubleSpeedParam() const {
    const Player* hero = Player::Existing();
    const float extra = hero ? static_cast<float>(hero->GetExtraBattleSpeed()) : 1.f;
    return cheatSpeedParam * (doubleSpeedParam * extra);
}

void BattleManager::UpdateGameSpeed() {
    // A gameNormalSpeed of 1 marks normal speed and is left alone. Any other value means double
    // speed, which is worked out again here because the hero's extra factor can change during a
    // fight.
    if (gameNormalSpeed == 1) return;
    gameNormalSpeed = GetDoubleSpeedParam();
    engine::Time::SetTimeScale(gameNormalSpeed);
    UpdateDoubleSpeed();
}

bool BattleManager::CheckDoubleSpeedIsFree() const {
    if (acuDoubleSpeedAdCount >= doubleSpeedFreeNeedAdCount) return true;
    return TimeManager::Instance()->registrationTime == -1 &&
           !SaveLocalManager::Instance()->isNewUser;
}

// Does not touch the widget; its label changes at the next UpdateDoubleSpeed.
void BattleManager::ResetGameNormalSpeed() {
    gameNormalSpeed = 1;
    engine::Time::SetTimeScale(1);
}

// The label names the mode, not the factor: 1.5 and 3 both read "x2".
std::string BattleManager::SpeedLabel(float speed) {
    return "x" + (speed != 1 ? std::string("2") : numfmt::FloatText(speed));
}

// Brings the widget in line with the current state, so it has to run after gameNormalSpeed
// changes. It is visible only in a battle and outside the ready phase.
void BattleManager::UpdateDoubleSpeed() {
    const bool shown = inBattle && !CheckInReady();
    ShowIf(doubleSpeedTrans, shown);
    if (inNationBattle) ShowIf(NationMatchManager::Instance()->gemTrans, shown);
    SetLabel(Under(doubleSpeedTrans, "text"), SpeedLabel(gameNormalSpeed));
    if (GameObject* adGo = Under(doubleSpeedTrans, "adGo")) adGo->SetActive(false);
    Bind(Under(doubleSpeedTrans, "btn"), [] { BattleManager::Instance()->OnSpeedBtn(); });
}

void BattleManager::OnSpeedBtn() {
    // Until double speed is unlocked the button opens the offer and leaves the speed as it is.
    if (!couldDoubleSpeed) {
        OpenDoubleSpeedPop();
        return;
    }
    gameNormalSpeed = gameNormalSpeed == 1 ? GetDoubleSpeedParam() : 1;
    engine::Time::SetTimeScale(gameNormalSpeed);
    UpdateDoubleSpeed();
}

void BattleManager::OpenDoubleSpeedPop() {
    GameObject* pop = doubleSpeedPop.get();
    // This return must come before the time scale is set to 0; with no popup to close, nothing
    // here would start the game again.
    if (!pop) return;
    engine::Time::SetTimeScale(0);
    // The freeze changes only the time scale, not gameNormalSpeed, so the callback can restore the
    // speed from before the popup.
    CenterManager::Instance()->OpenPop(
        pop, [] { engine::Time::SetTimeScale(BattleManager::Instance()->gameNormalSpeed); }, true);
    // Widened to 64 bits before the subtraction. With 10 ads needed and 3 watched, the text says
    // 7.
    const int64_t remain = int64_t{doubleSpeedFreeNeedAdCount} - acuDoubleSpeedAdCount;
    SetLabel(pop->Find("content/remain"), "（再看" + std::to_string(remain) + "次后，可永久生效）");
    GameObject* btnNode = pop->Find("content/btn");
    MoneyManager::Instance()->RefreshAdIcon(btnNode, true);
    Bind(btnNode, [] {
        AdManager::Instance()->ShowAd([] { BattleManager::Instance()->OnDoubleSpeedReward(); },
                                      ad_placement::kDoubleSpeed);
    });
}

void BattleManager::OnDoubleSpeedReward() {
    // The popup is hidden directly here, so the time scale is set below and does not depend on the
    // popup's callback.
    ShowIf(doubleSpeedPop, false);
    couldDoubleSpeed = true;
    gameNormalSpeed = GetDoubleSpeedParam();
    engine::Time::SetTimeScale(gameNormalSpeed);
    UpdateDoubleSpeed();
    // Adds to the total that CheckDoubleSpeedIsFree compares with doubleSpeedFreeNeedAdCount.
    AddToCount(acuDoubleSpeedAdCount, 1);
}

}  // namespace game
