#include "menu/center_manager.h"

#include "economy/dungeon_manager.h"
#include "engine/core/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"

namespace game {

void CenterManager::Init() {
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tabParent = main->FindOnCanvas("MainTab");
    downGrid = main->FindOnCanvas("Down/grid");
    engine::GameObject* tabs = tabParent.get();
    auto tab = [tabs](const char* name) { return tabs ? tabs->Find(name) : nullptr; };
    zhangjieTab = tab("ZhangjieTab");
    shopTab = tab("ShopTab");
    equipTab = tab("EquipTab");
    roleTab = tab("RoleTab");
    nationMatchTab = tab("NationMatchTab");
}

void CenterManager::EnterTab(int32_t /*tabIndex*/) {
    DungeonManager::Instance()->ExitDungeon();
    engine::Log::Warning("CenterManager.EnterTab: not built yet");
}

void CenterManager::OpenPop(engine::GameObject* pop, std::function<void()> closeAction,
                            bool realTime) {
    if (!pop) return;
    pop->SetActive(true);
    engine::GameObject* content = pop->Find("content");
    if (!content) return;
    engine::GameObject* close = content->Find("closeBtn");
    if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr) {
        button->onClick.RemoveAllListeners();
        engine::Ref<engine::GameObject> shown(pop);
        // The "关闭弹窗" sound joins with the sound manager.
        button->onClick.AddListener([shown, closeAction] {
            if (shown) shown->SetActive(false);
            if (closeAction) closeAction();
        });
    }
    engine::Tween::Kill(content);
    content->transform().SetLocalScale({1, 1, 1});
    engine::Tween::Scale(content, 0.f, 0.35f)
        .From()
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(realTime);
}

}  // namespace game
