// The rank client's two pop-ups: the region check before a national run (with its
// change list) and the weekly reward.
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "menu/center_manager.h"
#include "menu/frame_info.h"
#include "menu/head_manager.h"
#include "online/rank_manager.h"

namespace game {

namespace {
constexpr const char* kRegionList = "content/scrollView/Viewport/Content";

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}
}  // namespace

void RankManager::CheckStartGame(std::function<void()> callback) {
    HeadManager* head = HeadManager::Instance();
    // The run starts at once when a region is set, when the choice was already made, or when the
    // pop-up was not found, so a missing node never blocks play.
    if (head->prvince != 0 || head->haveChoiceProvince || !provinceChangePop) {
        if (callback) callback();
        return;
    }
    CenterManager::Instance()->OpenPop(provinceChangePop.get(), nullptr, false);
    engine::Ref<engine::GameObject> pop = provinceChangePop;
    // The handler holds copies of the node reference and the callback, because the click comes
    // after this function has returned.
    ui::Bind(ui::Under(pop, "content/continue"), [pop, callback] {
        Click();
        ui::SetShown(pop.get(), false);
        if (callback) callback();  // the run starts in region 0
    });
    // This path drops the callback: no run starts from here.
    ui::Bind(ui::Under(pop, "content/change"), [this, pop] {
        Click();
        ui::SetShown(pop.get(), false);
        OpenProvinceChangeList();  // the player enters again once he chose
    });
}

void RankManager::OpenProvinceChangeList() {
    if (!provincePop) return;
    engine::Ref<engine::GameObject> list = provincePop->Find(kRegionList);
    // The rows below are only ever appended, so cells left from an earlier opening would show up
    // twice; the action passed here empties the list.
    CenterManager::Instance()->OpenPop(
        provincePop.get(), [list] { ToolManager::ClearChild(list.get()); }, false);
    // The same region cell as the province choice's.
    engine::GameObject* cell = HeadManager::Instance()->prvinceCell.get();
    if (!cell || !list) return;
    // This first choice skips the province choice's limits and confirmation.
    for (const auto& [id, name] : provinceMap) {
        // One cell for each entry of provinceMap, in its order: regions 1 to 34, then 0.
        engine::GameObject* button = engine::Instantiate(cell, list.get());
        button->SetActive(true);
        ui::SetLabel(button->Find("Text"), name);
        int32_t region = id;
        ui::Bind(button, [this, region] {
            // The inner callback waits for the service to accept the change, so a refused one
            // leaves the local region as it was and the list open.
            UserChangeProvince(region, [this, region] {
                // The order matters: ReplaceSelf looks for the region stored here, and saving
                // comes last so that the new region is written.
                HeadManager::Instance()->prvince = region;
                ReplaceSelf();
                ui::Press(ui::Under(provincePop, "content/closeBtn"));
                SaveLocalManager::Instance()->SaveAsJSON();
            });
        });
    }
}

// Fills the pop-up for a region's rank; the animation name found for that rank decides between the
// success and the fail view.
void RankManager::OpenRewardPop(int32_t rank) {
    if (!rewardPop) return;
    CenterManager::Instance()->OpenPop(rewardPop.get(), nullptr, false);
    engine::GameObject* content = rewardPop->Find("content");
    auto region = provinceMap.find(HeadManager::Instance()->prvince);
    // A region id outside the table gives an empty name rather than reading past the map's end.
    std::string name = region == provinceMap.end() ? std::string() : region->second;
    ui::SetLabel(ui::Under(content, "province"),
                 "所属地区:<size=70><color=yellow>" + name + "</color></size>");
    ui::SetLabel(ui::Under(content, "rank"), std::to_string(rank));
    std::string animation = FrameInfo::GetRewardAnimatarName(rank);
    // An empty animation name means there is no reward frame for this rank, so exactly one of the
    // two nodes is asked to show.
    ui::SetShown(ui::Under(content, "success"), !animation.empty());
    ui::SetShown(ui::Under(content, "fail"), animation.empty());
    if (animation.empty()) return;
    // A missing frame node or skeleton only leaves out the animation; the texts and the success
    // view are already set.
    engine::GameObject* frame = ui::Under(content, "success/frame");
    if (auto* spine = frame ? frame->GetComponent<engine::SkeletonAnimation>() : nullptr)
        spine->state().SetAnimation(0, animation, true);
}

}  // namespace game
