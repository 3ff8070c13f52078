/*
 * Supplies delayed actions, child clean-up, vector and list helpers, and the app's background,
 * foreground and quit handling. The delays, CheckClick and FollowPos each start a routine from the
 * unnamed namespace on this component. Going to the background saves and sets hasOffline; the next
 * return clears it and, after a short delay, reaches OfflineAction. The canvas is kept in a Ref
 * that CanvasNode fills again when it is empty.
 */
#include "core/tool_manager.h"

#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/camera.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"

namespace game {
namespace {

// The action is taken by value so that the routine owns it: the caller's arguments are gone by the
// time the wait ends.
engine::Routine RunAfter(float seconds, bool realTime, ToolManager::Action action) {
    if (realTime)
        co_await engine::WaitRealSeconds{seconds};
    else
        co_await engine::WaitSeconds{seconds};
    if (action) action();
}

engine::Routine RunOnPress(ToolManager::Action action) {
    while (!engine::Input::GetMouseButtonDown(0)) co_await engine::NextFrame{};
    if (action) action();
}

engine::Routine Follow(engine::Ref<engine::GameObject> target,
                       engine::Ref<engine::GameObject> self) {
    const double end = engine::Time::time() + 3;
    while (true) {
        // Both Refs are tested each frame, as either object can be destroyed during the 3 s; the
        // loop then just idles to its end. The time test follows the wait, so the first copy is
        // made before any test of the clock.
        if (target && self) self->transform().SetPosition(target->transform().position());
        co_await engine::NextFrame{};
        if (engine::Time::time() >= end) break;
    }
}

template <class Element>
std::string Joined(const std::vector<Element>& list, std::string (*text)(Element)) {
    std::string line;
    // Each element gets a leading "_": {1, 2, 3} gives "_1_2_3", and an empty list gives an empty
    // line.
    for (Element e : list) line += "_" + text(e);
    return line;
}

}  // namespace

engine::RoutineHandle ToolManager::Delay(float time, Action action) {
    return StartRoutine(RunAfter(time, false, std::move(action)));
}

engine::RoutineHandle ToolManager::DelayReal(float time, Action action) {
    return StartRoutine(RunAfter(time, true, std::move(action)));
}

void ToolManager::CheckClick(Action action) {
    StartRoutine(RunOnPress(std::move(action)));
}

void ToolManager::FollowPos(engine::GameObject* target, engine::GameObject* self) {
    StartRoutine(Follow(target, self));
}

// Children.

void ToolManager::ClearChild(engine::GameObject* trans) {
    if (!trans) return;
    // A copy made of Refs: the loop does not depend on the live child list, and a child that has
    // gone in the meantime is skipped by the test below.
    std::vector<engine::Ref<engine::GameObject>> children(trans->children().begin(),
                                                          trans->children().end());
    for (auto& child : children) {
        if (!child) continue;
        // Destroy takes effect only at the end of the frame, so the tween is stopped here rather
        // than left running on a child about to go.
        engine::Tween::Kill(child.get());
        engine::Destroy(child.get());
    }
}

void ToolManager::ClearChildImmediate(engine::GameObject* trans) {
    if (!trans) return;
    // Takes child 0 each time because an immediate destroy shortens the list. The count read at
    // the start limits the passes, so children added along the way cannot keep the loop going.
    for (size_t n = trans->childCount(); n > 0; --n) {
        engine::GameObject* first = trans->child(0);
        if (!first) break;
        engine::Tween::Kill(first);
        engine::DestroyImmediate(first);
    }
}

void ToolManager::HideChild(engine::GameObject* trans) {
    if (!trans) return;
    // Loops over a copy, so that a change to the child list during SetActive does not upset the
    // iteration.
    for (auto* child : std::vector<engine::GameObject*>(trans->children())) child->SetActive(false);
}

void ToolManager::ShowChild(engine::GameObject* trans) {
    if (!trans) return;
    for (auto* child : std::vector<engine::GameObject*>(trans->children())) child->SetActive(true);
}

// Vectors.

engine::Vec3 ToolManager::GetDir(engine::Vec3 dir1, engine::Vec3 dir2) {
    return engine::Vec3::Cross(dir2, dir1);
}

engine::Vec3 ToolManager::CalculateReflection(engine::Vec3 incidentLightDirection,
                                              engine::Vec3 normal) {
    // The formula d - 2(d·n)n needs a normal of length 1. Example: (1, -1, 0) against (0, 2, 0)
    // gives n = (0, 1, 0), a dot product of -1 and the result (1, 1, 0).
    engine::Vec3 n = normal.Normalized();
    return incidentLightDirection - n * (2 * engine::Vec3::Dot(incidentLightDirection, n));
}

engine::Vec3 ToolManager::GetScreenPosition(engine::GameObject* parentCanvas,
                                            engine::GameObject* target) {
    engine::Camera* camera = engine::Camera::main();
    if (!parentCanvas || !target || !camera) return {};
    engine::Vec3 screen = camera->WorldToScreenPoint(target->transform().position());
    engine::Vec2 size = parentCanvas->transform().rectSize();
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    // Scales pixels to canvas units, then moves the origin from the corner to the centre. With a
    // screen 1920 wide and a canvas 1280 wide, x = 1440 becomes 960 - 640 = 320. z passes through
    // unscaled.
    return {screen.x * (size.x / w) - size.x / 2, screen.y * (size.y / h) - size.y / 2, screen.z};
}

// Numbers.

void ToolManager::PrintList_int(const std::vector<int>& list) {
    engine::Log::Info(Joined<int>(list, [](int v) { return std::to_string(v); }));
}

void ToolManager::PrintList_float(const std::vector<float>& list) {
    engine::Log::Info(Joined<float>(list, &numfmt::FloatText));
}

void ToolManager::SortList(std::vector<int>& keyList, std::vector<int>& valueList) {
    size_t n = valueList.size();
    if (n < 2) return;
    // Keys are swapped at the same indexes as values, so there must be at least as many; surplus
    // keys stay where they are.
    if (keyList.size() < n) {
        engine::Log::Error("ToolManager.SortList: fewer keys than values");
        return;
    }
    // Bubble sort that moves keys along with values. Keys {1, 2, 3} with values {5, 9, 9} become
    // {2, 3, 1} with {9, 9, 5}: the strict comparison leaves the two nines in order, and the next
    // pass swaps nothing and ends the sort.
    for (size_t pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (valueList[i] < valueList[i + 1]) {
                std::swap(valueList[i], valueList[i + 1]);
                std::swap(keyList[i], keyList[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

// The queue and the app hooks.

void ToolManager::ReturnMainAction() {
    if (returnMainActionList.empty()) return;
    Action first = std::move(returnMainActionList.front());
    returnMainActionList.erase(returnMainActionList.begin());
    if (first) first();
}

void ToolManager::OfflineAction() {
    // Two checks of the device clock side by side: the day's, and the catch-up's,
    // which a clock moved by more than 10 minutes holds back.
    TimeManager* time = TimeManager::Instance();
    // The time away is taken now: a new day's reset may answer first and write the
    // record, which restamps the time of the last write.
    const int away = time->GetOfflineSeconds();
    time->CheckDay(true);
    time->CheckTimeCheat([away] {
        TiliManager::Instance()->OfflineRevive(away);
        ShopManager::Instance()->OfflineRevive(away);
    });
}

void ToolManager::OnApplicationPause(bool paused) {
    if (paused) {
        SaveLocalManager* save = SaveLocalManager::Instance();
        // The local write comes before the push, so it does not wait on the network.
        save->WriteSaveData();
        save->PostRemoteSave();
        hasOffline = true;
        engine::Log::Info("游戏切到后台，已保存");
        return;
    }
    // A foreground call with no background before it does nothing, and clearing the flag keeps a
    // repeated call from running the catch-up twice.
    if (!hasOffline) return;
    hasOffline = false;
    Delay(0.1f, [this] {
        engine::Log::Info("游戏回到前台");
        OfflineAction();
    });
}

void ToolManager::OnApplicationQuit() {
    SaveLocalManager* save = SaveLocalManager::Instance();
    save->WriteSaveData();
    save->PostRemoteSave();
    // No frame follows a quit: the push is given its reply here, within 3 s.
    save->AwaitPush(3);
    engine::Log::Info("游戏退出，已保存");
}

// Canvas lookups.

engine::GameObject* ToolManager::CanvasNode() {
    if (!canvas) canvas = engine::Find("Canvas");
    return canvas.get();
}

engine::GameObject* ToolManager::OnCanvas(const char* name) {
    engine::GameObject* root = CanvasNode();
    return root ? root->Find(name) : nullptr;
}

}  // namespace game
