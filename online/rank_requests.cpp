// The rank client's requests: the one request routine under every call, the three
// serial download queues, and the operations that send.
#include <string>

#include "core/save_local_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/image.h"
#include "engine/io/url_encoding.h"
#include "engine/ui/image.h"
#include "menu/head_manager.h"
#include "online/rank_manager.h"
#include "online/service_address.h"
#include "online/service_call.h"

namespace game {

namespace {
// Serves both as the request's own timeout and as the deadline of the wait in DownLoadAvatar.
constexpr double kAvatarTimeoutSeconds = 10;
constexpr size_t kAvatarMaxBytes = 256 * 1024;
// Avatars are asked at 46 pixels; a small body may still unpack to a huge picture,
// which would stay in memory for the scene's life.
constexpr int kAvatarMaxSide = 1024;
}  // namespace

// Starts one service call as a routine and returns its shared state at once. attempts counts the
// sends, waitingRepeat marks the gap between a failure and the next send, released lets a download
// queue go on, and settled marks the end.
std::shared_ptr<RankCall> RankManager::Send(std::string method, std::string url, std::string body,
                                            Reader read) {
    // Finished calls are dropped here, at the next Send. An entry whose routine no longer runs
    // goes too, even if it never settled.
    std::erase_if(pending_, [this](const auto& entry) {
        return entry.second.call->settled || !IsRunning(entry.second.routine);
    });
    // The same request still waiting to be repeated gives way to this one, so a
    // backend that is down never piles repeats up.
    std::string kind = method + " " + url + " " + body;
    // Only a call in its waiting gap is stopped. One whose request is under way runs on and merely
    // loses its entry to the new call.
    if (auto it = pending_.find(kind); it != pending_.end() && it->second.call->waitingRepeat) {
        StopRoutine(it->second.routine);
        // The stopped routine goes no further, so its flags are set here; a queue waiting on
        // released would otherwise hang.
        it->second.call->released = it->second.call->settled = true;
    }

    auto call = std::make_shared<RankCall>();
    SaveLocalManager* saves = SaveLocalManager::Instance();
    // Every failure, an HTTP error status of any kind included, is tried again 5 s
    // of real time later; a reply that reads as no record is not.
    ServiceCall service{.method = method, .url = std::move(url), .retryEveryFailure = true};
    // Only a POST carries the body; for other methods the text is just a part of the key.
    if (method == "POST") service.body = [body] { return body; };
    service.headers = {{"openid", saves->openId()}, {"appid", saves->appid()}};
    // attempts is 1 for a reply to the first send, so the reader's second argument is true only
    // after a repeat.
    service.read = [call, read = std::move(read)](std::string_view text) {
        if (read) read(text, call->attempts > 1);
        return true;
    };
    // The first send makes attempts 1 and a queue keeps waiting. The second makes it 2 and sets
    // released, so the queue serves its next item while this call may go on repeating.
    service.sent = [call](const engine::HttpCall&) {
        ++call->attempts;
        call->waitingRepeat = false;
        if (call->attempts > 1) call->released = true;
    };
    service.failed = [call] { call->waitingRepeat = true; };
    service.settled = [call](bool) { call->released = call->settled = true; };
    engine::RoutineHandle routine = StartRoutine(RunServiceCall(std::move(service)), "Request");
    pending_[kind] = {routine, call};
    return call;
}

// Serves one pool, one item at a time: the next download starts when the awaited one returns. An
// empty pool is looked at again each frame.
template <class Item>
engine::Routine RankManager::ServeQueue(std::deque<Item>& pool,
                                        engine::Routine (RankManager::*download)(Item)) {
    for (;;) {
        if (pool.empty()) {
            co_await engine::NextFrame{};
            continue;
        }
        // Moved out and popped before the download runs, so the pool holds only items not yet
        // begun and a completion may push new ones.
        Item item = std::move(pool.front());
        pool.pop_front();
        co_await (this->*download)(std::move(item));
    }
}

// Each of these three routines serves its own pool, so a slow avatar delays neither ranking pages
// nor region samples.
engine::Routine RankManager::DownSelfTask() {
    return ServeQueue(selfdownPool, &RankManager::DownloadSelf);
}

engine::Routine RankManager::DownProvinceTask() {
    return ServeQueue(provincedownPool, &RankManager::DownloadProvince);
}

engine::Routine RankManager::DownAvatarTask() {
    return ServeQueue(avatardownPool, &RankManager::DownLoadAvatar);
}

// Ends when the call is released, which may be before its reply; a late reply still reaches the
// item's complete.
engine::Routine RankManager::DownloadSelf(SelfDownLoadTask item) {
    auto call =
        CommonGetRequest<Get_SelfRankingData>(item.url,
                                              {{"start_ranking", std::to_string(item.startIndex)},
                                               {"end_ranking", std::to_string(item.endIndex)}},
                                              item.complete, nullptr);
    // The lambda refers to call in this coroutine's frame, which lives through the wait.
    co_await engine::WaitUntil{[&] { return call->released; }};
}

engine::Routine RankManager::DownloadProvince(ProvinceDownLoadTask item) {
    auto call = CommonGetRequest<Get_RankPrvinceDetailData>(
        item.url, {{"province_id", std::to_string(item.provinceId)}}, item.complete, nullptr);
    co_await engine::WaitUntil{[&] { return call->released; }};
}

// Goes straight over HTTP instead of through Send, so a failed picture is not repeated here.
// complete, if set, is called once on each way out, with no name for a refused address, a failure
// or a timeout.
engine::Routine RankManager::DownLoadAvatar(AvatarDownLoadTask item) {
    // A profile blob may name any address: only the avatar host's pictures are fetched.
    auto source = engine::ParseUrlOrigin(item.url);
    auto host = engine::ParseUrlOrigin(ServiceBase(kAvatarHostSetting));
    // The whole origin has to match, and an address or setting that does not parse is refused like
    // a foreign one.
    if (!source || !host || source->origin() != host->origin()) {
        if (item.complete) item.complete(std::nullopt);
        co_return;
    }
    engine::HttpCall call =
        engine::Http::Send(engine::HttpRequest::Get(item.url).Timeout(kAvatarTimeoutSeconds));
    // Unscaled time, so a slowed or paused game does not stretch the wait. A call not done by then
    // leaves sprite empty.
    double deadline = engine::Time::unscaledTime() + kAvatarTimeoutSeconds;
    co_await engine::WaitUntil{
        [&] { return call.done() || engine::Time::unscaledTime() >= deadline; }};
    std::optional<std::string> sprite;
    // A picture too large, or one that is no PNG or JPEG, gives none, never a bogus sprite.
    if (call.done() && call.result().ok()) {
        const std::string& body = call.result().body;
        // The size is tested before decoding, so a body over 262144 bytes is never unpacked.
        auto texture = body.size() <= kAvatarMaxBytes
                           ? engine::DecodeImage(body)
                           : engine::Result<engine::Texture>::Fail(
                                 "image: " + std::to_string(body.size()) + " bytes is too large");
        // One side over the limit is enough: 1024 x 1024 passes, 1025 x 10 does not. Turning the
        // texture into an error sends this case to the same log line.
        if (texture && (texture->width > kAvatarMaxSide || texture->height > kAvatarMaxSide))
            texture = engine::Result<engine::Texture>::Fail(
                "image: " + std::to_string(texture->width) + " x " +
                std::to_string(texture->height) + " is too large for an avatar");
        if (texture) {
            // Read before the texture is moved into the sprite.
            engine::Vec2 size{static_cast<float>(texture->width),
                              static_cast<float>(texture->height)};
            sprite = engine::Sprites::Create(std::move(texture).value(),
                                             {.pixels = {{0, 0}, size}, .pivot = {0.5f, 0.5f}});
        } else {
            engine::Log::Error("RankManager.DownLoadAvatar: " + item.url + ": " + texture.error());
        }
    }
    if (item.complete) item.complete(sprite);
}

// Replaces the region records whole. Samples and row references held in the old ones go with them,
// so CreatCell has to follow to set cellRoot again.
void RankManager::RequestRrovince() {
    GetProvinceRankData([this](const std::vector<Get_RankPrvinceData>& ranking) {
        rankProvinceInfo = ranking;
        CreatCell();
    });
}

void RankManager::GetProvinceRankData(
    std::function<void(const std::vector<Get_RankPrvinceData>&)> callback) {
    CommonGetRequest<std::vector<Get_RankPrvinceData>>(ProvinceRank_URL, {}, std::move(callback),
                                                       nullptr);
}

// Only queues the request; DownProvinceTask sends it when its turn comes.
void RankManager::GetProvinceRankDetailData(
    int32_t prpvinceId, std::function<void(const Get_RankPrvinceDetailData&)> callback) {
    provincedownPool.push_back(
        {.url = ProvinceRankDetail_URL, .provinceId = prpvinceId, .complete = std::move(callback)});
}

void RankManager::RequestSelf() {
    float now = static_cast<float>(engine::Time::time());
    // A refresh too soon after the last one is dropped and the rows in memory stay. The interval
    // counts from the request, not from its reply.
    if (now - requesrSelfTime < kSelfRefreshSeconds) return;
    // Holds the passes reported since the last refresh, which the views add to the fetched counts,
    // so it starts again at 0 with new rows.
    passCacheCount = 0;
    requesrSelfTime = now;
    rankPlayerInfo = {};
    int32_t refresh = ++selfRefresh_;
    // Two pages that meet without overlap: a kPageSize of 50, say, would ask for 1 to 50 and 51 to
    // 100.
    for (int32_t first : {1, 1 + kPageSize}) {
        selfdownPool.push_back({.url = UserSelfRank_URL,
                                .startIndex = first,
                                .endIndex = first + kPageSize - 1,
                                .complete = [this, refresh](const Get_SelfRankingData& page) {
                                    // A repeat of an older refresh that lands now would show rows
                                    // twice.
                                    if (refresh != selfRefresh_) return;
                                    rankPlayerInfo.ranking_player.insert(
                                        rankPlayerInfo.ranking_player.end(),
                                        page.ranking_player.begin(), page.ranking_player.end());
                                    // Each page brings the standing too, so the page that lands
                                    // last decides it, even when it has none.
                                    rankPlayerInfo.player = page.player;
                                    // With another tab open the rows are only stored, and
                                    // ShowSelfRankView draws them later.
                                    if (isSelfView) SelfRefreshView();
                                }});
    }
}

void RankManager::ReceiveWeekReward(std::function<void(const Get_ReceiveRankData&)> callback) {
    CommonGetRequest<Get_ReceiveRankData>(RewardWeekReward_URL, {}, std::move(callback), nullptr);
}

void RankManager::CheckReward() {
    ReceiveWeekReward([this](const Get_ReceiveRankData& reply) {
        // A place of 0 is valid; only negative ones mean none.
        if (!reply.reward_bool || reply.rank < 0) return;
        OpenRewardPop(reply.rank);
        HeadManager::Instance()->ReceiveFrame(reply.rank);
    });
}

void RankManager::UpdateView() {
    CheckReward();
}

// Reports one run and hands callback the own region's index and row: the service's row on success,
// the stored one on code 6. Without an own region in the ranking nothing is called back.
void RankManager::PsotPassLevelUploadData(
    bool isPass, int64_t startTime, int64_t endTime,
    std::function<void(int32_t, const Get_RankPrvinceData&)> callback) {
    HeadManager* head = HeadManager::Instance();
    PlayerExtraData extra{.avatarUrl = AvatarUrlCompair(head->avatarUrl),
                          .headId = head->headId,
                          .frameId = head->frameId,
                          .openid = SaveLocalManager::Instance()->openId()};
    TO_RankPassUploadData body{.player_name = head->userName,
                               .player_extra = engine::WriteRecord(extra),
                               .is_completed = isPass,
                               .province_id = head->prvince,
                               .starting_timestamp = startTime,
                               .completion_timestamp = endTime};
    CommonPostRequest<Get_RankPrvinceData>(
        PassLevelUpload_URL, body,
        [this, callback](const Get_RankPrvinceData& row) {
            // Looked up when the reply arrives, not at the call, since the ranking may have
            // arrived or been replaced in between.
            auto own = FindOwnRegion();
            if (own && callback) callback(own->first, row);
        },
        [this, callback](int32_t code) {
            // A run the service does not count: the row as fetched at start-up.
            if (code != 6) return;
            auto own = FindOwnRegion();
            if (!own || !callback) return;
            // Copied, so the row stays valid even if the callback replaces the ranking.
            Get_RankPrvinceData row = *own->second;
            callback(own->first, row);
        });
    // Counted without waiting for the reply, so the player's own count rises before the next
    // refresh.
    if (isPass) ++passCacheCount;
}

void RankManager::UserChangeProvince(int32_t provinceid, std::function<void()> callback) {
    // The payload is not used, so it is read as plain JSON instead of a record.
    CommonPostRequest<engine::OrderedJson>(
        UserChangeProvince_URL, TO_UserChangeProvince{.province_id = provinceid},
        [callback](const engine::OrderedJson&) {
            // The callback runs first: a save it pushes still carries the old flag.
            if (callback) callback();
            HeadManager::Instance()->haveChoiceProvince = true;
        },
        nullptr);
}

}  // namespace game
