// The icons of the daily challenge's bonus and handicap, in the daily pop-up (today's)
// and in the battle (the battle's), each opening its description in a bubble.
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"

namespace game {

using engine::GameObject;

// Modifier ids count from 1 and the sprite array from 0, so id 3 takes element 2. An id outside
// the array, 0 included, leaves the old sprite in place and logs a warning.
void DungeonManager::ShowModifierIcon(GameObject* icon, int32_t id) const {
    auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    if (InTable(dcBuffSpriteArr.size(), id - 1))
        image->sprite = dcBuffSpriteArr[static_cast<size_t>(id - 1)];
    else
        engine::Log::Warning("每日挑战词条 " + std::to_string(id) + " 没有图标");
}

void DungeonManager::OpenBuffBubble(GameObject* infoPop, GameObject* icon,
                                    const std::string& text) {
    if (!infoPop) return;
    for (GameObject* child : infoPop->children()) child->SetActive(false);
    if (GameObject* mid = infoPop->Find("mid")) {
        mid->SetActive(true);
        if (icon) mid->transform().SetPosition(icon->transform().position());
        // Real time: the battle may stand at time scale 0.
        engine::Tween::Kill(mid);
        // From() runs from 0 up to the scale the node has now, so without this reset a tween cut
        // off halfway would make its partial size the final one.
        mid->transform().SetLocalScale({1, 1, 1});
        engine::Tween::Scale(mid, 0.f, 0.35f).From().SetEase(engine::Ease::OutBack).SetUpdate(true);
        ui::SetLabel(mid->Find("content"), text);
    }
    GameObject* mask = infoPop->Find("mask");
    ui::SetShown(mask, true);
    engine::Ref<GameObject> bubble(infoPop);
    // Closing hides the children and leaves infoPop itself alone, because OpenBuffBubble never
    // switches infoPop back on.
    ui::Bind(mask, [bubble] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        if (bubble)
            for (GameObject* child : bubble->children()) child->SetActive(false);
    });
}

// The text comes as a function and is called on each press, so the bubble describes the modifier
// current at that moment, not at binding.
void DungeonManager::BindBuffIcon(GameObject* icon, GameObject* infoPop,
                                  std::function<std::string()> text) {
    engine::Ref<GameObject> at(icon), bubble(infoPop);
    ui::Bind(icon, [at, bubble, text = std::move(text)] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        OpenBuffBubble(bubble.get(), at.get(), text());
    });
}

void DungeonManager::InitBattleBuffTrans(bool isOffline) {
    // Offline battles take today's picks; otherwise the indices already held are kept, so they
    // must be set before this call. This runs ahead of the node check and so happens even without
    // icons.
    if (isOffline) {
        tempBuffIndex = GetDcBuffIndex();
        tempDebuffIndex = GetDcDebuffIndex();
    }
    GameObject* trans = BattleManager::Instance()->dcBuffTrans.get();
    if (!trans) return;
    GameObject* up = trans->child(0);
    GameObject* down = trans->child(1);
    GameObject* infoPop = trans->Find("infoPop");
    // Two lookups: tempBuffIndex is a position in the list, and the entry there is the 1-based id.
    // Position 0 holding id 4 shows sprite element 3.
    if (InTable(dcUpBuffIndexList.size(), tempBuffIndex))
        ShowModifierIcon(ui::Under(up, "image"),
                         dcUpBuffIndexList[static_cast<size_t>(tempBuffIndex)]);
    if (InTable(dcDownBuffIndexList.size(), tempDebuffIndex))
        ShowModifierIcon(ui::Under(down, "image"),
                         dcDownBuffIndexList[static_cast<size_t>(tempDebuffIndex)]);
    BindBuffIcon(up, infoPop, [] {
        DungeonManager* self = DungeonManager::Instance();
        return self->GetDcBuffDes(self->tempBuffIndex);
    });
    BindBuffIcon(down, infoPop, [] {
        DungeonManager* self = DungeonManager::Instance();
        return self->GetDcDebuffDes(self->tempDebuffIndex);
    });
}

}  // namespace game
