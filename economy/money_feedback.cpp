// The purse's reward feedback: the common reward pop-up, currency icons flying to
// their counters and the floating count texts. None of it changes a balance; the
// grant has happened before. Everything here runs on game time, and every random
// offset and duration comes from the cosmetic stream.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

constexpr float kCellGap = 0.1f;      // seconds between two cells growing
constexpr float kCellGrow = 0.35f;    // seconds one cell takes to grow
constexpr float kBurstLife = 1.5f;    // seconds the opening burst stays
constexpr int32_t kMaxFlyIcons = 10;  // icons of one flight at most

engine::GameObject* Shown(engine::GameObject* copy) {
    // Templates may be kept inactive; their copies show.
    if (copy) copy->SetActive(true);
    return copy;
}

engine::GameObject* ObjectOf(const engine::Ref<engine::Text>& text) {
    return text ? text->gameObject() : nullptr;
}

}  // namespace

// One opening of the reward pop-up, shared by its close handler and its routine.
struct MoneyManager::RewardPopOpening {
    // A copy, because the routine goes on reading it after OpenCommonRewardPop has returned.
    RewardDic rewardDic;
    engine::Ref<engine::GameObject> grid;
    std::function<void()> closeAction;
    // The pause between two cells; a press during the animation sets it to 0, and the routine
    // picks that up at its next wait.
    float animaTime = kCellGap;
    // Decides what a press on the close button does: hurry the cells while true, close the pop-up
    // once false.
    bool inAnima = true;
};

// Fills only the template fields that are still empty, so a template set in the scene wins over
// the one kept under the pop-up. It needs rewardPop to be found already.
void MoneyManager::FindTemplates() {
    engine::GameObject* kept = rewardPop ? rewardPop->Find("templates") : nullptr;
    if (!kept) return;
    auto take = [kept](engine::Ref<engine::GameObject>& field, const char* name) {
        if (!field) field = kept->Find(name);
    };
    take(rewardCell, "rewardCell");
    take(rewardPopBaozhaPs, "baozhaPs");
    take(flyGold, "flyGold");
    take(flyGem, "flyGem");
    take(flyTili, "flyTili");
    take(flySilver, "flySilver");
    take(countTextTrans, "countText");
}

void MoneyManager::OpenCommonRewardPop(const RewardDic& rewardDic,
                                       std::function<void()> closeAction) {
    if (rewardDic.empty()) return;  // nothing to show, and the close action never runs
    engine::GameObject* pop = rewardPop.get();
    if (!pop) {
        engine::Log::Error("奖励弹窗不存在: Pop/rewardPop");
        return;
    }
    AudioManager::Instance()->PlayAudio("领取奖励", false);
    pop->SetActive(true);
    engine::GameObject* content = pop->Find("content");
    engine::GameObject* grid = pop->Find("content/grid");
    // Cells of the previous opening are cleared before the routine adds new ones.
    ToolManager::ClearChild(grid);

    // Shared between the routine and the close listener, so the state lives until the last of them
    // lets go of it.
    auto opening = std::make_shared<RewardPopOpening>();
    opening->rewardDic = rewardDic;
    opening->grid = grid;
    opening->closeAction = std::move(closeAction);
    StartRoutine(RewardAppearIe(opening), "RewardAppearIe");

    engine::GameObject* close = pop->Find("content/closeBtn");
    if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr) {
        // Drops the listener of an earlier opening along with its close action, so a press serves
        // the current opening alone.
        button->onClick.RemoveAllListeners();
        engine::Ref<engine::GameObject> shown(pop);
        button->onClick.AddListener([opening, shown] {
            if (opening->inAnima) {
                opening->animaTime = 0;  // the rest grow one per frame; the pop-up stays
            } else {
                AudioManager::Instance()->PlayAudio("关闭弹窗", false);
                if (shown) shown->SetActive(false);
                if (opening->closeAction) opening->closeAction();
            }
            // Runs on both kinds of press, the one that hurries the cells and the one that closes.
            EquipManager::Instance()->UpdateTip();
        });
    }
    if (rewardPopBaozhaPs && content)
        engine::Destroy(Shown(engine::Instantiate(rewardPopBaozhaPs.get(), content)), kBurstLife);
}

// The pointer is taken by value so that the suspended routine owns a share of the state; a
// reference could dangle after the first wait.
engine::Routine MoneyManager::RewardAppearIe(std::shared_ptr<RewardPopOpening> opening) {
    for (const auto& [key, n] : opening->rewardDic) {
        // Leaving the loop early still lets the routine reach its end, where inAnima turns false;
        // otherwise the pop-up could not be closed.
        if (!opening->grid || !rewardCell) break;
        engine::GameObject* cell =
            Shown(engine::Instantiate(rewardCell.get(), opening->grid.get()));
        if (!cell) break;
        bool frag =
            key.find("[碎片]") != std::string::npos || key.find("[角色碎片]") != std::string::npos;
        FillRewardCell(cell, key, "x" + std::to_string(n), frag);
        // Every cell is created at scale zero before the first one grows, so they appear one after
        // another in a grid that is already full.
        cell->transform().SetLocalScale({0, 0, 0});
    }
    co_await engine::WaitSeconds{kCellGap};
    // The grid is read afresh each step: a later opening may have refilled it.
    for (size_t i = 0; opening->grid && i < opening->grid->childCount(); ++i) {
        engine::Tween::Scale(opening->grid->child(i), 1.f, kCellGrow)
            .SetEase(engine::Ease::OutBack);
        co_await engine::WaitSeconds{opening->animaTime};  // 0 still waits a frame
    }
    opening->inAnima = false;
}

// Only silver and the match gems start from startTrans; gold, gems and stamina ignore it and start
// under the canvas. A type not named here flies nothing.
void MoneyManager::FlyMoney(const std::string& type, engine::GameObject* startTrans) {
    if (type == "金币") {
        FlyAnima(ObjectOf(goldText), flyGold.get(), 10, nullptr);
    } else if (type == "钻石") {
        FlyAnima(ObjectOf(gemText), flyGem.get(), 10, nullptr);
    } else if (type == "体力") {
        FlyAnima(ObjectOf(tiliText), flyTili.get(), 10, nullptr);
    } else if (type == "银币") {
        FlyAnima(ObjectOf(silverText), flySilver.get(), 7, startTrans);
    } else if (type == "全国大赛钻石") {
        FlyAnima(NationMatchManager::Instance()->nationGemText.get(), flyGem.get(), 7, startTrans);
    }
}

void MoneyManager::FlyAnima(engine::GameObject* endUi, engine::GameObject* targetFly,
                            int32_t number, engine::GameObject* startTrans) {
    engine::GameObject* root = canvas.get();
    if (!endUi || !targetFly || !root) return;
    engine::RandomStream& rng = engine::Random::Cosmetic();
    // The cap applies to whatever number is asked: 7 gives 7 icons, and 25 would give 10.
    for (int32_t i = 0; i < std::min(number, kMaxFlyIcons); ++i) {
        engine::GameObject* icon = Shown(engine::Instantiate(targetFly, root));
        engine::Transform& t = icon->transform();
        // Each icon is placed in the space of its starting parent. With a start node it appears
        // slightly above it, the vertical offset running from 0 to about 100.
        if (startTrans) {
            icon->SetParent(startTrans, true);
            int dx = rng.Range(-50, 50);
            int dy = rng.Range(-50, 50);
            t.SetLocalPosition({static_cast<float>(dx), 50.f + static_cast<float>(dy), 0});
        } else {
            icon->SetParent(root, true);
            int dx = rng.Range(-150, 150);
            int dy = rng.Range(-450, 0);
            t.SetLocalPosition({static_cast<float>(dx), static_cast<float>(dy), 0});
        }
        t.SetLocalRotation(engine::Quat{});
        // Moves the icon beside the counter while keeping its place on screen, so that the
        // counter's local position below is a valid target for the local move.
        icon->SetParent(endUi->parent(), true);
        // Each icon draws its own duration, so they arrive spread over about a second.
        float duration = rng.Range(1.f, 2.f);
        // The completion handler runs later, when the icon may be gone already, so it holds a
        // checked reference.
        engine::Ref<engine::GameObject> flying(icon);
        engine::Tween::LocalMove(icon, endUi->transform().localPosition(), duration)
            .SetEase(engine::Ease::InBack)
            .OnComplete([flying] {
                if (flying) engine::Destroy(flying.get());
            });
    }
}

// Type 1 is interest, 2 gold and 3 gems, each switching on its matching child; other types show
// the bare number. The symbol goes straight before the count, so "+" and 5 read "+5".
void MoneyManager::ShowCountText(engine::GameObject* startTrans, int32_t count, int32_t type,
                                 const std::string& symbol) {
    engine::GameObject* root = canvas.get();
    if (!startTrans || !countTextTrans || !root) return;
    engine::GameObject* obj = Shown(engine::Instantiate(countTextTrans.get(), root));
    engine::Transform& t = obj->transform();
    engine::Text* label = obj->GetComponent<engine::Text>();
    if (!label) label = obj->GetComponentInChildren<engine::Text>(true);
    if (label) label->SetText(symbol + std::to_string(count));
    auto showChild = [obj](const char* name) {
        if (engine::GameObject* c = obj->Find(name)) c->SetActive(true);
    };
    float distance = 30;
    if (type == 1) {
        showChild("利息");
        // Interest grows in quickly and is not faded out again; it stays readable until it is
        // destroyed. The other types fade in and out over half a second each.
        if (label) engine::Tween::Fade(label, 1.f, 0.2f);
        engine::Tween::Scale(obj, 1.f, 0.2f);
        t.SetPosition(startTrans->transform().position());
        distance = 50;
    } else {
        if (label)
            engine::Tween::NewSequence()
                .Append(engine::Tween::Fade(label, 1.f, 0.5f))
                .Append(engine::Tween::Fade(label, 0.f, 0.5f));
        t.SetLocalScale({0.5f, 0.5f, 0.5f});
        engine::Tween::NewSequence()
            .Append(engine::Tween::Scale(obj, 1.f, 0.5f))
            .Append(engine::Tween::Scale(obj, 0.5f, 0.5f));
        t.SetPosition(startTrans->transform().position());
        if (type == 3) showChild("钻石");
        if (type == 2) showChild("金币");
        // A small random shift keeps several gold or gem texts from the same node from covering
        // one another.
        if (type == 2 || type == 3) {
            engine::RandomStream& rng = engine::Random::Cosmetic();
            float dx = rng.Range(-0.1f, 0.1f);
            float dy = rng.Range(-0.1f, 0.1f);
            t.SetPosition(t.position() + engine::Vec3{dx, dy, 0});
        }
    }
    engine::Ref<engine::GameObject> floating(obj);
    // The jump's end is computed from the local position, so every change of position must come
    // before this line. Interest travels 50 units sideways, the rest 30.
    engine::Tween::LocalJump(obj, t.localPosition() + engine::Vec3{distance, 0, 0}, 50, 1, 1)
        .SetEase(engine::Ease::Linear)
        .OnComplete([floating, type] {
            // Interest lingers for 0.6 seconds after landing; other types go at once.
            if (floating) engine::Destroy(floating.get(), type == 1 ? 0.6f : 0.f);
        });
}

}  // namespace game
