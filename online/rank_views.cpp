// The ranking views: the national tab's region list, whose player strips are filled
// only for the rows around the view, and the rank pop-up with its region and player
// tabs. Names from other players are shown as typed: their markup never styles a label.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/rank_manager.h"

namespace game {

namespace {

// Paths from the pop-up's root to the row containers of its two lists. HideRankView empties both,
// and the views judge by the child count which rows still have to be made.
constexpr const char* kRegionRows = "content/prvinceToggle/on/scrollView/Viewport/Content";
constexpr const char* kPlayerRows = "content/selfToggle/on/scrollView/Viewport/Content";
// ShowFrame never looks this id up in the frame table, so a player with the default frame gets no
// animation.
constexpr const char* kDefault = "默认";

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// Another player's text: shown as typed, its tags never read as markup.
void SetPlainLabel(engine::GameObject* obj, const std::string& text) {
    if (auto* label = obj ? obj->GetComponent<engine::Text>() : nullptr) {
        label->SetRichText(false);
        label->SetText(text);
    }
}

// The sprite is a plain field, so the image has to be told to rebuild after it changes. A missing
// object or Image is skipped.
void SetSprite(engine::GameObject* obj, const std::string& sprite) {
    if (auto* image = obj ? obj->GetComponent<engine::Image>() : nullptr) {
        image->sprite = sprite;
        image->SetVerticesDirty();
    }
}

// An empty name stands alike for no object, no Image and no picture.
std::string SpriteOf(engine::GameObject* obj) {
    auto* image = obj ? obj->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite : std::string();
}

// The frame's animation on "spine", looping; no frame, or one the table lacks, hides it.
void ShowFrame(engine::GameObject* spine, const std::string& frame, bool onMap) {
    // The default and an unknown frame both end up as end(), so one test hides the object for
    // either. Hiding matters because cells are filled again, and an earlier animation must not
    // stay. onMap picks the frame's animation for the region strips, otherwise the one for the
    // pop-up.
    const auto& frames = HeadManager::Instance()->frameInfos;
    auto it = frame == kDefault ? frames.end() : frames.find(frame);
    ui::SetShown(spine, it != frames.end());
    if (it == frames.end() || !spine) return;
    auto* animation = spine->GetComponent<engine::SkeletonAnimation>();
    std::string name = onMap ? it->second->GetMapAnimatarName() : it->second->GetTXAnimatarName();
    if (animation) animation->state().SetAnimation(0, name, true);
}

// The rate is already in percent and is not multiplied: 12.5 with 2 decimals reads 12.50%.
std::string Percent(float rate, int decimals) {
    return numfmt::FormatFixed(rate, decimals) + "%";
}

// Fills the rows of the list and the pinned row of the own region alike. index counts from 0 and
// is shown from 1.
void FillRegionRow(engine::GameObject* row, const Get_RankPrvinceData& region, int32_t index) {
    ui::SetLabel(ui::Under(row, "index"), std::to_string(index + 1));
    SetPlainLabel(ui::Under(row, "prvince"), region.province_name);
    ui::SetLabel(ui::Under(row, "score"), Percent(region.completion_rate, 2));
    ui::SetLabel(ui::Under(row, "count"), std::to_string(region.completion_count));
}

}  // namespace

// Turns the list's scroll offset into the row at the view. With a kRowSpacing of 200, say, an
// offset of 390 gives 1.95 and so row 2. A list pulled past its top can give a negative row, so
// callers check the range.
int32_t RankManager::RowAt(float y) {
    float row = numfmt::GetIntRound(y / kRowSpacing);
    // A cast of NaN, infinity or a float beyond int32_t is undefined, so the first two become row
    // 0 and the rest is clamped. The clamp also leaves room for the row - 1 and row + 1 of
    // CheckGridIndex.
    if (!std::isfinite(row)) return 0;
    constexpr float kMax = 1'000'000;
    return static_cast<int32_t>(std::clamp(row, -kMax, kMax));
}

// 0 until a ranking has arrived, so a loop or range check against it also covers the missing
// ranking.
int32_t RankManager::RegionCount() const {
    return rankProvinceInfo ? static_cast<int32_t>(rankProvinceInfo->size()) : 0;
}

void RankManager::InitEvent() {
    auto open = [this] {
        Click();
        OpenRankPop();
    };
    ui::Bind(MainManager::Instance()->FindOnCanvas("MainTab/ZhangjieTab/topRightGrid/rankBtn"),
             open);
    ui::Bind(ui::Under(tableRoot, "rankBtn"), open);
    // The handlers keep Refs instead of raw pointers, as they run long after this call and the
    // objects may be gone by then.
    engine::Ref<engine::GameObject> find = ui::Under(tableRoot, "fineMeBtn");
    engine::Ref<engine::GameObject> back = ui::Under(tableRoot, "backTopBtn");
    ui::Bind(find.get(), [this, find, back] {
        // Stays at -200 for the first row and for an own region that is not in the list; each
        // further row adds one kRowSpacing.
        float target = -200;
        int32_t own = HeadManager::Instance()->prvince;
        for (int32_t i = 0; i < RegionCount(); ++i)
            if ((*rankProvinceInfo)[i].province_id == own) {
                target = -200 + kRowSpacing * static_cast<float>(i);
                break;
            }
        if (gridRoot) engine::Tween::AnchorPosY(gridRoot.get(), target, 0.5f);
        // The two buttons take turns: this one hides itself and shows the other, whose handler
        // does the reverse.
        ui::SetShown(find.get(), false);
        ui::SetShown(back.get(), true);
    });
    ui::Bind(back.get(), [this, find, back] {
        if (gridRoot) engine::Tween::AnchorPosY(gridRoot.get(), 0, 0.5f);
        ui::SetShown(find.get(), true);
        ui::SetShown(back.get(), false);
    });
    ui::Bind(ui::Under(tableRoot, "infoBtn"), [this] {
        Click();
        CenterManager::Instance()->OpenPop(playTipPop.get(), nullptr, false);
    });
}

// Opens on the region tab and asks for the player rows at the same time, so they may be there when
// their tab is chosen. RequestSelf drops the request by itself if the last one is recent.
void RankManager::OpenRankPop() {
    if (!rankPop) return;
    CenterManager::Instance()->OpenPop(
        rankPop.get(), [this] { HideRankView(); }, false);
    InitRankPopEvent();
    ShowPrvinceRankView();
    RequestSelf();
}

// Builds the national tab's rows anew from the ranking. The strips in them are filled later by
// CheckGridIndex, as rows come near the view.
void RankManager::CreatCell() {
    if (!gridRoot || !prvinceCell || !rankProvinceInfo) return;
    // The old rows go at once, before new ones are added under the same parent.
    ToolManager::ClearChildImmediate(gridRoot.get());
    for (int32_t i = 0; i < RegionCount(); ++i) {
        Get_RankPrvinceData& region = (*rankProvinceInfo)[i];
        engine::GameObject* row = engine::Instantiate(prvinceCell.get(), gridRoot.get());
        row->SetActive(true);
        // Rows run downwards, hence the minus; RowAt reverses it, as moving the list up by i times
        // kRowSpacing brings row i to the view.
        row->transform().SetAnchoredPosition({0, -kRowSpacing * static_cast<float>(i)});
        // The first place takes Bg_1, places 2 and 3 take Bg_2, 4 to 6 take Bg_3 and the rest
        // Bg_4. Only the chosen one is switched on, so the cell has to come with the others
        // hidden.
        const char* bg = i == 0 ? "Bg_1" : i <= 2 ? "Bg_2" : i <= 5 ? "Bg_3" : "Bg_4";
        ui::SetShown(row->Find(bg), true);
        // CheckGridIndex, ShowPlayerInfo and OnUserSelect reach the row's strip through this
        // reference.
        region.cellRoot = row;
        SetPlainLabel(row->Find("tittle"), region.province_name + "队");
        ui::SetLabel(row->Find("index"), "第" + std::to_string(i + 1) + "名");
        ui::SetLabel(row->Find("tip"), "本周通关率" + Percent(region.completion_rate, 1));
        engine::GameObject* cells = row->Find("cells");
        // Slots are bound by position and not by player, since no sample is needed yet;
        // OnUserSelect looks up who is there at the click.
        for (size_t j = 0; cells && j < cells->childCount(); ++j)
            ui::Bind(cells->child(j)->Find("empty/head"),
                     [this, i, j] { OnUserSelect(i, static_cast<int32_t>(j)); });
    }
}

void RankManager::Update() {
    CheckGridIndex();
}

// Runs each frame and keeps the strips filled for the row at the view and its two neighbours,
// switching off those that left this window.
void RankManager::CheckGridIndex() {
    if (!rankProvinceInfo || !gridRoot) return;
    float y = gridRoot->transform().anchoredPosition().y;
    int32_t row = RowAt(y);
    // Only a list that moves slower than 100 units a second of game time is filled.
    if (row != selectIndex && std::abs(lastY - y) < 100 * engine::Time::deltaTime()) {
        // Moving from row 4 to 5 makes fresh 4, 5, 6 and old 3, 4, 5. The shared 4 and 5 are taken
        // out of both, which leaves 6 to fill and 3 to hide.
        std::vector<int32_t> fresh{row - 1, row, row + 1};
        std::vector<int32_t> old{selectIndex - 1, selectIndex, selectIndex + 1};
        std::vector<int32_t> both;
        for (int32_t index : fresh)
            if (std::find(old.begin(), old.end(), index) != old.end()) both.push_back(index);
        for (int32_t index : both) {
            std::erase(fresh, index);
            std::erase(old, index);
        }
        for (int32_t index : fresh) {
            // At the ends the window reaches outside the list, as with -1 at row 0.
            if (index < 0 || index >= RegionCount()) continue;
            Get_RankPrvinceData& region = (*rankProvinceInfo)[index];
            // A stored sample is drawn from memory. A row that leaves and comes back before its
            // first reply is asked for again.
            if (region.playerInfos)
                ShowPlayerInfo(index);
            else
                GetProvinceRankDetailData(region.province_id,
                                          [this, index](const Get_RankPrvinceDetailData& sample) {
                                              OnSampleArrived(index, sample);
                                          });
        }
        for (int32_t index : old) {
            if (index < 0 || index >= RegionCount()) continue;
            ui::SetShown(ui::Under((*rankProvinceInfo)[index].cellRoot, "cells"), false);
        }
        // Moves on only once the window was handled, so after a fast scroll the test repeats each
        // frame until the list slows down.
        selectIndex = row;
    }
    // Kept up to date even when nothing was filled, as the speed test compares with the previous
    // frame.
    lastY = y;
}

void RankManager::OnSampleArrived(int32_t row, const Get_RankPrvinceDetailData& sample) {
    // The ranking may have been replaced by a shorter one during the download.
    if (row < 0 || row >= RegionCount()) return;
    Get_RankPrvinceData& region = (*rankProvinceInfo)[row];
    // An empty sample is stored too and marks the region as fetched.
    region.playerInfos = sample.ranking;
    InjectSelf(region);  // only in the player's own region
    // Drawn only near the view; otherwise when the row next comes in.
    if (std::abs(row - selectIndex) <= 1) ShowPlayerInfo(row);
}

// Draws a stored sample into the row's strip. It can run again for the same row, and each slot is
// then filled afresh.
void RankManager::ShowPlayerInfo(int32_t addindex) {
    if (addindex < 0 || addindex >= RegionCount()) return;
    Get_RankPrvinceData& region = (*rankProvinceInfo)[addindex];
    engine::GameObject* cells = ui::Under(region.cellRoot, "cells");
    if (!cells) return;
    cells->SetActive(true);
    if (!region.playerInfos) return;
    std::vector<Get_RankingPlayer>& sample = *region.playerInfos;
    bool own = region.province_id == HeadManager::Instance()->prvince;
    for (size_t j = 0; j < cells->childCount(); ++j) {
        engine::GameObject* slot = cells->child(j);
        // The cell has a fixed number of slots: with 5 slots and 3 players the last two are
        // hidden, and players beyond the slots are not drawn.
        slot->SetActive(j < sample.size());
        if (j < sample.size()) FillSlot(slot, sample[j], own, addindex, static_cast<int32_t>(j));
    }
}

// Draws one player into a slot at once and queues the avatar picture, which is set when its
// download ends.
void RankManager::FillSlot(engine::GameObject* slot, Get_RankingPlayer& entry, bool ownRegion,
                           int32_t regionIndex, int32_t entryIndex) {
    HeadManager* head = HeadManager::Instance();
    const PlayerExtraData extra = entry.ExtraData();
    // The player's own head and frame come from HeadManager, so a change made here shows without
    // waiting for the service. Outside the own region the id is not compared.
    bool self = ownRegion && extra.openid == SaveLocalManager::Instance()->openId();
    ui::SetShown(slot->Find("self"), self);
    SetSprite(slot->Find("empty/head"), head->GetUserHead(self ? head->headId : extra.headId));
    ShowFrame(slot->Find("spine"), self ? head->frameId : extra.frameId, true);

    engine::Ref<engine::GameObject> icon = slot->Find("icon");
    // A picture fetched earlier is kept in the entry, so filling the slot again queues no
    // download.
    if (entry.avatarSprite) {
        SetSprite(icon.get(), *entry.avatarSprite);
        return;
    }
    if (extra.avatarUrl.empty()) return;
    std::string openid = extra.openid;
    // The completion carries the two indices and the openid instead of a reference to the entry,
    // because the sample may be replaced while the item waits. It finds the entry again and checks
    // that it is still the same player.
    avatardownPool.push_back({.url = AvatarUrlCompair(extra.avatarUrl),
                              .complete = [this, icon, regionIndex, entryIndex,
                                           openid](std::optional<std::string> sprite) {
                                  if (regionIndex >= RegionCount()) return;
                                  auto& sample = (*rankProvinceInfo)[regionIndex].playerInfos;
                                  if (!sample || entryIndex >= static_cast<int32_t>(sample->size()))
                                      return;
                                  Get_RankingPlayer& e = (*sample)[entryIndex];
                                  if (e.ExtraData().openid != openid)
                                      return;  // the entry was replaced meanwhile
                                  if (sprite) {
                                      e.avatarSprite = *sprite;
                                      SetSprite(icon.get(), *sprite);
                                      return;
                                  }
                                  // Nothing came: the slot's picture stays, and counts as the
                                  // entry's when there is one (no new download); without one the
                                  // next fill asks again.
                                  std::string shown = SpriteOf(icon.get());
                                  if (!shown.empty()) e.avatarSprite = shown;
                              }});
}

// Shows the name of the tapped player in the row's one tip. While that tip is open, a tap on
// whichever slot of the row only closes it.
void RankManager::OnUserSelect(int32_t regionIndex, int32_t userIndex) {
    if (regionIndex < 0 || regionIndex >= RegionCount()) return;
    Get_RankPrvinceData& region = (*rankProvinceInfo)[regionIndex];
    // Before the sample arrives, or on a slot beyond it, a tap does nothing.
    if (!region.playerInfos || userIndex < 0 ||
        userIndex >= static_cast<int32_t>(region.playerInfos->size()))
        return;
    engine::GameObject* tip = ui::Under(region.cellRoot, "userTip");
    engine::GameObject* cells = ui::Under(region.cellRoot, "cells");
    engine::GameObject* slot = cells ? cells->child(static_cast<size_t>(userIndex)) : nullptr;
    if (!tip || !slot) return;
    if (tip->activeSelf()) {
        // Stops the delayed hiding, which could otherwise close a tip opened again within the 3 s.
        engine::Tween::Kill(tip);
        tip->SetActive(false);
        return;
    }
    tip->SetActive(true);
    // Set by position and not by anchored position, because the tip and the slot have different
    // parents.
    tip->transform().SetPosition(slot->transform().position());
    SetSprite(tip->Find("icon"), SpriteOf(slot->Find("icon")));
    SetPlainLabel(tip->Find("name"), (*region.playerInfos)[userIndex].player_name);
    engine::Tween::Kill(tip);
    // The row may be destroyed during the delay, by CreatCell for one, so the completion tests a
    // Ref. The tween has a length of 0 and serves as the timer.
    engine::Ref<engine::GameObject> shown(tip);
    // Hides itself after 3 s of game time.
    engine::Tween::Scale(tip, 1, 0).SetDelay(3).OnComplete([shown] {
        if (shown) shown->SetActive(false);
    });
}

void RankManager::InitRankPopEvent() {
    engine::GameObject* content = ui::Under(rankPop, "content");
    // Answers with a tip alone and leaves the open tab as it is.
    ui::Bind(ui::Under(content, "friendToggle"), [] {
        Click();
        TipPop::Instance()->GenerateTip("暂未开放～", 2);
    });
    ui::Bind(ui::Under(content, "prvinceToggle"), [this] {
        Click();
        ShowPrvinceRankView();
    });
    ui::Bind(ui::Under(content, "selfToggle"), [this] {
        Click();
        ShowSelfRankView();
    });
}

void RankManager::ShowPrvinceRankView() {
    engine::GameObject* content = ui::Under(rankPop, "content");
    ui::SetShown(ui::Under(content, "prvinceToggle/on"), true);
    ui::SetShown(ui::Under(content, "friendToggle/on"), false);
    ui::SetShown(ui::Under(content, "selfToggle/on"), false);
    ui::SetShown(openDataCanvas.get(), false);
    // With isSelfView off, a player page that lands is stored without being drawn.
    isFriendView = isSelfView = false;
    engine::GameObject* list = ui::Under(rankPop, kRegionRows);
    // Built once an opening, and only from a ranking that arrived.
    if (!list || list->childCount() > 0 || !prvinceRankCell || RegionCount() == 0) return;
    // Remains 0 if the own region is not found, which is a valid index because the ranking is not
    // empty here.
    int32_t own = 0;
    for (int32_t i = 0; i < RegionCount(); ++i) {
        const Get_RankPrvinceData& region = (*rankProvinceInfo)[i];
        engine::GameObject* row = engine::Instantiate(prvinceRankCell.get(), list);
        row->SetActive(true);
        FillRegionRow(row, region, i);
        if (region.province_id == HeadManager::Instance()->prvince) own = i;
    }
    // The own region once more, in a row outside the scrolling list, with its place from the
    // ranking.
    FillRegionRow(ui::Under(content, "prvinceToggle/on/selfBg/prvinceRankCell"),
                  (*rankProvinceInfo)[own], own);
}

void RankManager::ShowSelfRankView() {
    engine::GameObject* content = ui::Under(rankPop, "content");
    ui::SetShown(ui::Under(content, "selfToggle/on"), true);
    ui::SetShown(ui::Under(content, "friendToggle/on"), false);
    ui::SetShown(ui::Under(content, "prvinceToggle/on"), false);
    ui::SetShown(ui::Under(content, "selfToggle/on/noneTip"), false);
    ui::SetShown(openDataCanvas.get(), false);
    isFriendView = false;
    // Stays set while this tab is open, so RequestSelf's completions redraw it as further pages
    // land.
    isSelfView = true;
    SelfRefreshView();
}

// Draws the rows fetched so far, then the player's pinned row. It runs when the tab is chosen and
// again for each page that lands while it is open.
void RankManager::SelfRefreshView() {
    // A page that lands while the pop-up is closed has no rows to draw into.
    if (!rankPop || !rankPop->activeSelf()) return;
    HeadManager* head = HeadManager::Instance();
    engine::GameObject* content = rankPop->Find("content");
    engine::GameObject* list = rankPop->Find(kPlayerRows);
    const auto& rows = rankPlayerInfo.ranking_player;
    std::string self = SaveLocalManager::Instance()->openId();
    // A later page adds its rows to the list.
    while (list && slefRankCell && list->childCount() < rows.size())
        engine::Instantiate(slefRankCell.get(), list)->SetActive(true);
    // Earlier rows are filled again too, as the player's head, frame or pass count may have
    // changed. The test on childCount covers a missing cell prefab, with which no rows are made.
    for (size_t i = 0; list && i < rows.size() && i < list->childCount(); ++i) {
        // A copy, because ExtraData stores the parsed blob in the record and rows is const. extra
        // below refers into this copy.
        Get_RankingPlayer row = rows[i];
        engine::GameObject* cell = list->child(i);
        cell->SetActive(true);
        const PlayerExtraData& extra = row.ExtraData();
        bool mine = extra.openid == self;
        std::string avatar = mine ? head->headId : extra.headId;
        // Passes reported since the last refresh are added to the own row only: 12 fetched and 2
        // since then show 14.
        int32_t count = mine ? row.player_pass_count + passCacheCount : row.player_pass_count;
        ui::SetLabel(cell->Find("index"), std::to_string(row.player_rank));
        SetSprite(cell->Find("iconBg"), head->GetUserHeadBg(avatar));
        SetSprite(cell->Find("icon"), head->GetUserHead(avatar));
        ui::SetLabel(cell->Find("count"), std::to_string(count));
        SetPlainLabel(cell->Find("name"), row.player_name);
        ShowFrame(cell->Find("spine"), mine ? head->frameId : extra.frameId, false);
    }
    engine::GameObject* selfBg = ui::Under(content, "selfToggle/on/selfBg");
    // The pinned row needs both a standing and at least one row in the list, otherwise it is
    // hidden.
    if (rankPlayerInfo.player && !rows.empty()) {
        ui::SetShown(selfBg, true);
        engine::GameObject* cell = ui::Under(selfBg, "selfRankCell");
        int32_t rank = rankPlayerInfo.player->player_rank;
        // Ranks 1 to 100 show as numbers; 101 and above, but also 0 and below, read 100+.
        ui::SetLabel(ui::Under(cell, "index"),
                     rank >= 1 && rank <= 100 ? std::to_string(rank) : "100+");
        SetSprite(ui::Under(cell, "iconBg"), head->HeadIconBg());
        SetSprite(ui::Under(cell, "icon"), head->HeadIcon());
        ui::SetLabel(ui::Under(cell, "count"),
                     std::to_string(rankPlayerInfo.player->player_pass_count + passCacheCount));
        SetPlainLabel(ui::Under(cell, "name"), head->userName);
        ShowFrame(ui::Under(cell, "spine"), head->frameId, false);
    } else {
        ui::SetShown(selfBg, false);
    }
    // Also shown while the first page is still on its way.
    ui::SetShown(ui::Under(content, "selfToggle/on/noneTip"), rows.empty());
}

// Emptying the region list is what lets ShowPrvinceRankView build it again, from the ranking held
// at that time. rankPlayerInfo is kept, so the player rows can be drawn again without a new
// request.
void RankManager::HideRankView() {
    ui::SetShown(openDataCanvas.get(), false);
    ToolManager::ClearChildImmediate(ui::Under(rankPop, kRegionRows));
    ToolManager::ClearChildImmediate(ui::Under(rankPop, kPlayerRows));
}

// The canvas is shown for this view alone; both other views and HideRankView switch it off.
void RankManager::ShowFriendRankView() {
    ui::SetShown(ui::Under(rankPop, "content/friendToggle/on"), true);
    ui::SetShown(openDataCanvas.get(), true);
    isFriendView = true;
}

}  // namespace game
