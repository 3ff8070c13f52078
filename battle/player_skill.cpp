// The seconds of each fight (the speed-up at 45) and the role's active skill.
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

constexpr float kFullEnergy = 100;

template <class T>
T* Widget(engine::GameObject* skill, const char* path) {
    // A missing skill node, path or component all come out as null, so callers need a single test.
    engine::GameObject* node = skill ? skill->Find(path) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

engine::Routine Player::BattleTime() {
    // Read once, so the answer holds for as long as this routine runs, whereas GetExtraBattleSpeed
    // asks again on each call.
    const bool rewardWave = NationMatchManager::Instance()->CheckIsRewardWave();
    while (true) {
        co_await engine::WaitSeconds{1};
        ++inBattleTime;
        // The test is for equality, so the effect and the speed update happen on one tick only.
        // The counter has gone up before it, so GetExtraBattleSpeed already answers 2 when
        // UpdateGameSpeed is called.
        if (inBattleTime != battleSpeedAddMaxTime || rewardWave) continue;
        if (engine::GameObject* at =
                MainManager::Instance()->FindOnCanvas("BattleUI/speedAddPsPos"))
            SpawnBattlePs(24, at, at->transform().position(), 6);
        BattleManager::Instance()->UpdateGameSpeed();
    }
}

int32_t Player::GetExtraBattleSpeed() const {
    if (NationMatchManager::Instance()->CheckIsRewardWave() || inBattleTime < battleSpeedAddMaxTime)
        return 1;
    return 2;
}

void Player::InitSkill() {
    RoleManager* roles = RoleManager::Instance();
    // The role's bonus comes on top of half a bar: a bonus of 20 starts the fight at 70 of 100.
    skillNengliang = 50 + roles->Sp_BaseNengliangAdd();
    engine::GameObject* skill = gameObject()->Find("anima/roleSkill");
    if (!skill) return;
    skill->SetActive(roles->CheckHasZhudongSkill());
    if (auto* icon = Widget<engine::Image>(skill, "skill"))
        icon->sprite = roles->GetZhudongSkillSprite();
    UpdateSkill();
    if (auto* btn = Widget<engine::Button>(skill, "btn")) {
        // Clearing first keeps a repeated InitSkill from leaving two listeners, which would handle
        // one press twice.
        btn->onClick.RemoveAllListeners();
        engine::Ref<Player> self(this);
        btn->onClick.AddListener([self] {
            if (self) self->OnSkillBtn();
        });
    }
}

void Player::UpdateSkill() {
    engine::GameObject* skill = gameObject()->Find("anima/roleSkill");
    if (!skill) return;
    // The mask is the reverse of the fill: energy 70 gives e 0.7, a fill of 0.7 and a mask of 0.3.
    const float e = skillNengliang / kFullEnergy;
    if (auto* mask = Widget<engine::Image>(skill, "mask")) {
        engine::Tween::Kill(mask);
        engine::Tween::Fill(mask, 1 - e, 0.2f);
    }
    if (auto* fill = Widget<engine::Image>(skill, "fill")) {
        engine::Tween::Kill(fill);
        engine::Tween::Fill(fill, e, 0.2f);
    }
    if (auto* percent = Widget<engine::Text>(skill, "percent")) {
        percent->SetText(ToolManager::FloatText(ToolManager::GetFloatOne(e) * 100) + "%");
        percent->gameObject()->SetActive(false);
    }
    if (engine::GameObject* ready = skill->Find("anima")) ready->SetActive(e >= 1);
}

void Player::GetSkillNengliang(float count) {
    // Leaving early when full means the finish effect below plays once per filling and not on each
    // later kill.
    if (skillNengliang >= kFullEnergy) return;
    RoleManager* roles = RoleManager::Instance();
    // The role's speed bonus scales the gain: 0.2 turns a count of 10 into 12. From 95 that makes
    // 107, which is cut to 100.
    skillNengliang += (1 + roles->Sp_NengliangSpeed()) * count;
    if (skillNengliang >= kFullEnergy) {
        skillNengliang = kFullEnergy;
        if (engine::GameObject* skill = gameObject()->Find("anima/roleSkill"))
            SpawnEffect(roles->skillFinishPs.get(), skill, skill->transform().position(), 2);
    }
    UpdateSkill();
}

void Player::SkillCheat() {
    GetSkillNengliang(kFullEnergy);
    // From now on OnSkillBtn does not spend the energy, so a full bar stays full after each use.
    skillCheat = true;
}

void Player::OnSkillBtn() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // Only a full bar fires the skill, and the energy is emptied after the skill has been used. A
    // press before that shows the tip and costs nothing.
    if (skillNengliang >= kFullEnergy) {
        RoleManager::Instance()->Sp_UseZhuDongSkill();
        if (!skillCheat) {
            skillNengliang = 0;
            UpdateSkill();
        }
        return;
    }
    TipPop::Instance()->GenerateTip("能量不足，请先击杀怪物获得能量", 1);
}

}  // namespace game
