// The region page of the avatar pop-up: the list of regions, the rules of a change
// (not the current region, five a day, none on a weekend once ever changed), the
// confirmation and what follows the rank service's acceptance.
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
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

// Closes a pop-up as its own close button does.
void PressClose(const engine::Ref<engine::GameObject>& pop) {
    ui::Press(ui::Under(ContentOf(pop), "closeBtn"));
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
        ui::SetLabel(cell->Find("Text"), name);
        int32_t regionId = id;
        std::string regionName = name;
        ui::Bind(cell, [this, regionId, regionName] { ChoosePrvince(regionId, regionName); });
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
    ui::Bind(ui::Under(ContentOf(prvinceTipPop), "btn"), [this, id, name] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        RankManager::Instance()->UserChangeProvince(id,
                                                    [this, id, name] { PrvinceChanged(id, name); });
    });
}

void HeadManager::PrvinceChanged(int32_t id, const std::string& name) {
    ++prvinceCount;
    prvince = id;
    RankManager::Instance()->ReplaceSelf();
    ui::SetLabel(ui::Under(ContentOf(headPop), "prvinceText"), "地区: " + name);
    PressClose(prvinceTipPop);
    PressClose(prvincePop);
    SaveLocalManager::Instance()->SaveAsJSON();
}

}  // namespace game
