#pragma once
// The tutorial position (step guideStep.smallStep), the highlight tools that battle
// and menu code use (masks, the drag finger, lifted canvases), the tutorial's script
// outside the pieces' own hooks, the one-off guides and the unlock pop-up.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace game {

class GuideManager : public Singleton<GuideManager> {
  public:
    using Action = std::function<void()>;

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

    // Highlight tools (guide_manager.cpp).
    void AddCanvas(engine::GameObject* parent, int32_t order);
    void RemoveCanvas(engine::GameObject* parent);
    // "合成区域" gives the merge area, any other text the temporary-bag area.
    engine::GameObject* GetFangTrans(const std::string& type) const;
    // Where trans's pivot lies in the local space of the mask's parent.
    engine::Vec3 GetMaskPos(engine::GameObject* trans) const;
    void HideFinger();
    void HideMask();
    void ShowDragFinger(engine::Vec3 startPos, engine::Vec3 endPos);
    // Shows mask maskType (type 2 with its hole closing onto fangTarget) and, with a
    // button, lifts it above the mask until its first click, whose action runs 0.02 s
    // of real time later. Returns false, showing nothing, when the mask would have
    // nothing to act on: type 2 without a target, or type 0 without a button.
    bool ShowMask(int32_t maskType, engine::GameObject* btn, Action action,
                  engine::GameObject* fangTarget);

    // The tutorial's script (guide_script.cpp).
    void SilverRefreshGuide();
    void UpgradeEquipGuide();
    // The equipment info pop-up's close action: the tutorial goes on from step 7.2.
    void EquipInfoPopClosed();

    // The one-off guides (guide_later.cpp).
    void UseEquipGuide();
    void NationMatchGuide();
    // The trial guide may run: step 5 or earlier, not yet run, chapter progress below 2.
    bool CheckCouldDoubleGuide() const;
    bool TryDoubleGuide();

    // The unlock pop-up and its queue (unlock_pop.cpp).
    // type: "装备" (param the piece), "槽位", "系统" (param the system), "角色" (the role).
    void ShowNewPop(const std::string& type, const std::string& param, Action action);
    void ReturnNewTip();
};

// The steps the guides share.
namespace guide {
// The chat line of key at height y.
void Chat(const std::string& key, float y);
// The chat's skip button lifted over the blocker; its press hides the chat and itself,
// then runs next.
void Skip(GuideManager::Action next);
// The chat's skip button lifted over a rectangle hole on hole.
void SkipOver(engine::GameObject* hole, GuideManager::Action next);
// The rectangle hole on a button whose click continues with next; false (the guide
// ends, the chat hidden) when the button is missing.
bool MaskOn(engine::GameObject* btn, GuideManager::Action next, engine::GameObject* hole = nullptr);
// A node under the main canvas, logged when missing.
engine::GameObject* Target(const std::string& path);
}  // namespace guide

}  // namespace game
