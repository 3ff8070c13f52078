/*
 * Animates the closed reward boxes and fills the preview bubble that opens at a box. Its functions
 * keep no state of their own: each rewrites the scene nodes it is handed, so a caller can repeat
 * the call at every redraw.
 */
#include "economy/box_widgets.h"

#include "core/audio_manager.h"
#include "core/ui_nodes.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"

namespace game::boxes {

using engine::GameObject;

void ShakeClosedBox(GameObject* close, bool shake) {
    if (!close) return;
    // The old loop ends before the angle is reset; otherwise it would go on turning the node, and
    // repeated redraws would stack shakes.
    engine::Tween::Kill(close);
    close->transform().SetLocalEulerAngles({0, 0, 0});
    if (shake)
        engine::Tween::PunchRotation(close, {0, 0, 7}, 2, 5, 0.4f)
            .SetLoops(-1, engine::LoopType::Restart);
}

void ShowRewardTip(GameObject* tip, GameObject* box, const RewardDic& reward) {
    if (!tip || !box) return;
    tip->SetActive(true);
    if (GameObject* content = tip->Find("content")) {
        content->transform().SetPosition(box->transform().position());
        content->transform().SetLocalScale({0, 0, 0});
        engine::Tween::Scale(content, 1.f, 0.35f).SetEase(engine::Ease::OutBack);
    }
    // The bubble grows cells as it needs them.
    if (GameObject* grid = tip->Find("content/grid")) {
        // Cells left from a longer reward are hidden first, or they would show beside this one.
        for (GameObject* cell : grid->children()) cell->SetActive(false);
        size_t k = 0;
        MoneyManager* money = MoneyManager::Instance();
        for (const auto& [key, count] : reward) {
            // The first cell is the template for new ones, so an empty grid ends the loop. With 2
            // cells and 3 rewards, the third pass has k = 2 and clones once.
            if (grid->childCount() == 0) break;
            while (grid->childCount() <= k) engine::Instantiate(grid->child(0), grid);
            GameObject* cell = grid->child(k++);
            cell->SetActive(true);
            if (GameObject* target = cell->Find("target"))
                if (auto* image = target->GetComponent<engine::Image>())
                    image->sprite = money->GetRewardSprite(key);
            ui::SetLabel(ui::Under(cell, "count"), "x" + std::to_string(count));
        }
    }
    // The handler outlives this call, so it holds a Ref and tests it before use.
    engine::Ref<GameObject> shown(tip);
    ui::Bind(tip->Find("closeBtn"), [shown] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        if (shown) shown->SetActive(false);
    });
}

}  // namespace game::boxes
