// The buff wheel of every fifth won wave: three prizes drawn by weight and three
// fillers shuffled onto six slots, up to three spins that each stop on the next prize,
// the info pop-up of a slot, and the end that applies the prizes spun so far. The wheel
// turns on real time, so it works while the battle stands still.
#include <cmath>
#include <memory>

#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/tool_manager.h"
#include "economy/shop_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "online/nation_match_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// Slot geometry follows from this count: Spin turns 60 degrees per slot and tests its tick modulo
// 60, both being 360 / 6, so another count needs those numbers changed too.
constexpr int32_t kSlotCount = 6;
constexpr float kOpenSeconds = 0.35f;
constexpr float kSpinSeconds = 2.5f;
constexpr float kFinishPsSeconds = 1.f;
constexpr int32_t kFinishPs = 55;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

engine::GameObject* Content(const engine::Ref<engine::GameObject>& pop) {
    return pop ? pop->Find("content") : nullptr;
}

engine::GameObject* Wheel(engine::GameObject* content) {
    return uipath::At(content, "turnTable/in");
}

// Slot i is the grid's child i, the same numbering that resultList and targetIndexDic use.
engine::GameObject* Slot(engine::GameObject* content, int32_t i) {
    engine::GameObject* grid = uipath::At(content, "turnTable/in/grid");
    return grid ? grid->child(static_cast<size_t>(i)) : nullptr;
}

// std::fmod keeps the sign of its first argument, so a negative remainder needs one more turn:
// -1140 leaves -60 and becomes 300. The result lies between 0 and 360.
float Positive(float angle) {
    float a = std::fmod(angle, 360.f);
    return a < 0 ? a + 360.f : a;
}

}  // namespace

// Makes one candidate per tier that has both a weight and parameters; surplus entries of the
// longer list are dropped. The outer lists are read at the same index b, so they must be at least
// as long as buffNameList.
std::vector<nationbuff::Candidate> NationMatchManager::BuildCandidates() const {
    std::vector<nationbuff::Candidate> out;
    for (size_t b = 0; b < buffNameList.size(); ++b) {
        const auto& weights = buffWeightList[b];
        const auto& tiers = buffParamList[b];
        for (size_t t = 0; t < weights.size() && t < tiers.size(); ++t)
            out.push_back(
                {nationbuff::CandidateText({buffNameList[b], tiers[t], buffParamTypeList[b]}),
                 weights[t]});
    }
    return out;
}

void NationMatchManager::OpenTurnTable() {
    engine::GameObject* content = Content(turnPop);
    if (!content) return uipath::LogOnce("界面缺少节点: BattleUI/Pop/turnTablePop/content");
    std::vector<nationbuff::Candidate> candidates = BuildCandidates();
    // A fresh state empties the lists of the previous wheel, which the code below only appends to,
    // and supplies totalCount for the prize count.
    turnTable = TurnTableState{};
    const size_t prizes = static_cast<size_t>(turnTable.totalCount);
    // The sheet check at load guarantees these; a table set by other means is refused.
    size_t positive = 0;
    for (const auto& c : candidates) positive += c.weight > 0;
    // Too few positive weights would leave a prize draw with nothing to choose from, and fewer
    // than six candidates would do the same to a filler draw. The check stands before SetActive,
    // so a refused wheel does not show.
    if (candidates.size() < static_cast<size_t>(kSlotCount) || positive < prizes)
        return engine::Log::Error("全国大赛转盘的候选不足，无法打开转盘");

    turnPop->SetActive(true);
    ToolManager::ScaleIn(content, kOpenSeconds, true);

    // Prizes: drawn by weight among the candidates of positive weight still left, so
    // no candidate is drawn twice.
    std::vector<bool> taken(candidates.size(), false);
    for (size_t n = 0; n < prizes; ++n) {
        std::vector<size_t> left;
        std::vector<float> weights;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (!taken[i] && candidates[i].weight > 0) {
                left.push_back(i);
                weights.push_back(candidates[i].weight);
            }
        // GetWeightIndex answers with a position in the reduced weights, which left maps back to a
        // candidate. With weights 5, 0, 3, 2 and candidate 0 taken, left is {2, 3}, so answer 1
        // picks candidate 3.
        const size_t pick =
            left[static_cast<size_t>(ShopManager::Instance()->GetWeightIndex(weights))];
        taken[pick] = true;
        // The order of drawing is the order of the spins: the first text pushed here is where the
        // first spin stops.
        turnTable.targetList.push_back(candidates[pick].text);
    }
    // Fillers: uniform among the rest, weights play no part.
    std::vector<std::string> rest;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (!taken[i]) rest.push_back(candidates[i].text);
    std::vector<std::string> pool = turnTable.targetList;
    // The pool starts with the prizes and is topped up to six. Erasing the chosen filler keeps the
    // same candidate from filling two slots.
    for (size_t n = prizes; n < static_cast<size_t>(kSlotCount); ++n) {
        auto at = rest.begin() + engine::Random::Range(0, static_cast<int>(rest.size()));
        pool.push_back(*at);
        rest.erase(at);
    }
    // The shuffle onto the slots.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        // Six rounds empty the six-entry pool, so each prize gets its slot recorded in
        // targetIndexDic. Spin and the end button look prizes up there without a check of their
        // own.
        auto at = pool.begin() + engine::Random::Range(0, static_cast<int>(pool.size()));
        for (const std::string& prize : turnTable.targetList)
            if (prize == *at) turnTable.targetIndexDic.insert(prize, slot);
        turnTable.resultList.push_back(*at);
        pool.erase(at);
    }
    DrawTurnTable();
}

// Shows the state OpenTurnTable has just filled and wires the buttons. resultList must already
// hold six texts, since it is indexed by slot without a bounds check.
void NationMatchManager::DrawTurnTable() {
    engine::GameObject* content = Content(turnPop);
    if (!content) return;
    uipath::SetText(content, "btnGrid/turnBtn/remain",
                    "剩余次数 <color=#3CFF00>" + std::to_string(turnTable.remainCount) + "/" +
                        std::to_string(turnTable.totalCount) + "</color>");
    uipath::Show(content, "btnGrid", true);
    uipath::Show(content, "btnGrid/turnBtn", true);
    if (engine::GameObject* wheel = Wheel(content))
        wheel->transform().SetLocalEulerAngles({0, 0, 0});
    for (int32_t i = 0; i < kSlotCount; ++i) {
        engine::GameObject* slot = Slot(content, i);
        if (!slot) continue;
        auto prize = nationbuff::ParseCandidate(turnTable.resultList[static_cast<size_t>(i)]);
        if (!prize) continue;
        uipath::SetSprite(slot, "target", GetTurnBuffSprite(prize->name));
        uipath::SetText(slot, "value", GetShowValueText(prize->name, prize->values, prize->types));
        uipath::Show(slot, "finish", false);
        // The handler runs long after this loop, so it holds the target through a Ref and a
        // finished copy of the description instead of the loop's raw slot pointer.
        engine::Ref<engine::GameObject> target(uipath::At(slot, "target"));
        std::string describe = GetTurnBuffContent(prize->name, prize->values, prize->types);
        uipath::Bind(slot, "infoBtn", [this, target, describe] {
            Click();
            OpenTurnInfo(target.get(), describe);
        });
    }
    uipath::Bind(content, "btnGrid/endBtn", [this] {
        Click();
        // Only the prizes of finished spins are won.
        const size_t spun = static_cast<size_t>(turnTable.totalCount - turnTable.remainCount);
        std::vector<std::string> prizes(
            turnTable.targetList.begin(),
            turnTable.targetList.begin() + static_cast<std::ptrdiff_t>(spun));
        // Filled in the order of prizes, because TurnRewardIE pairs the two lists by index.
        std::vector<engine::Ref<engine::GameObject>> from;
        engine::GameObject* shown = Content(turnPop);
        for (const std::string& prize : prizes)
            from.emplace_back(
                uipath::At(Slot(shown, turnTable.targetIndexDic.at(prize)), "target"));
        StartRoutine(TurnRewardIE(std::move(prizes), std::move(from)), "TurnRewardIE");
        turnPop->SetActive(false);
    });
    uipath::Bind(content, "btnGrid/turnBtn", [this] {
        Click();
        Spin();
    });
}

// Turns to the next prize in targetList, numbered by the spins already completed. With three
// targets, k is 0, 1 and 2; a call after the last spin gives 3 and returns.
void NationMatchManager::Spin() {
    engine::GameObject* content = Content(turnPop);
    engine::GameObject* wheel = Wheel(content);
    const int32_t k = turnTable.totalCount - turnTable.remainCount;
    if (!wheel || k < 0 || static_cast<size_t>(k) >= turnTable.targetList.size()) return;
    // Hiding the whole grid takes away both buttons during the turn, so neither a second spin nor
    // the end can be pressed before remainCount is updated.
    uipath::Show(content, "btnGrid", false);
    const std::string prize = turnTable.targetList[static_cast<size_t>(k)];
    const int32_t s = turnTable.targetIndexDic.at(prize);
    // Starting between 0 and 360 guarantees at least three full turns, as the goal is -1080 or
    // lower. From a raw -1140, a spin to slot 0 would move just 60 degrees, and forwards.
    wheel->transform().SetLocalEulerAngles(
        {0, 0, Positive(wheel->transform().localEulerAngles().z)});
    // One tick each time the pointer passes the first 15 degrees of a slot.
    auto armed = std::make_shared<bool>(true);
    engine::Ref<engine::GameObject> turning(wheel);
    // The goal is absolute, not relative to the last stop: slot 2 gives -120 - 1080 = -1200, three
    // full turns and then 120 degrees, which reads as 240 once made positive.
    engine::Tween::LocalRotate(wheel, {0, 0, -(60.f * s) - 1080.f}, kSpinSeconds,
                               engine::RotateMode::FastBeyond360)
        .SetUpdate(true)
        .OnUpdate([turning, armed] {
            if (!turning) return;
            // As the angle falls from 140 to 130 the remainder goes from 20 to 10 and one tick
            // sounds. At 122 the wheel is still in the window but disarmed; leaving the window
            // arms it again.
            const bool inWindow =
                std::fmod(Positive(turning->transform().localEulerAngles().z), 60.f) < 15.f;
            if (inWindow && *armed) AudioManager::Instance()->PlayAudio("转盘转动", false);
            *armed = !inWindow;
        })
        .OnComplete([this, s, prize] {
            // Looked up again because the pointers taken at the start of the spin may no longer be
            // valid when the tween ends.
            engine::GameObject* shown = Content(turnPop);
            uipath::Show(shown, "btnGrid", true);
            // Counted here and not at the start, so that the end button pays for finished spins
            // alone. At 0 the spin button goes and the end button stays.
            turnTable.remainCount -= 1;
            uipath::SetText(shown, "btnGrid/turnBtn/remain",
                            "剩余次数 <color=#3CFF00>" + std::to_string(turnTable.remainCount) +
                                "/" + std::to_string(turnTable.totalCount) + "</color>");
            uipath::Show(shown, "btnGrid/turnBtn", turnTable.remainCount > 0);
            engine::GameObject* slot = Slot(shown, s);
            uipath::Show(slot, "finish", true);
            if (engine::GameObject* tmpl =
                    EffectTemplate(BattleManager::Instance()->battlePsArr, kFinishPs);
                tmpl && slot) {
                // Held by Ref, since the burst may disappear with its slot before the delay ends.
                // A missing template or slot only skips the burst.
                engine::Ref<engine::GameObject> burst(SpawnChildEffect(tmpl, slot, -1));
                ToolManager::Instance()->DelayReal(kFinishPsSeconds, [burst] {
                    if (burst) engine::Destroy(burst.get());
                });
            }
            const auto parsed = nationbuff::ParseCandidate(prize);
            // A prize text that cannot be parsed gets the buff sound.
            AudioManager::Instance()->PlayAudio(
                parsed && CheckIsDebuff(parsed->name) ? "转盘debuff" : "转盘buff", false);
        });
}

void NationMatchManager::OpenTurnInfo(engine::GameObject* slotTarget, const std::string& content) {
    engine::GameObject* info = uipath::At(Content(turnPop), "infoPop");
    if (!info) return;
    info->SetActive(true);
    engine::GameObject* box = uipath::At(info, "content");
    // Moves the box onto the slot that was pressed; without a target it keeps its last position.
    if (box && slotTarget) box->transform().SetPosition(slotTarget->transform().position());
    ToolManager::ScaleIn(box, kOpenSeconds, true);
    uipath::SetText(box, "content", content);
    engine::Ref<engine::GameObject> shown(info);
    uipath::Bind(info, "closeBtn", [shown] {
        Click();
        if (shown) shown->SetActive(false);
    });
}

// Both lists are taken by value because the routine goes on after the button handler has returned;
// references would dangle after the first wait. Prizes are applied in spin order, 0.1 seconds
// apart, and a text that does not parse is passed over but still waits.
engine::Routine NationMatchManager::TurnRewardIE(
    std::vector<std::string> prizes, std::vector<engine::Ref<engine::GameObject>> from) {
    for (size_t i = 0; i < prizes.size(); ++i) {
        if (auto prize = nationbuff::ParseCandidate(prizes[i]))
            GetTurnBuff(prize->name, prize->values, prize->types, from[i].get());
        co_await engine::WaitSeconds{0.1f};
    }
}

}  // namespace game
