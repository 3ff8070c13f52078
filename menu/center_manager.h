#pragma once
// The five-tab main menu and the one pop-up opener every screen uses.
#include <functional>

#include "core/singleton.h"

namespace game {

class CenterManager : public Singleton<CenterManager> {
  public:
    engine::Ref<engine::GameObject> canvas;
    int32_t curTabIndex = 2;                    // the chapter tab is the one the scene opens with
    engine::Ref<engine::GameObject> tabParent;  // "MainTab"
    engine::Ref<engine::GameObject> downGrid;   // "Down/grid", the tab bar
    engine::Ref<engine::GameObject> zhangjieTab, shopTab, equipTab, roleTab, nationMatchTab;

    // Finds the tab screens and the bar, and binds every bar entry's button.
    void Init();
    // The bar entry's handler: the switch to tab tabIndex (or a lock tip).
    void OnTabClick(int32_t tabIndex);
    // Leaves the special-modes screen, then presses bar entry tabIndex.
    void EnterTab(int32_t tabIndex);
    // Shows pop; binds "content/closeBtn" to hide it and run closeAction, and scales
    // "content" in (on real time when realTime is set).
    void OpenPop(engine::GameObject* pop, std::function<void()> closeAction, bool realTime);
};

}  // namespace game
