// The chapter tab's shown chapter: its title and best wave, the arrows to the chapters
// around it, its map or its locked map, and the red dots of unclaimed boxes.
#include "core/audio_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"

namespace game {

using engine::GameObject;

// Redraws the tab from three numbers: the chapter looked at (s), the chapter reached (l) and the
// number of chapters (n). A selection outside a list gives an empty name or map 0 instead of an
// out-of-range read. Without a tab object nothing happens.
void ZhangjieManager::UpdateMap() {
    GameObject* tab = zhangjieTab.get();
    if (!tab) return;
    const int32_t s = curSelectZhangjie;
    const int32_t l = curZhangjieLevel;
    const int32_t n = ChapterCount();
    // 1.
    const std::string name = s >= 1 && s <= n && static_cast<size_t>(s) <= zhangjieNameList.size()
                                 ? zhangjieNameList[static_cast<size_t>(s - 1)]
                                 : std::string();
    ui::SetLabel(ui::Under(tab, "title/title"), std::to_string(s) + "." + name);
    // A chapter before the current one shows as cleared, the rest get the best wave. A locked
    // chapter gets that text too, but step 4 hides the label.
    ui::SetLabel(ui::Under(tab, "title/progress"),
                 s < l ? "已通关" : "最高记录：第" + std::to_string(curZhangjieWave) + "波");
    // 2. Up to two chapters beyond the current one can be looked at.
    ui::SetShown(ui::Under(tab, "arrow/left"), s > 1);
    // With l = 3 and n = 10 the arrow shows on chapter 4 (4 < 5) and is gone on chapter 5; with n
    // = 4 it is already gone on chapter 4.
    ui::SetShown(ui::Under(tab, "arrow/right"), s < n && s < l + 2);
    // 3.
    const int32_t map = s >= 1 && static_cast<size_t>(s) <= zhangjieEnterMapIndexList.size()
                            ? zhangjieEnterMapIndexList[static_cast<size_t>(s - 1)]
                            : 0;
    ui::ShowNumbered(tab->Find("bg/map"), map);
    ui::ShowNumbered(tab->Find("bg/lockMap"), map);
    // 4.
    const bool locked = s > l;
    ui::SetShown(ui::Under(tab, "title/progress"), !locked);
    ui::SetShown(ui::Under(tab, "btnGrid"), !locked);
    ui::SetShown(ui::Under(tab, "bg/map"), !locked);
    ui::SetShown(ui::Under(tab, "bg/lockMap"), locked);
    ui::SetShown(ui::Under(tab, "bg/lockGo"), locked);
    if (locked)
        ui::SetLabel(ui::Under(tab, "bg/lockGo/content"),
                     "通过" + std::to_string(s - 1) + "章节后解锁");
    // 5.
    for (auto [path, step] : {std::pair{"arrow/left/btn", -1}, std::pair{"arrow/right/btn", 1}}) {
        GameObject* btn = tab->Find(path);
        auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        // This method runs again on later refreshes, so the old listener has to go first;
        // otherwise they would pile up and one tap would move several chapters.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([step] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            ZhangjieManager* self = ZhangjieManager::Instance();
            // The step is not range-checked here. The arrows hidden in step 2 are what keep the
            // selection between 1 and the upper limit.
            self->curSelectZhangjie += step;
            self->UpdateMainTab();
        });
    }
}

// Clears the dots first and then turns on those that are due, so a dot whose box has been claimed
// since the last call goes out.
void ZhangjieManager::UpdateTip() {
    GameObject* tab = zhangjieTab.get();
    GameObject* down = CenterManager::Instance()->downGrid.get();
    GameObject* downTip = down ? down->Find("zhangjie/image/tip") : nullptr;
    // 1.
    if (downTip) downTip->SetActive(false);
    for (const char* box : {"1", "2", "3"})
        if (GameObject* b = tab ? tab->Find(std::string("reward/treasure/") + box) : nullptr)
            ui::SetShown(ui::Under(b, "close/tip"), false);
    ui::SetShown(ui::Under(tab, "arrow/left/tip"), false);
    ui::SetShown(ui::Under(tab, "arrow/right/tip"), false);
    // 2. Every unclaimed box whose wave was reached, up to the current chapter.
    bool any = false;
    const int32_t s = curSelectZhangjie;
    // Chapters after the current one have no claimable box, so the search stops there. The
    // selection may lie beyond it; all dots found then go to the left arrow.
    for (int32_t d = 1; d <= curZhangjieLevel; ++d) {
        if (d > static_cast<int32_t>(zhangjieRewardLevelList.size())) break;
        const std::vector<int32_t>& waves = zhangjieRewardLevelList[static_cast<size_t>(d - 1)];
        for (size_t i = 0; i < waves.size() && i < 3; ++i) {
            // With chapter 3 current, best wave 12 and boxes at 10, 20 and 30, the first one
            // counts until it is claimed.
            if (!BoxClaimable(d, waves[i]) || BoxClaimed(d, waves[i])) continue;
            any = true;
            if (d == s && tab)
                ui::SetShown(
                    ui::Under(tab->Find("reward/treasure/" + std::to_string(i + 1)), "close/tip"),
                    true);
            if (d < s) ui::SetShown(ui::Under(tab, "arrow/left/tip"), true);
            if (d > s) ui::SetShown(ui::Under(tab, "arrow/right/tip"), true);
        }
    }
    // 3.
    const DungeonManager* dungeon = DungeonManager::Instance();
    // These two sources light the bottom tab's dot alone, not the arrows or boxes.
    if ((dungeon->tabTipGo && dungeon->tabTipGo->activeSelf()) ||
        HeadManager::Instance()->isHaveRed)
        any = true;
    if (downTip) downTip->SetActive(any);
}

}  // namespace game
