// The region page of the avatar pop-up: the list of regions, the rules of a change
// (not the current region, five a day, none on a weekend once ever changed), the
// confirmation and what follows the rank service's acceptance.
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/io/clock.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "online/rank_manager.h"

namespace game {

namespace {

constexpr int32_t kDailyChanges = 5;

engine::GameObject* ContentOf(const engine::Ref<engine::GameObject>& pop) {
    return pop ? pop->Find("content") : nullptr;
}

engine::Button* ButtonAt(const engine::Ref<engine::GameObject>& pop, const char* path) {
    engine::GameObject* content = ContentOf(pop);
    engine::GameObject* o = content ? content->Find(path) : nullptr;
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

// Closes a pop-up as its own close button does.
void PressClose(const engine::Ref<engine::GameObject>& pop) {
    if (engine::Button* close = ButtonAt(pop, "closeBtn")) close->onClick.Invoke();
}

bool Weekend() {
    int day = engine::Clock::UnbiasedNow().DayOfWeek();
    return day == 0 || day == 6;
}

}  // namespace

std::string HeadManager::PrvinceName(int32_t id) {
    const auto& regions = RankManager::Instance()->provinceMap;
    auto it = regions.find(id);
    return it == regions.end() ? "其他" : it->second;
}

void HeadManager::ShowPrvinceView() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    engine::GameObject* content = ContentOf(prvincePop);
    engine::Ref<engine::GameObject> grid(content ? content->Find("scrollView/Viewport/Content")
                                                 : nullptr);
    CenterManager::Instance()->OpenPop(
        prvincePop.get(), [grid] { ToolManager::ClearChild(grid.get()); }, false);
    if (!grid || !prvinceCell) return;
    for (const auto& [id, name] : RankManager::Instance()->provinceMap) {
        engine::GameObject* cell = engine::Instantiate(prvinceCell.get(), grid.get());
        if (!cell) continue;
        cell->SetActive(true);
        if (engine::GameObject* label = cell->Find("Text"))
            if (auto* text = label->GetComponent<engine::Text>()) text->SetText(name);
        if (auto* button = cell->GetComponent<engine::Button>()) {
            button->onClick.RemoveAllListeners();
            int32_t regionId = id;
            std::string regionName = name;
            button->onClick.AddListener(
                [this, regionId, regionName] { ChoosePrvince(regionId, regionName); });
        }
    }
}

void HeadManager::ChoosePrvince(int32_t id, const std::string& name) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    TipPop* tips = TipPop::Instance();
    if (id == prvince) {
        tips->GenerateTip("不能选择你当前所在的地区", 1);
        return;
    }
    if (prvinceCount >= kDailyChanges) {
        tips->GenerateTip("每天只能修改5次地区", 1);
        PressClose(prvincePop);
        return;
    }
    if (haveChoiceProvince && Weekend()) {
        tips->GenerateTip("每周六、日不你能更换地区", 1);
        PressClose(prvincePop);
        return;
    }
    CenterManager::Instance()->OpenPop(prvinceTipPop.get(), nullptr, false);
    // The rules were tested at the pick: each press of the confirmation sends its own
    // request, and each accepted one counts.
    if (engine::Button* confirm = ButtonAt(prvinceTipPop, "btn")) {
        confirm->onClick.RemoveAllListeners();
        confirm->onClick.AddListener([this, id, name] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            RankManager::Instance()->UserChangeProvince(
                id, [this, id, name] { PrvinceChanged(id, name); });
        });
    }
}

void HeadManager::PrvinceChanged(int32_t id, const std::string& name) {
    ++prvinceCount;
    prvince = id;
    RankManager::Instance()->ReplaceSelf();
    engine::GameObject* content = ContentOf(headPop);
    engine::GameObject* label = content ? content->Find("prvinceText") : nullptr;
    if (auto* text = label ? label->GetComponent<engine::Text>() : nullptr)
        text->SetText("地区: " + name);
    PressClose(prvinceTipPop);
    PressClose(prvincePop);
    SaveLocalManager::Instance()->SaveAsJSON();
}

}  // namespace game
