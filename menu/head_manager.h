#pragma once
// Avatars, avatar frames and the player's region: the saved records, the unlock
// rules, the red dot on the top-bar head and the avatar pop-up with its region page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/ui/widgets.h"
#include "menu/frame_info.h"
#include "menu/head_info.h"

namespace game {

class HeadManager : public Singleton<HeadManager> {
  public:
    // Saved.
    std::string headId = "默认";  // avatar key in use; "默认" the default picture
    std::string avatarUrl;
    std::string frameId = "默认";  // frame in use; "默认" no frame
    int32_t prvince = 0;           // region id; 0 "其他"
    int32_t prvinceCount = 0;      // region changes accepted today
    bool haveChoiceProvince = false;
    std::string userName = "行脚老客";
    engine::Shared<std::vector<std::string>> recordHeadReward;       // avatar rewards claimed
    engine::Shared<std::vector<std::string>> recordHeadFrameReward;  // owned frames looked at
    engine::Shared<engine::OrderedMap<std::string, int32_t>> recordHeadPress;  // key to progress
    engine::Shared<engine::OrderedMap<std::string, int32_t>> recordHeadFramePress;  // owned frames

    // Records split by state; the maps hold the unlocked ones first.
    std::vector<std::shared_ptr<HeadInfo>> unlockHeads, lockHeads;
    std::vector<std::shared_ptr<FrameInfo>> unlockFrames, lockFrames;
    engine::OrderedMap<std::string, std::shared_ptr<HeadInfo>> headInfos;
    engine::OrderedMap<std::string, std::shared_ptr<FrameInfo>> frameInfos;
    bool isHaveRed = false;

    // Scene-set: pictures of the default avatar, the pop-up's large player picture and
    // the cell templates (the region cell also serves the first region choice).
    std::string defaultHead, defaultHeadBg, avatar;
    engine::Ref<engine::GameObject> headCell, frameCell, prvinceCell;

    // Found by Init.
    engine::Ref<engine::GameObject> canvas, headPop, prvincePop, prvinceTipPop;
    engine::Ref<engine::Button> headBtn;
    // The open pop-up's bookkeeping.
    engine::Ref<engine::GameObject> defaultHeadRoot, defaultFrameRoot, lastSelect, lastUseTrans;

    // Builds the records from the avatar rows of sheet "装备" and sheet "头像头像框".
    // Returns false (and builds no maps) when two avatars share a key.
    bool InintData(const std::vector<std::string>& ids, const std::vector<int32_t>& levels,
                   const std::vector<int32_t>& lockTypes, int32_t gemCount,
                   const std::vector<int32_t>& tarCounts, const std::vector<std::string>& frameIds,
                   const std::vector<int32_t>& frameTypes,
                   const std::vector<std::string>& frameRank);
    // One more merge to level 4 of equipName (level 0), or a national-match drop.
    void UpdateHead(const std::string& equipName, int32_t level);
    // The frame of a weekly region rank.
    void ReceiveFrame(int32_t rank);
    void UpdateRed();
    // Moves newly unlocked records; sets isNewUnlock when anything moved.
    void SortInfo(bool& isNewUnlock);
    bool HaveRed() const { return isHaveRed; }
    void UnlockAllHead();
    static std::string GetHeadKey(const std::string& id, int32_t level);

    // The avatar pop-up (head_pop.cpp).
    void Init();
    void InitEvent();
    void InitHeadPopView();
    void ShowHeadGrid(engine::GameObject* content);
    void ShowFrameGrid(engine::GameObject* content);
    void ShowSelect(const std::string& id, engine::GameObject* selectTf, bool isHead);
    void OnUse(const std::string& id, bool isHead);
    void OnReceiveReward(const std::string& id, bool isHead);
    void UpdatePlayerName();
    void CheckAuthize() {}
    // Avatars are not downloaded here: completes at once, ends a frame later.
    void DownLoadAvatar(std::function<void()> complete);

    // The region page (prvince_choice.cpp).
    void ShowPrvinceView();
    // A region cell pressed: the three checks, then the confirmation.
    void ChoosePrvince(int32_t id, const std::string& name);
    // The rank service took the change.
    void PrvinceChanged(int32_t id, const std::string& name);
    // The region's name; "其他" for an id the table lacks.
    static std::string PrvinceName(int32_t id);

    std::string HeadIcon() const;
    std::string HeadIconBg() const;
    std::string GetUserHead(const std::string& userHeadID) const;
    std::string GetUserHeadBg(const std::string& userHeadID) const;

    static void Describe(engine::TypeBuilder<HeadManager>& b);

  private:
    bool IsUnlocked(const HeadInfo& info) const;
    void RebuildMaps();
};

}  // namespace game
