// Bag edit: the bag panel grows to the whole board, extension pieces may be put down
// beside the bag and the bag itself moved; leaving it joins what touches the bag and
// fits the panel to the cells.
#include <algorithm>
#include <limits>
#include <vector>

#include "bag/bag_cube.h"
#include "bag/bag_move.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {

using engine::GameObject;
using ui::ButtonOf;
using ui::ShowIf;

// Neighbouring cells of the grid lie this far apart in the panel's units.
constexpr float kCellSpacing = 167;

BagMove* GridMove(const engine::Ref<GameObject>& grid) {
    return grid ? grid->GetComponent<BagMove>() : nullptr;
}

}  // namespace

engine::Vec2 BattleManager::BagPanelSize(int32_t columns, int32_t rows) {
    return {135.f + 150.f * static_cast<float>(columns), 152.f + 150.f * static_cast<float>(rows)};
}

void BattleManager::InitBagEdit(int32_t bagWidthCount, int32_t bagHighCount) {
    editColumns_ = bagWidthCount;
    editRows_ = bagHighCount;
    if (bagGrid) bagGridInitPos = bagGrid->transform().position();
    enterBagEditAction = [] { BattleManager::Instance()->EnterBagEdit(); };
    if (engine::Button* exit = ButtonOf(bagExitBtn)) {
        exit->onClick.RemoveAllListeners();
        exit->onClick.AddListener([] { BattleManager::Instance()->ExitBagEdit(); });
    }
}

void BattleManager::AutoEnterEdit() {
    if (bagExitBtn && !bagExitBtn->activeSelf() && enterBagEditAction) enterBagEditAction();
}

void BattleManager::EnterBagEdit() {
    GameObject* grid = bagGrid.get();
    if (!grid || !bagTrans) return;
    ShowIf(bagExitBtn, true);
    if (engine::Button* exit = ButtonOf(bagExitBtn)) exit->interactable = false;
    if (equipBag) equipBag->SetParent(grid);
    engine::Tween::Move(grid, bagGridInitPos, 0.2f);
    engine::Tween::RectSize(bagTrans.get(), BagPanelSize(editColumns_, editRows_), 0.2f)
        .OnComplete([] {
            BattleManager* self = BattleManager::Instance();
            if (engine::Button* exit = ButtonOf(self->bagExitBtn)) exit->interactable = true;
            if (BagMove* move = GridMove(self->bagGrid)) move->SetEnabled(true);
        });
    ToolManager::Instance()->Delay(0.1f, [] {
        GameObject* slots = BattleManager::Instance()->bagGridBg.get();
        if (!slots) return;
        slots->SetActive(true);
        for (GameObject* slot : slots->children())
            if (slot->activeSelf()) ToolManager::ShowHideUi(slot, true, 0.1f, false);
    });
    LockPieces(true);
    for (auto* button :
         {&rollBtn, &freeRollBtn, &battleBtn, &rollBtn2, &freeRollBtn2, &battleBtn2, &adRollBtn2})
        ShowIf(*button, false);
}

void BattleManager::ExitBagEdit() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    GameObject* grid = bagGrid.get();
    if (!grid || !bagTrans) return;
    // Each waiting piece is tested once, in child order: a piece that touches the bag
    // only through one tested after it goes back to the strip.
    std::vector<engine::Ref<BagMove>> waiting;
    if (tempAddParent)
        for (GameObject* child : tempAddParent->children())
            if (auto* move = child->GetComponent<BagMove>()) waiting.emplace_back(move);
    for (auto& move : waiting)
        if (move) move->CheckCouldMerge();

    ShowIf(bagExitBtn, false);
    bagGridInitPos = grid->transform().position();
    if (BagMove* move = GridMove(bagGrid)) move->SetEnabled(false);

    // The cells' span; in bag edit the placed pieces hang under the grid too, so only
    // the bag cells count.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (GameObject* child : grid->children()) {
        if (!child->GetComponent<BagCube>()) continue;
        engine::Vec3 p = child->transform().localPosition();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        any = true;
    }
    if (any) {
        auto span = [](float extent) {
            return static_cast<int32_t>(numfmt::GetIntRound(extent / kCellSpacing)) + 1;
        };
        engine::Tween::RectSize(bagTrans.get(), BagPanelSize(span(maxX - minX), span(maxY - minY)),
                                0.2f);
        engine::Tween::LocalMove(grid, {-(maxX + minX) / 2, -(maxY + minY) / 2, 0}, 0.2f)
            .OnComplete([] {
                BattleManager* self = BattleManager::Instance();
                if (self->equipBag && self->bagTrans)
                    self->equipBag->SetParent(self->bagTrans.get());
            });
    } else if (equipBag) {
        equipBag->SetParent(bagTrans.get());
    }
    ShowIf(bagGridBg, false);
    LockPieces(false);
    for (auto* button : {&rollBtn, &battleBtn, &rollBtn2, &battleBtn2, &adRollBtn2})
        ShowIf(*button, true);
    ShowIf(freeRollBtn, freeRollCount > 0);
    ShowIf(freeRollBtn2, freeRollCount > 0);
    UpdateRollBtn();
}

}  // namespace game
