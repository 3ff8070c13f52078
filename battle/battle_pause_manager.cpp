/*
 * Pausing sets the engine's time scale to 0, and resuming puts back the battle manager's
 * gameNormalSpeed. Opening the pause rebuilds a grid with one cell per chosen trait, read from the
 * parallel lists of BattleExpManager. A tap on a cell passes its index on, and that index picks
 * both the description and the bubble that shows it. Leaving the battle takes a second pop-up
 * nested in the first. Button handlers go back through the singleton when clicked, and both
 * pop-ups must have been looked up on the canvas before use.
 */
#include "battle/battle_pause_manager.h"

#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::Bind;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// A cell without the named node, or a node without an Image, is passed over, so the rest of the
// cell still gets filled.
void SetSprite(GameObject* node, const std::string& sprite) {
    if (auto* image = node ? node->GetComponent<engine::Image>() : nullptr) image->sprite = sprite;
}

}  // namespace

// Only the cell template is registered as a field; the pop-ups are found by path at run time.
void BattlePauseManager::Describe(engine::TypeBuilder<BattlePauseManager>& b) {
    b.Field("spCell", &BattlePauseManager::spCell);
}

void BattlePauseManager::Start() {
    FindPops();
}

// While pausePop is empty each call searches again, so openers can call this freely. exitPop is
// looked up only together with pausePop.
void BattlePauseManager::FindPops() {
    if (pausePop) return;
    pausePop = MainManager::Instance()->FindOnCanvas("BattleUI/Pop/PausePop");
    exitPop = pausePop ? pausePop->Find("content/exitPop") : nullptr;
}

// The outer columns get their own bubbles: indices 0 and 6 give "left", 5 and 11 "right", and 7
// (column 1) "mid".
const char* BattlePauseManager::BubbleFor(size_t i) {
    const size_t column = i % 6;
    return column == 0 ? "left" : column == 5 ? "right" : "mid";
}

std::string BattlePauseManager::BubbleText(std::string describe) {
    static const std::string kFrom = "3CFF00", kTo = "F032C3";
    // The search resumes after the inserted text, so a replacement is never scanned again.
    for (size_t at = describe.find(kFrom); at != std::string::npos;
         at = describe.find(kFrom, at + kTo.size()))
        describe.replace(at, kFrom.size(), kTo);
    return describe;
}

void BattlePauseManager::OnReturnBtn() {
    if (BattleManager::Instance()->inMoveEquip) return;
    Click();
    const int32_t step = GuideManager::Instance()->guideStep;
    if (step >= 2 && step <= 4) {
        TipPop::Instance()->GenerateTip("请先完成引导", 0.5f);
        return;
    }
    OpenPausePop();
}

void BattlePauseManager::OpenPausePop() {
    FindPops();
    GameObject* pop = pausePop.get();
    if (!pop) return;
    // Time stops only once the pop-up is known to exist; otherwise the battle would freeze with
    // nothing on screen to resume it.
    engine::Time::SetTimeScale(0);
    // A close button on the pop-up resumes as "continueBtn" does: the battle never
    // stays frozen behind a closed pause.
    CenterManager::Instance()->OpenPop(
        pop, [] { engine::Time::SetTimeScale(BattleManager::Instance()->gameNormalSpeed); }, true);
    FillTraitGrid();
    if (GameObject* info = pop->Find("content/infoPop")) ToolManager::HideChild(info);
    Bind(pop->Find("content/continueBtn"), [] {
        Click();
        BattlePauseManager::Instance()->Continue();
    });
    Bind(pop->Find("content/returnBtn"), [] {
        Click();
        // At this step the tip is shown and the pause stays open, so resuming is still possible.
        if (GuideManager::Instance()->guideStep == 5) {
            TipPop::Instance()->GenerateTip("请先完成战斗", 0.5f);
            return;
        }
        BattlePauseManager::Instance()->OpenExitPop();
    });
}

void BattlePauseManager::Continue() {
    if (pausePop) pausePop->SetActive(false);
    engine::Time::SetTimeScale(BattleManager::Instance()->gameNormalSpeed);
}

void BattlePauseManager::FillTraitGrid() {
    GameObject* grid = pausePop ? pausePop->Find("content/bg/scroll/view/grid") : nullptr;
    if (!grid) return;
    // Clearing comes before the checks below, so a missing manager or template leaves an empty
    // grid, not the cells of an earlier pause.
    ToolManager::ClearChildImmediate(grid);
    const BattleExpManager* exp = BattleExpManager::Existing();
    if (!exp || !spCell) return;
    // The shortest list sets the count, keeping each index valid in all four: sizes 4, 4, 3 and 4
    // give 3 cells.
    const size_t n = std::min({exp->selectName.size(), exp->selectDescribe.size(),
                               exp->selectRate.size(), exp->selectType.size()});
    SpecificManager* specifics = SpecificManager::Instance();
    const auto& bgs = MoneyManager::Instance()->rewardBgSpriteArr;
    for (size_t i = 0; i < n; ++i) {
        GameObject* cell = engine::Instantiate(spCell.get(), grid);
        cell->SetActive(true);
        const int32_t rate = exp->selectRate[i];
        // Rates count from 1, so rate 3 takes bgs[2]. A rate of 0 or beyond the array leaves the
        // template's background.
        if (rate >= 1 && static_cast<size_t>(rate) <= bgs.size())
            SetSprite(cell->Find("bg"), bgs[static_cast<size_t>(rate - 1)]);
        const std::string& name = exp->selectName[i];
        SetSprite(cell->Find("target"), exp->selectType[i] == 0
                                            ? specifics->GetSpecificSprite(name)
                                            : specifics->GetSpecificSprite_common(name));
        GameObject* btn = cell->Find("btn");
        engine::Ref<GameObject> at(btn);
        Bind(btn, [i, at] {
            Click();
            BattlePauseManager::Instance()->ShowInfo(i, at.get());
        });
    }
}

void BattlePauseManager::ShowInfo(size_t i, GameObject* btn) {
    GameObject* info = pausePop ? pausePop->Find("content/infoPop") : nullptr;
    const BattleExpManager* exp = BattleExpManager::Existing();
    // The index was captured when the grid was filled, so it is checked again against the list as
    // it stands at the tap.
    if (!info || !exp || i >= exp->selectDescribe.size()) return;
    // Hiding all children first removes the bubble of an earlier tap, so two never show together.
    ToolManager::HideChild(info);
    GameObject* bubble = info->Find(BubbleFor(i));
    if (bubble) {
        bubble->SetActive(true);
        if (btn) bubble->transform().SetPosition(btn->transform().position());
        ToolManager::ScaleIn(bubble, 0.35f, true);
        if (GameObject* content = bubble->Find("content"))
            if (auto* text = content->GetComponent<engine::Text>())
                text->SetText(BubbleText(exp->selectDescribe[i]));
    }
    // The mask is a child of infoPop too, so it is switched on after the hiding above. A tap on it
    // hides the bubble and the mask itself.
    if (GameObject* mask = info->Find("mask")) {
        mask->SetActive(true);
        Bind(mask, [] {
            Click();
            BattlePauseManager* self = BattlePauseManager::Instance();
            if (GameObject* pop = self->pausePop.get())
                if (GameObject* shown = pop->Find("content/infoPop")) ToolManager::HideChild(shown);
        });
    }
}

void BattlePauseManager::OpenExitPop() {
    FindPops();
    GameObject* pop = exitPop.get();
    if (!pop) return;
    // No close callback is given here, unlike for the pause: dismissing the confirmation must not
    // restart time while the pause is still open.
    CenterManager::Instance()->OpenPop(pop, nullptr, true);
    Bind(pop->Find("content/btn"), [] {
        Click();
        BattlePauseManager* self = BattlePauseManager::Instance();
        if (self->exitPop) self->exitPop->SetActive(false);
        if (self->pausePop) self->pausePop->SetActive(false);
        BattleManager* battle = BattleManager::Instance();
        battle->ResetGameNormalSpeed();
        battle->ExitBattle(nullptr);
    });
}

}  // namespace game
