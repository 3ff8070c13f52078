#include "menu/guide_manager.h"

#include "core/startup_trace.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/canvas.h"
#include "menu/main_manager.h"

namespace game {

void GuideManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    guideMask = main->FindOnCanvas("Guide/mask");
    fangParent = main->FindOnCanvas("Guide/fangTrans");
    finger = main->FindOnCanvas("Guide/finger");
    newPop = main->FindOnCanvas("Pop/newPop");
}

void GuideManager::AddCanvas(engine::GameObject* parent, int32_t order) {
    if (!parent) return;
    auto* canvas = parent->GetComponent<engine::Canvas>();
    if (!canvas) canvas = parent->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    if (!parent->GetComponent<engine::GraphicRaycaster>())
        parent->AddComponent<engine::GraphicRaycaster>();
}

void GuideManager::RemoveCanvas(engine::GameObject* parent) {
    if (!parent) return;
    if (auto* raycaster = parent->GetComponent<engine::GraphicRaycaster>())
        engine::Destroy(raycaster);
    if (auto* canvas = parent->GetComponent<engine::Canvas>()) engine::Destroy(canvas);
}

bool GuideManager::CheckCouldDoubleGuide() const {
    return guideStep <= 5 && !tryDoulbeGuideFinish &&
           ZhangjieManager::Instance()->curZhangjieLevel < 2;
}

bool GuideManager::TryDoubleGuide() {
    if (!CheckCouldDoubleGuide()) return false;
    // The trial needs the guide chat, the mask and its pop-up; until then it does not
    // start, so the flags stay as they are.
    engine::Log::Warning("GuideManager.TryDoubleGuide: not built yet");
    return false;
}

engine::GameObject* GuideManager::GetFangTrans(const std::string& type) const {
    engine::GameObject* area = fangParent.get();
    if (area && type == "合成区域") return area->Find("mergeTrans");
    return area;
}

void GuideManager::HideFinger() {
    if (!finger) return;
    engine::Tween::Kill(finger.get());
    finger->SetActive(false);
}

void GuideManager::HideMask() {
    if (!guideMask) return;
    for (engine::GameObject* child : guideMask->children()) child->SetActive(false);
}

void GuideManager::ShowDragFinger(engine::Vec3 startPos, engine::Vec3 endPos) {
    if (!finger) return;
    finger->SetActive(true);
    engine::Tween::Kill(finger.get());
    finger->transform().SetPosition(startPos);
    // Real time: the tutorial shows it while the battle stands at time scale 0.
    engine::Tween::Move(finger.get(), endPos, 1.5f)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetUpdate(true);
}

void GuideManager::ShowMask(int32_t /*maskType*/, engine::GameObject* /*btn*/,
                            std::function<void()> /*action*/, engine::GameObject* /*fangTarget*/) {
    engine::Log::Warning("GuideManager.ShowMask: not built yet");
}

void GuideManager::ReturnNewTip() {
    engine::Log::Warning("GuideManager.ReturnNewTip: not built yet");
}

void GuideManager::ShowNewPop(const std::string& kind, const std::string& name,
                              std::function<void()> /*action*/) {
    engine::Log::Warning("GuideManager.ShowNewPop(" + kind + ", " + name + "): not built yet");
}

void GuideManager::EquipInfoPopClosed() {
    if (!At(7, 2)) return;
    engine::Log::Warning("GuideManager.EquipInfoPopClosed: not built yet");
}

void GuideManager::SilverRefreshGuide() {
    engine::Log::Warning("GuideManager.SilverRefreshGuide: not built yet");
}

void GuideManager::UseEquipGuide() {
    engine::Log::Warning("GuideManager.UseEquipGuide: not built yet");
}

void GuideManager::UpgradeEquipGuide() {
    if (guideStep != 6 || smallStep != 1) return;
    engine::Log::Warning("GuideManager.UpgradeEquipGuide: not built yet");
}

}  // namespace game
