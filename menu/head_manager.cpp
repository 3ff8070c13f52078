/*
 * Turns config rows and saved progress into avatar and frame records, each held in a locked or an
 * unlocked list, with maps over both lists for lookup by key. Progress is written to the saved
 * maps first; UpdateRed then lets SortInfo move the records that became unlocked, rebuild the maps
 * and report the change, and sets the red dot from the result. InintData has to run before
 * progress is reported, because UpdateHead ignores keys that headInfos lacks. Picture lookups for
 * an unknown key fall back to the defaults.
 */
#include "menu/head_manager.h"

#include <algorithm>

#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "menu/main_manager.h"

namespace game {

std::string HeadManager::GetHeadKey(const std::string& id, int32_t level) {
    return id + "_" + std::to_string(level);
}

// A missing entry counts as locked even when tarCount is 0, while an entry holding 0 is then
// enough to unlock.
bool HeadManager::IsUnlocked(const HeadInfo& info) const {
    auto it = recordHeadPress->find(GetHeadKey(info.id, info.level));
    return it != recordHeadPress->end() && it->second >= info.tarCount;
}

bool HeadManager::InintData(const std::vector<std::string>& ids, const std::vector<int32_t>& levels,
                            const std::vector<int32_t>& lockTypes, int32_t gemCount,
                            const std::vector<int32_t>& tarCounts,
                            const std::vector<std::string>& frameIds,
                            const std::vector<int32_t>& frameTypes,
                            const std::vector<std::string>& frameRank) {
    unlockHeads.clear();
    lockHeads.clear();
    unlockFrames.clear();
    lockFrames.clear();
    // The shortest column sets the number of records, so no column is read past its end: 5 ids
    // with 4 targets give 4 avatars.
    size_t heads = std::min({ids.size(), levels.size(), lockTypes.size(), tarCounts.size()});
    for (size_t i = 0; i < heads; ++i) {
        auto info = std::make_shared<HeadInfo>();
        info->id = ids[i];
        info->level = levels[i];
        info->lockType = lockTypes[i];
        info->gemCount = gemCount;
        info->tarCount = tarCounts[i];
        (IsUnlocked(*info) ? unlockHeads : lockHeads).push_back(info);
    }
    size_t frames = std::min({frameIds.size(), frameTypes.size(), frameRank.size()});
    for (size_t i = 0; i < frames; ++i) {
        auto info = std::make_shared<FrameInfo>();
        info->id = frameIds[i];
        info->lockType = frameTypes[i];
        info->rankIndex = frameRank[i];
        info->gemCount = gemCount;
        (recordHeadFramePress->contains(info->id) ? unlockFrames : lockFrames).push_back(info);
    }
    headInfos.clear();
    // insert returns false for a key already present, so two rows with the same id and level stop
    // the load.
    for (const auto* part : {&unlockHeads, &lockHeads})
        for (const auto& info : *part)
            if (!headInfos.insert(GetHeadKey(info->id, info->level), info)) {
                engine::Log::Error("头像配置重复: " + GetHeadKey(info->id, info->level));
                headInfos.clear();
                return false;
            }
    frameInfos.clear();
    for (const auto* part : {&unlockFrames, &lockFrames})
        for (const auto& info : *part) frameInfos.insert(info->id, info);
    return true;
}

void HeadManager::UpdateHead(const std::string& equipName, int32_t level) {
    std::string key = GetHeadKey(equipName, level);
    auto it = headInfos.find(key);
    if (it != headInfos.end()) {
        auto& press = *recordHeadPress;
        if (it->second->lockType == 1) {
            AddToCount(press[key], 1);  // keeps counting after the unlock
        } else if (it->second->lockType == 2) {
            press[key];  // the entry alone unlocks a drop avatar
        }
    }
    UpdateRed();
}

// The index advances only when nothing is erased, since erasing shifts the next record into slot
// i: if A of A, B, C moves out, B is at 0 and is tested next. The flag is set but not cleared
// here, so the caller must start it at false.
void HeadManager::SortInfo(bool& isNewUnlock) {
    for (size_t i = 0; i < lockHeads.size();) {
        if (IsUnlocked(*lockHeads[i])) {
            unlockHeads.push_back(lockHeads[i]);
            lockHeads.erase(lockHeads.begin() + static_cast<std::ptrdiff_t>(i));
            isNewUnlock = true;
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < lockFrames.size();) {
        if (recordHeadFramePress->contains(lockFrames[i]->id)) {
            unlockFrames.push_back(lockFrames[i]);
            lockFrames.erase(lockFrames.begin() + static_cast<std::ptrdiff_t>(i));
            isNewUnlock = true;
        } else {
            ++i;
        }
    }
    RebuildMaps();
}

// The pop-up creates its cells in the order of these maps, so a record that changes lists also
// changes its place on the page.
void HeadManager::RebuildMaps() {
    headInfos.clear();
    for (const auto* part : {&unlockHeads, &lockHeads})
        for (const auto& info : *part) headInfos.insert(GetHeadKey(info->id, info->level), info);
    frameInfos.clear();
    for (const auto* part : {&unlockFrames, &lockFrames})
        for (const auto& info : *part) frameInfos.insert(info->id, info);
}

void HeadManager::UpdateRed() {
    StartupTrace::Note(this, __func__);
    bool isNewUnlock = false;
    SortInfo(isNewUnlock);
    const auto& claimed = *recordHeadReward;
    // An unlocked avatar keeps the dot lit until its reward is claimed, whereas isNewUnlock lights
    // it only in the call that moved a record.
    bool pending = std::any_of(unlockHeads.begin(), unlockHeads.end(), [&](const auto& info) {
        return IsUnlocked(*info) && std::find(claimed.begin(), claimed.end(),
                                              GetHeadKey(info->id, info->level)) == claimed.end();
    });
    isHaveRed = isNewUnlock || pending;
    if (engine::GameObject* red = MainManager::Instance()->FindOnCanvas("Top/head/red"))
        red->SetActive(isHaveRed);
}

// Only the first frame that accepts the rank is handled. Frames of another lockType than 1 are
// reported but not recorded as owned here.
void HeadManager::ReceiveFrame(int32_t rank) {
    for (const auto& [id, info] : frameInfos) {
        if (!info->isCanReceive(rank)) continue;
        if (info->lockType == 1 && !recordHeadFramePress->contains(id))
            recordHeadFramePress->insert(id, 0);
        TAManager::Instance()->ReceiveFrame(PrvinceName(prvince), rank, id);
        break;
    }
    // This stays outside the loop because UpdateRed clears and refills frameInfos, which the loop
    // is walking through.
    UpdateRed();
}

void HeadManager::UnlockAllHead() {
    // Writing exactly tarCount is enough, as IsUnlocked accepts progress equal to the target.
    for (const auto& [key, info] : headInfos) (*recordHeadPress)[key] = info->tarCount;
    for (const auto& [id, info] : frameInfos) recordHeadFramePress->insert(id, 0);
    UpdateRed();
}

std::string HeadManager::GetUserHead(const std::string& userHeadID) const {
    auto it = headInfos.find(userHeadID);
    // A key this table lacks (default, empty, or from a newer table) shows the default.
    return it == headInfos.end() ? defaultHead : it->second->GetSprite();
}

std::string HeadManager::GetUserHeadBg(const std::string& userHeadID) const {
    auto it = headInfos.find(userHeadID);
    return it == headInfos.end() ? defaultHeadBg : it->second->GetBg();
}

std::string HeadManager::HeadIcon() const {
    return GetUserHead(headId);
}

std::string HeadManager::HeadIconBg() const {
    return GetUserHeadBg(headId);
}

// Only the scene-set fields are registered here; the saved records and the nodes found by Init are
// not.
void HeadManager::Describe(engine::TypeBuilder<HeadManager>& b) {
    b.Field("defaultHead", &HeadManager::defaultHead)
        .Field("defaultHeadBg", &HeadManager::defaultHeadBg)
        .Field("avatar", &HeadManager::avatar)
        .Field("headCell", &HeadManager::headCell)
        .Field("frameCell", &HeadManager::frameCell)
        .Field("prvinceCell", &HeadManager::prvinceCell);
}

}  // namespace game
