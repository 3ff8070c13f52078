#pragma once
// The client of the weekly rank service: the region table every region picker lists,
// the six requests with their endless repeat, the three download queues, the pass
// report, the region change and the check before a national run, the weekly reward
// and the decorative "skip" animation. It never shows the network pop-up and never
// stops the game.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/io/url_encoding.h"
#include "engine/motion/skeleton_animation.h"
#include "online/rank_records.h"

namespace game {

// A request in flight. `released` once its first attempt is answered, or once its
// first repeat has gone out: what waits for a request (a queue) goes on from there
// while the repeat runs on alone.
struct RankCall {
    bool released = false;
    int attempts = 0;
    bool waitingRepeat = false;
    bool settled = false;
};

using RankQuery = std::vector<std::pair<std::string, std::string>>;

class RankManager : public Singleton<RankManager> {
  public:
    static constexpr const char* ProvinceRank_URL = "/game/rank/province/get";
    static constexpr const char* ProvinceRankDetail_URL = "/game/rank/province/blocks/get";
    static constexpr const char* UserSelfRank_URL = "/game/rank/player/get";
    static constexpr const char* RewardWeekReward_URL = "/game/rank/province/reward";
    static constexpr const char* PassLevelUpload_URL = "/game/rank/player/report";
    static constexpr const char* UserChangeProvince_URL = "/game/rank/player/province/change";
    static constexpr int32_t kPageSize = 50;
    static constexpr float kSelfRefreshSeconds = 300;  // game time between two refreshes

    std::string RankServer_URL;  // the game backend's base address (a setting)

    // Region id to name: 1 to 34, then 0 "其他" (no region chosen) last.
    engine::OrderedMap<int32_t, std::string> provinceMap;

    // This week's region ranking in the service's order; none until it arrives.
    std::optional<std::vector<Get_RankPrvinceData>> rankProvinceInfo;
    Get_SelfRankingData rankPlayerInfo;  // the player ranking since the last refresh
    int32_t passCacheCount = 0;          // passes reported since that refresh
    float requesrSelfTime = -1000;       // game time of the last refresh
    int32_t selectIndex = -10;           // the national list's row at the top of its view
    float lastY = 0;                     // the list's offset in the previous frame
    bool isSelfView = false, isFriendView = false;
    std::deque<AvatarDownLoadTask> avatardownPool;
    std::deque<ProvinceDownLoadTask> provincedownPool;
    std::deque<SelfDownLoadTask> selfdownPool;

    // Bound by Init under the main canvas.
    engine::Ref<engine::GameObject> canvas, tableRoot, rankPop, rewardPop, provincePop,
        provinceChangePop, playTipPop, gridRoot, scrollRect, skipRoot;
    engine::Ref<engine::SkeletonAnimation> skip;
    // Scene-set row templates and the friend panel.
    engine::Ref<engine::GameObject> prvinceCell, slefRankCell, prvinceRankCell, openDataCanvas;

    RankManager();
    static void Describe(engine::TypeBuilder<RankManager>& b);
    void Awake() override;

    void Init();
    void RequestRrovince();
    void GetProvinceRankData(std::function<void(const std::vector<Get_RankPrvinceData>&)> callback);
    // Queues the region's player sample.
    void GetProvinceRankDetailData(int32_t prpvinceId,
                                   std::function<void(const Get_RankPrvinceDetailData&)> callback);
    // Refreshes the player ranking (two pages), at most once per 300 s of game time.
    void RequestSelf();
    void ReceiveWeekReward(std::function<void(const Get_ReceiveRankData&)> callback);
    void CheckReward();
    // The national tab was entered: asks whether a weekly reward is due.
    void UpdateView();
    // Reports a national run; callback gets the player's region position (from 1)
    // and its row.
    void PsotPassLevelUploadData(bool isPass, int64_t startTime, int64_t endTime,
                                 std::function<void(int32_t, const Get_RankPrvinceData&)> callback);
    // Sends a region change; callback runs once the service accepted it.
    void UserChangeProvince(int32_t provinceid, std::function<void()> callback);
    // Puts the player into the loaded sample of his region when it lacks him.
    void ReplaceSelf();
    // Before a national run: a player who never chose a region is offered the choice.
    void CheckStartGame(std::function<void()> callback);
    // Puts the decorative "skip" animation back to its loop "3".
    void ResetSkip();
    // The messaging platform's avatar addresses ask for the 46-pixel picture.
    std::string AvatarUrlCompair(const std::string& sourceUrl) const;

    // The friends' ranks and the platform's open data: the platform has none.
    void SetFriendRankData() {}
    void CheckAuthize() {}
    void ShowOpenDataView() {}

    // The request routines; each hands back the call in flight.
    template <class T>
    std::shared_ptr<RankCall> CommonGetRequest(const std::string& url, const RankQuery& data,
                                               std::function<void(const T&)> callback,
                                               std::function<void(int32_t)> error);
    template <class T, class Body>
    std::shared_ptr<RankCall> CommonPostRequest(const std::string& url, const Body& postData,
                                                std::function<void(const T&)> callback,
                                                std::function<void(int32_t)> error);

    engine::Routine DownSelfTask();
    engine::Routine DownProvinceTask();
    engine::Routine DownAvatarTask();
    engine::Routine DownloadSelf(SelfDownLoadTask item);
    engine::Routine DownloadProvince(ProvinceDownLoadTask item);
    engine::Routine DownLoadAvatar(AvatarDownLoadTask item);

    // The region row of the player's region (first match) and its position from 1;
    // none without a ranking or a match.
    std::optional<std::pair<int32_t, const Get_RankPrvinceData*>> FindOwnRegion() const;
    // The own-entry injection into one loaded sample; true when the player was put in.
    bool InjectSelf(Get_RankPrvinceData& region);

  private:
    // Reads a reply's text; `repeated` for every attempt after the first.
    using Reader = std::function<void(std::string_view text, bool repeated)>;
    std::shared_ptr<RankCall> Send(std::string method, std::string url, std::string body,
                                   Reader read);
    template <class T>
    static Reader EnvelopeReader(std::function<void(const T&)> callback,
                                 std::function<void(int32_t)> error);
    // Serves a queue first in, first out, one item at a time, for the scene's life.
    template <class Item>
    engine::Routine ServeQueue(std::deque<Item>& pool,
                               engine::Routine (RankManager::*download)(Item));
    void OnSkipComplete(const engine::TrackEntry& entry);
    void OpenRewardPop(int32_t rank);
    void OpenProvinceChangeList();

    struct Pending {
        engine::RoutineHandle routine;
        std::shared_ptr<RankCall> call;
    };
    // Per request (method, address and body): the latest call, so a newer one replaces
    // a repeat of the same request that is still waiting.
    std::map<std::string, Pending> pending_;
    int32_t selfRefresh_ = 0;  // pages of an older refresh are dropped
    bool skipListened_ = false;
};

template <class T>
RankManager::Reader RankManager::EnvelopeReader(std::function<void(const T&)> callback,
                                                std::function<void(int32_t)> error) {
    return [callback = std::move(callback), error = std::move(error)](std::string_view text,
                                                                      bool repeated) {
        auto reply = engine::ReadRecord<Get_RankRequestRes<T>>(text);
        if (!reply) return;  // no record: nothing is called
        if (reply->code != 0) {
            // A repeat carries no failure handler.
            if (error && !repeated) error(reply->code);
            return;
        }
        if (callback) callback(reply->res);
    };
}

template <class T>
std::shared_ptr<RankCall> RankManager::CommonGetRequest(const std::string& url,
                                                        const RankQuery& data,
                                                        std::function<void(const T&)> callback,
                                                        std::function<void(int32_t)> error) {
    std::string address = RankServer_URL + url;
    char separator = '?';
    for (const auto& [key, value] : data) {
        address += separator + engine::PercentEncode(key) + "=" + engine::PercentEncode(value);
        separator = '&';
    }
    return Send("GET", std::move(address), {},
                EnvelopeReader<T>(std::move(callback), std::move(error)));
}

template <class T, class Body>
std::shared_ptr<RankCall> RankManager::CommonPostRequest(const std::string& url,
                                                         const Body& postData,
                                                         std::function<void(const T&)> callback,
                                                         std::function<void(int32_t)> error) {
    return Send("POST", RankServer_URL + url, engine::WriteRecord(postData),
                EnvelopeReader<T>(std::move(callback), std::move(error)));
}

}  // namespace game
