#pragma once
// The utilities every screen and the battle share: delayed actions on game or real
// time, small UI animations and fades, the full-screen black fade, child-list
// helpers, vector helpers for shots, rounding, sorting and number text, the queue
// of pop-ups shown one by one on return to the main menu, and the app's background,
// foreground and quit hooks.
//
// Delays and stepwise animations are routines on this component: when its scene goes
// away, the pending ones are dropped without running.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"

namespace game {

class ToolManager : public Singleton<ToolManager> {
  public:
    using Action = std::function<void()>;

    bool hasOffline = false;  // in the background and not back yet; not saved
    // Found on first use by OpenAnim and kept; looked up again once destroyed.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> tempMask;
    // Run one by one after a battle, each pop-up's close running the next; the guide
    // replaces the whole list when it fills it.
    std::vector<Action> returnMainActionList;

    // Delays: the action runs once, never inside the call.
    engine::RoutineHandle Delay(float time, Action action);      // game time
    engine::RoutineHandle DelayReal(float time, Action action);  // real time
    // Runs the action in the first frame the primary pointer goes down (tested at once).
    void CheckClick(Action action);
    // Copies the target's world position onto self every frame for 3 s of game time.
    void FollowPos(engine::GameObject* target, engine::GameObject* self);

    // UI animations (tool_manager_ui.cpp).
    static void ScaleTransOnClick(engine::GameObject* trans);
    static void ShakeUI(const std::vector<engine::GameObject*>& list, float scale);
    void ShakeUIIE(const std::vector<engine::GameObject*>& list, const std::vector<float>& scale);
    void ShowRewardIE(engine::GameObject* parent);
    static void ShowHideUi(engine::GameObject* ui, bool show, float time, bool realTime);
    // Scale 1, then in from nothing over time with an overshoot (on real time when asked),
    // as pop-ups and bubbles open.
    static void ScaleIn(engine::GameObject* node, float time, bool realTime);
    static void ResetUiFade(engine::GameObject* ui);
    void OpenAnim(engine::GameObject* pop);
    void ShowBlack(Action action, float time);
    void HideBlack(Action action, float time);
    void ShowAnimaMask(bool show);

    // Children.
    static void ClearChild(engine::GameObject* trans);  // destroyed at the end of the frame
    static void ClearChildImmediate(engine::GameObject* trans);
    static void HideChild(engine::GameObject* trans);
    static void ShowChild(engine::GameObject* trans);

    // Vectors.
    static engine::Vec3 GetDir(engine::Vec3 dir1, engine::Vec3 dir2);  // dir2 x dir1
    static engine::Vec3 CalculateReflection(engine::Vec3 incidentLightDirection,
                                            engine::Vec3 normal);
    // The target's world position through the main camera, in the canvas' local frame.
    static engine::Vec3 GetScreenPosition(engine::GameObject* parentCanvas,
                                          engine::GameObject* target);

    // Numbers and text.
    static std::string ColorChange(engine::Color color) { return numfmt::ColorHex(color); }
    static float GetFloatOne(float value) { return numfmt::GetFloatOne(value); }
    static float GetIntRound(float value) { return numfmt::GetIntRound(value); }
    static std::string FormatFixed(double value, int decimals) {
        return numfmt::FormatFixed(value, decimals);
    }
    static std::string FloatText(float value) { return numfmt::FloatText(value); }
    static void PrintList_int(const std::vector<int>& list);
    static void PrintList_float(const std::vector<float>& list);

    // Sorting. SortList: both lists by value, descending, equal values keeping their order.
    static void SortList(std::vector<int>& keyList, std::vector<int>& valueList);
    // A new map of the same pairs by value descending (ascending when reverse).
    template <class T>
    static engine::OrderedMap<T, float> SortDic(const engine::OrderedMap<T, float>& dic,
                                                bool reverse);

    // Runs and removes the first queued action (removed first, so that an action that
    // runs the queue again or refills it neither repeats itself nor loses another).
    void ReturnMainAction();
    // The return to the foreground: the day check, and the catch-up behind the
    // device-clock check.
    void OfflineAction();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    // "mask" under the canvas, shown and faded between two alphas of black on real time.
    void FadeBlack(float from, float to, float time, Action action, bool hideAtEnd);
    engine::GameObject* CanvasNode();
    engine::GameObject* OnCanvas(const char* name);
};

template <class T>
engine::OrderedMap<T, float> ToolManager::SortDic(const engine::OrderedMap<T, float>& dic,
                                                  bool reverse) {
    std::vector<std::pair<T, float>> pairs(dic.begin(), dic.end());
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (reverse) std::reverse(pairs.begin(), pairs.end());
    engine::OrderedMap<T, float> out;
    for (auto& [key, value] : pairs) out.insert(key, value);
    return out;
}

}  // namespace game
