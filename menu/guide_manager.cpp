/*
 * Draws the tutorial's highlights: a mask child covers the screen, one button is lifted above it
 * on its own canvas until clicked, and a finger loops along a drag path. Init must find the nodes
 * first, because the tools do nothing or report failure without them. The functions in guide build
 * script steps on ShowMask, passing the next step as the click action, so a script is a chain of
 * callbacks. When ShowMask refuses, they hide the chat and the chain ends.
 */
#include "menu/guide_manager.h"

#include <memory>

#include "core/startup_trace.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"
#include "menu/npc_manager.h"

namespace game {

namespace {

constexpr int32_t kLiftOrder = 30;
constexpr float kHoleStart = 1000;

}  // namespace

void GuideManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    guideMask = main->FindOnCanvas("Guide/mask");
    fangParent = main->FindOnCanvas("Guide/fangTrans");
    finger = main->FindOnCanvas("Guide/finger");
    newPop = main->FindOnCanvas("Pop/newPop");
}

// Existing components are reused, so a second call only changes the order. overrideSorting makes
// the order count apart from the parent canvas, and the raycaster lets the lifted object still
// receive clicks.
void GuideManager::AddCanvas(engine::GameObject* parent, int32_t order) {
    if (!parent) return;
    auto* canvas = parent->GetComponent<engine::Canvas>();
    if (!canvas) canvas = parent->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    if (!parent->GetComponent<engine::GraphicRaycaster>())
        parent->AddComponent<engine::GraphicRaycaster>();
}

// Undoes AddCanvas by removing both components, whoever added them, so parent must not depend on a
// canvas of its own.
void GuideManager::RemoveCanvas(engine::GameObject* parent) {
    if (!parent) return;
    if (auto* raycaster = parent->GetComponent<engine::GraphicRaycaster>())
        engine::Destroy(raycaster);
    if (auto* canvas = parent->GetComponent<engine::Canvas>()) engine::Destroy(canvas);
}

// In the merge case the result is null when "mergeTrans" is missing, and ShowMask then falls back
// to its button or refuses.
engine::GameObject* GuideManager::GetFangTrans(const std::string& type) const {
    engine::GameObject* area = fangParent.get();
    if (area && type == "合成区域") return area->Find("mergeTrans");
    return area;
}

// The same as placing an object at the pivot and moving it under the mask's parent
// with its world position kept.
engine::Vec3 GuideManager::GetMaskPos(engine::GameObject* trans) const {
    // A missing mask, parent or trans gives the zero vector, the same value as a pivot at the
    // parent's origin.
    engine::GameObject* mask = guideMask.get();
    engine::GameObject* parent = mask ? mask->parent() : nullptr;
    if (!trans || !parent) return {};
    return parent->transform().InverseTransformPoint(trans->transform().position());
}

void GuideManager::HideFinger() {
    if (!finger) return;
    // The drag loop is endless, so it is killed before hiding; otherwise it would go on moving the
    // inactive finger.
    engine::Tween::Kill(finger.get());
    finger->SetActive(false);
}

void GuideManager::HideMask() {
    if (!guideMask) return;
    // Only the children are switched off. The mask root keeps its state, so ShowMask needs to
    // activate just one child.
    for (engine::GameObject* child : guideMask->children()) child->SetActive(false);
}

void GuideManager::ShowDragFinger(engine::Vec3 startPos, engine::Vec3 endPos) {
    if (!finger) return;
    finger->SetActive(true);
    // An earlier loop must end before the finger is placed, or two tweens would pull it at once.
    engine::Tween::Kill(finger.get());
    finger->transform().SetPosition(startPos);
    // Real time: the tutorial shows it while the battle stands at time scale 0.
    engine::Tween::Move(finger.get(), endPos, 1.5f)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetUpdate(true);
}

bool GuideManager::ShowMask(int32_t maskType, engine::GameObject* btn, Action action,
                            engine::GameObject* fangTarget) {
    // A lifted button without a hole of its own shows where it is.
    if (maskType == 2 && !fangTarget) fangTarget = btn;
    engine::GameObject* mask = guideMask.get();
    // maskType is used directly as the child index, so the order of the children under
    // "Guide/mask" must match the types.
    engine::GameObject* shown = mask ? mask->child(static_cast<size_t>(maskType)) : nullptr;
    // A blocker that nothing could lift would hold the player for good.
    if (!shown || (maskType == 2 && !fangTarget) || (maskType == 0 && !btn)) {
        engine::Log::Error("GuideManager.ShowMask: 引导目标不存在, 不显示遮罩 " +
                           std::to_string(maskType));
        return false;
    }
    // Hiding comes after the checks, so a refused call leaves the current mask as it was.
    HideMask();
    shown->SetActive(true);
    if (maskType == 2) {
        auto* image = shown->GetComponent<engine::Graphic>();
        if (image) {
            // The hole starts 1000 wide and high around the target's pivot and closes in 0.5 s of
            // real time to the target's size divided by 1.8: a 180 by 90 target ends at 100 and
            // 50.
            engine::Vec3 centre = GetMaskPos(fangTarget);
            image->material.SetVector("_Center", {centre.x, centre.y});
            image->material.SetFloat("_Width", kHoleStart);
            image->material.SetFloat("_Height", kHoleStart);
            engine::Vec2 size = fangTarget->transform().rectSize();
            engine::Tween::MaterialFloat(image, "_Width", size.x / 1.8f, 0.5f).SetUpdate(true);
            engine::Tween::MaterialFloat(image, "_Height", size.y / 1.8f, 0.5f).SetUpdate(true);
        }
    }
    auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr;
    // Without a clickable button the mask still counts as shown, but nothing here will lift it;
    // the caller must hide it later.
    if (!button) return true;
    AddCanvas(btn, kLiftOrder);
    // Only the first click goes on: a second one inside the delay would run the
    // action twice and move the script on by two steps.
    auto id = std::make_shared<engine::ListenerId>(0);
    // The click handler outlives this call and std::function copies its captures, so id and fired
    // are shared through pointers. id is also filled in only when AddListener returns, after the
    // handler has captured it.
    auto fired = std::make_shared<bool>(false);
    engine::Ref<engine::GameObject> lifted(btn);
    engine::Ref<engine::GameObject> maskChild(shown);
    *id = button->onClick.AddListener([id, fired, lifted, maskChild, action] {
        if (*fired) return;
        *fired = true;
        // Cleaning up comes before action because action often opens the next mask, perhaps on the
        // same child or button; doing it afterwards would hide the new mask or drop the new lift.
        // Only the listener with this id is removed, so the button's other handlers stay. Either
        // object may be gone after the delay, so both are checked.
        ToolManager::Instance()->DelayReal(0.02f, [id, lifted, maskChild, action] {
            if (lifted) {
                GuideManager::Instance()->RemoveCanvas(lifted.get());
                if (auto* b = lifted->GetComponent<engine::Button>())
                    b->onClick.RemoveListener(*id);
            }
            if (maskChild) maskChild->SetActive(false);
            if (action) action();
        });
    });
    return true;
}

namespace guide {

void Chat(const std::string& key, float y) {
    NPCManager::Instance()->ShowChat(key, {0, y, 0});
}

namespace {

engine::GameObject* SkipButton() {
    NPCManager* npc = NPCManager::Instance();
    return npc->skipBtn ? npc->skipBtn->gameObject() : nullptr;
}

// The chat and skip button are hidden before next runs, since next may show a new line and the
// same button again.
GuideManager::Action AfterSkip(GuideManager::Action next) {
    return [next] {
        NPCManager::Instance()->HideChat();
        if (engine::GameObject* skip = SkipButton()) skip->SetActive(false);
        if (next) next();
    };
}

}  // namespace

void Skip(GuideManager::Action next) {
    engine::GameObject* skip = SkipButton();
    if (skip) skip->SetActive(true);
    // With no skip button ShowMask refuses type 0, the chat is hidden and next never runs.
    if (!GuideManager::Instance()->ShowMask(0, skip, AfterSkip(std::move(next)), nullptr))
        NPCManager::Instance()->HideChat();
}

// The press still goes to the skip button; the hole only points at something. A null hole falls
// back to the skip button itself.
void SkipOver(engine::GameObject* hole, GuideManager::Action next) {
    engine::GameObject* skip = SkipButton();
    if (skip) skip->SetActive(true);
    if (!GuideManager::Instance()->ShowMask(2, skip, AfterSkip(std::move(next)), hole))
        NPCManager::Instance()->HideChat();
}

bool MaskOn(engine::GameObject* btn, GuideManager::Action next, engine::GameObject* hole) {
    // A button that cannot be clicked could never lift the mask again.
    if (btn && btn->GetComponent<engine::Button>() &&
        GuideManager::Instance()->ShowMask(2, btn, std::move(next), hole ? hole : btn))
        return true;
    // The failure path for both a missing button and a refused mask: next is dropped, and the chat
    // is hidden so it does not stay without a way on.
    NPCManager::Instance()->HideChat();
    return false;
}

engine::GameObject* Target(const std::string& path) {
    engine::GameObject* o = MainManager::Instance()->FindOnCanvas(path);
    if (!o) engine::Log::Error("引导目标不存在: " + path);
    return o;
}

}  // namespace guide

}  // namespace game
