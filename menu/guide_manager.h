#pragma once
// The tutorial position (step guideStep.smallStep) and the highlight tools that
// battle and menu code use: masks, the drag finger and lifted canvases.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace game {

class GuideManager : public Singleton<GuideManager> {
  public:
    int32_t guideStep = 1;  // saved; 7 means the tutorial is done
    int32_t smallStep = 1;  // not saved
    bool useEquipGuideFinish = false;
    bool tryDoulbeGuideFinish = false;
    bool inTryDoubleGuide = false;  // the trial guide started in this run
    engine::Ref<engine::GameObject> firstBishou, secondBishou;  // the two daggers of step 1
    engine::Ref<engine::GameObject> guideMask;   // "Guide/mask": 0 blocker, 1 circle, 2 rectangle
    engine::Ref<engine::GameObject> fangParent;  // "Guide/fangTrans", child "mergeTrans"
    engine::Ref<engine::GameObject> finger;      // "Guide/finger"
    engine::Ref<engine::GameObject> newPop;      // "Pop/newPop"

    void Init();
    // The tutorial stands at position step.small.
    bool At(int32_t step, int32_t small) const { return guideStep == step && smallStep == small; }
    void AddCanvas(engine::GameObject* parent, int32_t order);
    void RemoveCanvas(engine::GameObject* parent);
    // The trial guide may run: step 5 or earlier, not yet run, chapter progress below 2.
    bool CheckCouldDoubleGuide() const;
    bool TryDoubleGuide();
    // "合成区域" gives the merge area, any other text the temporary-bag area.
    engine::GameObject* GetFangTrans(const std::string& type) const;
    void HideFinger();
    void HideMask();
    void ShowDragFinger(engine::Vec3 startPos, engine::Vec3 endPos);
    void ShowMask(int32_t maskType, engine::GameObject* btn, std::function<void()> action,
                  engine::GameObject* fangTarget);
    void ReturnNewTip();
    // The unlock pop-up of a new role or piece; kind is "角色" or "装备".
    void ShowNewPop(const std::string& kind, const std::string& name, std::function<void()> action);
    // The equipment info pop-up's close action: the tutorial goes on from step 7.2.
    void EquipInfoPopClosed();
    void SilverRefreshGuide();
    void UpgradeEquipGuide();
    // The loadout guide: the equipment tab highlighted for a first piece to carry.
    void UseEquipGuide();
};

}  // namespace game
