/*
 * Shows a notice board with foldable items, skipping the first run that finds no stored mark.
 * Start then only writes the mark; on later runs it prepares the items before opening the board.
 * An item's fold state is kept in its arrow objects alone, which SetFolded writes and Toggle reads
 * back.
 */
#include "online/notice_manager.h"

#include "core/ui_nodes.h"
#include "engine/io/preferences.h"
#include "engine/motion/tween.h"

namespace game {
namespace {

constexpr const char* kShownKey = "firstNotice";
constexpr float kOpenSeconds = 0.35f;

engine::GameObject* ItemList(engine::GameObject* pop) {
    return ui::Under(pop, "content/grid/Viewport/Content");
}

// An item's marks and folding area; unfolding may grow the area in.
void SetFolded(engine::GameObject* item, bool folded, bool animate) {
    ui::SetShown(ui::Under(item, "titleBg/arrowOpen"), !folded);
    ui::SetShown(ui::Under(item, "titleBg/arrowClose"), folded);
    engine::GameObject* bg = ui::Under(item, "bg");
    if (!bg) return;
    // Stops an unfinished unfolding, which would go on changing the scale set below.
    engine::Tween::Kill(bg);
    bg->SetActive(!folded);
    if (folded || !animate) {
        bg->transform().SetLocalScale({1, 1, 1});
        return;
    }
    bg->transform().SetLocalScale({1, 0, 1});
    engine::Tween::Scale(bg, engine::Vec3{1, 1, 1}, kOpenSeconds).SetEase(engine::Ease::OutBack);
}

void Toggle(engine::GameObject* item) {
    engine::GameObject* closed = ui::Under(item, "titleBg/arrowClose");
    // A visible closing arrow means folded, so the item unfolds; if that arrow is missing, the
    // item counts as open and folds.
    SetFolded(item, !(closed && closed->activeSelf()), true);
}

}  // namespace

void NoticeManager::Start() {
    noticePop = engine::Find("Canvas/NoticePop");
    // A preference that is not a whole number reads 0: the board waits a launch.
    if (engine::Preferences::GetInt(kShownKey, 0) == 0) {
        engine::Preferences::SetInt(kShownKey, 1);
        return;
    }
    InitGonggaoInfo();
    OpenNoticePop();
}

void NoticeManager::InitGonggaoInfo() {
    engine::GameObject* list = ItemList(noticePop.get());
    if (!list) return;
    for (size_t k = 0; k < list->childCount(); ++k) {
        engine::Ref<engine::GameObject> item = list->child(k);
        SetFolded(item.get(), true, false);
        ui::Bind(ui::Under(item, "titleBg/btn"), [item] {
            if (item) Toggle(item.get());
        });
        // The first two items start unfolded, without animation: of five, items 0 and 1 are open
        // and 2 to 4 folded.
        if (k < 2) SetFolded(item.get(), false, false);
    }
}

void NoticeManager::OpenNoticePop() {
    if (!noticePop) return;
    noticePop->SetActive(true);
    if (engine::GameObject* content = noticePop->Find("content")) {
        // A reopening during the opening animation would otherwise leave two tweens scaling the
        // same object.
        engine::Tween::Kill(content);
        content->transform().SetLocalScale({0, 0, 0});
        engine::Tween::Scale(content, 1, kOpenSeconds).SetEase(engine::Ease::OutBack);
    }
    ui::Bind(noticePop->Find("mask"), [this] { CloseNoticePop(); });
    ui::Bind(noticePop->Find("content/closeBtn"), [this] { CloseNoticePop(); });
}

void NoticeManager::CloseNoticePop() {
    if (noticePop) noticePop->SetActive(false);
    // Runs even when the board itself was not found.
    if (closeAction) closeAction();
}

}  // namespace game
