// The avatar pop-up: the player's picture, name and region, the avatar and frame
// pages with their cells, the selection with its use and claim buttons.
#include "core/audio_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"

namespace game {

namespace {

constexpr const char* kDefault = "默认";
constexpr const char* kGrid = "scrollView/Viewport/Content";

engine::GameObject* Child(engine::GameObject* o, const char* path) {
    return ui::Under(o, path);
}

void Show(engine::GameObject* o, const char* path, bool shown) {
    ui::SetShown(ui::Under(o, path), shown);
}

void SetText(engine::GameObject* o, const char* path, const std::string& text) {
    ui::SetLabel(ui::Under(o, path), text);
}

// A missing node or one without an Image is passed over silently, so callers need not check their
// cells first.
void SetSprite(engine::GameObject* o, const char* path, const std::string& sprite) {
    engine::GameObject* c = ui::Under(o, path);
    if (auto* image = c ? c->GetComponent<engine::Image>() : nullptr) image->sprite = sprite;
}

// The button at path, or o itself without a path.
void Bind(engine::GameObject* o, const char* path, std::function<void()> fn) {
    ui::Bind(path ? ui::Under(o, path) : o, std::move(fn));
}

bool Contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The page buttons' looks: child 0 idle, child 1 selected.
void ShowPage(engine::GameObject* content, bool headPage) {
    for (auto [path, selected] :
         {std::pair{"headIconToggle", headPage}, {"headFrameToggle", !headPage}}) {
        engine::GameObject* toggle = Child(content, path);
        if (!toggle) continue;
        if (engine::GameObject* idle = toggle->child(0)) idle->SetActive(!selected);
        if (engine::GameObject* on = toggle->child(1)) on->SetActive(selected);
    }
}

// Returns null when the template or the grid is missing. The copy is switched on explicitly, so
// the template itself may be kept inactive.
engine::GameObject* NewCell(engine::GameObject* cellTemplate, engine::GameObject* grid) {
    if (!cellTemplate || !grid) return nullptr;
    engine::GameObject* cell = engine::Instantiate(cellTemplate, grid);
    if (cell) cell->SetActive(true);
    return cell;
}

engine::GameObject* Content(const engine::Ref<engine::GameObject>& pop) {
    return pop ? pop->Find("content") : nullptr;
}

}  // namespace

// Relies on MainManager for the canvas, and any of the nodes may come back null; without the head
// icon no button is set and InitEvent does nothing.
void HeadManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    headPop = main->FindOnCanvas("Pop/headPop");
    prvincePop = main->FindOnCanvas("Pop/prvincePop");
    prvinceTipPop = main->FindOnCanvas("Pop/prvinceTipPop");
    if (engine::GameObject* icon = main->FindOnCanvas("Top/head/icon")) {
        headBtn = icon->GetComponent<engine::Button>();
        if (!headBtn) headBtn = icon->AddComponent<engine::Button>();
        // The image must take part in hit testing, or the button on the same node would get no
        // presses.
        if (auto* image = icon->GetComponent<engine::Image>()) image->raycastTarget = true;
    }
    InitEvent();
}

void HeadManager::InitEvent() {
    if (!headBtn) return;
    // Clearing the listeners first keeps a repeated Init from stacking handlers, which would open
    // the pop-up several times for one press.
    headBtn->onClick.RemoveAllListeners();
    headBtn->onClick.AddListener([this] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        CenterManager::Instance()->OpenPop(
            headPop.get(),
            [this] {
                UpdateRed();
                ZhangjieManager::Instance()->UpdateTip();
                ToolManager::ClearChild(Child(Content(headPop), kGrid));
            },
            false);
        InitHeadPopView();
    });
}

void HeadManager::InitHeadPopView() {
    engine::GameObject* content = Content(headPop);
    if (!content) return;
    UpdatePlayerName();
    SetText(content, "prvinceText", "地区: " + PrvinceName(prvince));
    ShowHeadGrid(content);
    // The toggle handlers run long after this method has returned, so they hold the content node
    // through a Ref and not as a bare pointer.
    engine::Ref<engine::GameObject> ref(content);
    Bind(content, "headIconToggle", [this, ref] { ShowHeadGrid(ref.get()); });
    Bind(content, "prvinceBtn", [this] { ShowPrvinceView(); });
    Bind(content, "headFrameToggle", [this, ref] { ShowFrameGrid(ref.get()); });
}

void HeadManager::UpdatePlayerName() {
    engine::GameObject* content = Content(headPop);
    SetSprite(content, "headIcon", avatar);
    SetText(content, "userName", userName);
}

// Rebuilds the avatar page from scratch: the default cell first, then one cell for each record in
// headInfos. The frame page uses the same grid, so showing either page discards the cells of the
// other.
void HeadManager::ShowHeadGrid(engine::GameObject* content) {
    if (!content) return;
    ShowPage(content, true);
    engine::GameObject* grid = Child(content, kGrid);
    ToolManager::ClearChild(grid);
    // Both refer to cells that were just cleared. Resetting lastSelect also matters for the
    // ShowSelect call at the end, which ignores a cell equal to lastSelect.
    lastSelect = nullptr;
    lastUseTrans = nullptr;

    engine::GameObject* cell = NewCell(headCell.get(), grid);
    defaultHeadRoot = cell;
    Show(cell, "bg", true);
    SetSprite(cell, "bg", defaultHeadBg);
    SetSprite(cell, "icon", defaultHead);
    if (headId == kDefault) {
        Show(cell, "tip", true);
        lastUseTrans = cell;
    }
    engine::Ref<engine::GameObject> defaultRef(cell);
    Bind(cell, nullptr, [this, defaultRef] { ShowSelect(kDefault, defaultRef.get(), true); });

    const auto& claimed = *recordHeadReward;
    for (const auto& [key, info] : headInfos) {
        engine::GameObject* c = NewCell(headCell.get(), grid);
        // NewCell fails without a template or a grid, and the remaining records would meet the
        // same problem, so the loop stops.
        if (!c) break;
        Show(c, "bg", true);
        SetSprite(c, "bg", info->GetBg());
        SetSprite(c, "icon", info->GetSprite());
        if (key == headId) {
            Show(c, "tip", true);
            // Remembering the marked cell lets OnUse take the mark off again without searching the
            // grid.
            lastUseTrans = c;
        }
        // OnUse and OnReceiveReward get only a key, and reach the cell through this reference.
        info->cellRoot = c;
        // With a target of 5, progress 3 shows the mask and lock, progress 5 shows the red dot,
        // and a claimed reward shows neither.
        if (!Contains(claimed, key)) {
            if (IsUnlocked(*info)) {
                Show(c, "red", true);
            } else {
                Show(c, "mask", true);
                Show(c, "lock", true);
            }
        }
        engine::Ref<engine::GameObject> ref(c);
        // The key is copied because RebuildMaps clears headInfos, and the handler must not depend
        // on an entry of that map.
        std::string id = key;
        Bind(c, nullptr, [this, id, ref] { ShowSelect(id, ref.get(), true); });
    }
    // Selecting the default cell fills the text and buttons below the grid, which would otherwise
    // still describe the previous selection.
    ShowSelect(kDefault, cell, true);
}

// Works like ShowHeadGrid with two differences: ownership is the mere presence of the id in
// recordHeadFramePress, and the dot goes away by looking at the frame, not by claiming a reward.
void HeadManager::ShowFrameGrid(engine::GameObject* content) {
    if (!content) return;
    ShowPage(content, false);
    engine::GameObject* grid = Child(content, kGrid);
    ToolManager::ClearChild(grid);
    lastSelect = nullptr;
    lastUseTrans = nullptr;

    engine::GameObject* cell = NewCell(frameCell.get(), grid);
    defaultFrameRoot = cell;
    Show(cell, "default", true);
    Show(cell, "frame", false);
    if (frameId == kDefault) {
        Show(cell, "tip", true);
        lastUseTrans = cell;
    }
    engine::Ref<engine::GameObject> defaultRef(cell);
    Bind(cell, nullptr, [this, defaultRef] { ShowSelect(kDefault, defaultRef.get(), false); });

    const auto& looked = *recordHeadFrameReward;
    for (const auto& [id, info] : frameInfos) {
        engine::GameObject* c = NewCell(frameCell.get(), grid);
        if (!c) break;
        Show(c, "default", false);
        Show(c, "frame", true);
        engine::GameObject* frame = Child(c, "frame");
        if (auto* anima = frame ? frame->GetComponent<engine::SkeletonAnimation>() : nullptr)
            anima->state().SetAnimation(0, info->GetTXAnimatarName(), true);
        if (id == frameId) {
            Show(c, "tip", true);
            lastUseTrans = c;
        }
        info->cellRoot = c;
        // An owned frame not yet looked at gets the dot and a frame not owned gets the mask and
        // lock; once looked at, it gets neither.
        if (!Contains(looked, id)) {
            if (recordHeadFramePress->contains(id)) {
                Show(c, "red", true);
            } else {
                Show(c, "mask", true);
                Show(c, "lock", true);
            }
        }
        engine::Ref<engine::GameObject> ref(c);
        std::string key = id;
        Bind(c, nullptr, [this, key, ref] { ShowSelect(key, ref.get(), false); });
    }
    ShowSelect(kDefault, cell, false);
}

// Moves the selection mark and sets the text and buttons for one of three cases: the default
// entry, an avatar or a frame. Pressing the selected cell again returns before anything is
// redrawn, which is why OnUse and OnReceiveReward hide the controls they have used up themselves.
void HeadManager::ShowSelect(const std::string& id, engine::GameObject* selectTf, bool isHead) {
    if (!selectTf || selectTf == lastSelect.get()) return;
    engine::GameObject* content = Content(headPop);
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    Show(lastSelect.get(), "select", false);
    Show(selectTf, "select", true);
    auto hideReward = [content] {
        for (const char* w : {"rewardIcon", "rewardIconGray", "rewardCount", "rewardTittle"})
            Show(content, w, false);
    };
    if (id == kDefault) {
        SetText(content, "unlockInfoText", isHead ? "默认头像" : "默认头像特效");
        Show(content, "useBtn", (isHead ? headId : frameId) != kDefault);
        Show(content, "unUseBtn", true);
        hideReward();
        // One use button serves all the cells, so each case binds it again to the id now selected.
        Bind(content, "useBtn", [this, isHead] { OnUse(kDefault, isHead); });
    } else if (isHead) {
        auto it = headInfos.find(id);
        if (it == headInfos.end()) return;
        const HeadInfo& info = *it->second;
        bool unlocked = IsUnlocked(info);
        bool claimed = Contains(*recordHeadReward, id);
        SetText(content, "rewardCount", std::to_string(info.gemCount));
        // Using an avatar needs the unlock only; its reward may still be unclaimed.
        Show(content, "useBtn", id != headId && unlocked);
        Show(content, "unUseBtn", true);
        Show(content, "rewardTittle", !claimed);
        Show(content, "rewardCount", !claimed);
        // While the reward is unclaimed exactly one of the two icons shows: the normal one, which
        // can be pressed to claim, once unlocked, and the gray one before that.
        Show(content, "rewardIcon", !claimed && unlocked);
        Show(content, "rewardIconGray", !claimed && !unlocked);
        auto press = recordHeadPress->find(id);
        SetText(content, "unlockInfoText",
                info.GetInfo(press == recordHeadPress->end() ? 0 : press->second));
        Bind(content, "rewardIcon", [this, id] { OnReceiveReward(id, true); });
        Bind(content, "useBtn", [this, id] { OnUse(id, true); });
    } else {
        auto it = frameInfos.find(id);
        if (it == frameInfos.end()) return;
        bool owned = recordHeadFramePress->contains(id);
        hideReward();
        Show(content, "useBtn", id != frameId && owned);
        Show(content, "unUseBtn", true);
        SetText(content, "unlockInfoText", it->second->GetInfo());
        Bind(content, "useBtn", [this, id] { OnUse(id, false); });
        // Looking at an owned frame clears its dot.
        if (owned && !Contains(*recordHeadFrameReward, id)) {
            // The check above keeps each id in this saved list once, however often the frame is
            // selected.
            recordHeadFrameReward->push_back(id);
            Show(selectTf, "red", false);
        }
    }
    lastSelect = selectTf;
}

// The mark comes off the old cell before the id changes, then goes onto the cell found for the new
// id. If no cell is found lastUseTrans becomes null, but the choice itself is still stored.
void HeadManager::OnUse(const std::string& id, bool isHead) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    Show(lastUseTrans.get(), "tip", false);
    (isHead ? headId : frameId) = id;
    engine::GameObject* cell = nullptr;
    if (id == kDefault) {
        cell = (isHead ? defaultHeadRoot : defaultFrameRoot).get();
    } else if (isHead) {
        if (auto it = headInfos.find(id); it != headInfos.end()) cell = it->second->cellRoot.get();
    } else if (auto it = frameInfos.find(id); it != frameInfos.end()) {
        cell = it->second->cellRoot.get();
    }
    Show(cell, "tip", true);
    lastUseTrans = cell;
    // This has to follow the assignment above, since HeadIcon and HeadIconBg work from the current
    // headId.
    TopGridManager::Instance()->UpdateHead();
    Show(Content(headPop), "useBtn", false);
}

void HeadManager::OnReceiveReward(const std::string& id, bool /*isHead*/) {
    // The claimed list is what keeps a reward from being paid twice. Whether the avatar is
    // unlocked is not tested here: ShowSelect sees to that by showing rewardIcon only for unlocked
    // ones.
    if (Contains(*recordHeadReward, id)) return;
    auto it = headInfos.find(id);
    if (it == headInfos.end()) return;
    engine::GameObject* content = Content(headPop);
    for (const char* w : {"rewardIcon", "rewardIconGray", "rewardCount", "rewardTittle"})
        Show(content, w, false);
    Show(it->second->cellRoot.get(), "red", false);
    RewardDic reward;
    reward.insert("钻石", it->second->gemCount);
    MoneyManager* money = MoneyManager::Instance();
    money->GetRewardFromDic(reward, "头像奖励");
    money->OpenCommonRewardPop(reward, [] {});
    // From here on the avatar no longer counts as pending in UpdateRed, and its cell is built
    // without a dot.
    recordHeadReward->push_back(id);
    TAManager::Instance()->ReceiveHead(id);
}

void HeadManager::DownLoadAvatar(std::function<void()> complete) {
    // The callback is passed as a parameter and not captured, because the lambda object is gone
    // once this statement ends, while a coroutine's parameters live on in its own frame.
    StartRoutine([](std::function<void()> done) -> engine::Routine {
        if (done) done();
        co_await engine::NextFrame{};
    }(std::move(complete)));
}

}  // namespace game
