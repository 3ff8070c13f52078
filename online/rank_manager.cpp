/*
 * Binds the rank views' nodes, starts the three download queues and puts the player into his
 * region's sample. Init takes the backend address first, then the nodes under the main canvas, and
 * only then sends requests and starts routines. The region helpers share rankProvinceInfo, which
 * holds nothing until a ranking has arrived, and compare it with the region kept by HeadManager.
 * The "skip" animation runs apart from this: ResetSkip starts its loop, and OnSkipComplete mirrors
 * the node as the loop completes.
 */
#include "online/rank_manager.h"

#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "engine/base/random.h"
#include "engine/io/url_encoding.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/service_address.h"

namespace game {

namespace {
constexpr const char* kAvatarHostSetting = "avatar_host_url";
}  // namespace

RankManager::RankManager() {
    // A name's place in this list is its region id, from 北京 = 1 to 澳门 = 34. Inserting or moving a
    // name would shift the ids after it, and those ids are compared with the service's
    // province_id.
    static const char* kNames[] = {"北京", "上海",   "天津", "重庆", "河北", "河南", "云南",
                                   "辽宁", "黑龙江", "湖南", "安徽", "山东", "新疆", "江苏",
                                   "浙江", "江西",   "湖北", "广西", "甘肃", "山西", "内蒙古",
                                   "陕西", "吉林",   "福建", "贵州", "广东", "青海", "西藏",
                                   "四川", "宁夏",   "海南", "台湾", "香港", "澳门"};
    int32_t id = 1;
    for (const char* name : kNames) provinceMap[id++] = name;
    // Added after the loop because the map keeps insertion order and the pickers list 0 last.
    provinceMap[0] = "其他";
}

void RankManager::Describe(engine::TypeBuilder<RankManager>& b) {
    b.Field("prvinceCell", &RankManager::prvinceCell)
        .Field("slefRankCell", &RankManager::slefRankCell)
        .Field("prvinceRankCell", &RankManager::prvinceRankCell)
        .Field("openDataCanvas", &RankManager::openDataCanvas);
}

void RankManager::Awake() {
    RankServer_URL = ServiceBase("game_backend_url");
}

void RankManager::Init() {
    StartupTrace::Note(this, __func__);
    // Must come before the first request, since the request helpers put this address in front of
    // each path.
    RankServer_URL = ServiceBase("game_backend_url");
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tableRoot = main->FindOnCanvas("MainTab/NationMatchTab");
    rankPop = main->FindOnCanvas("Pop/rankPop");
    rewardPop = main->FindOnCanvas("Pop/rankRewardPop");
    provincePop = main->FindOnCanvas("Pop/prvincePop");
    provinceChangePop = main->FindOnCanvas("Pop/prvinceChanageTipPop");
    playTipPop = main->FindOnCanvas("Pop/gamePlayPop");
    gridRoot = tableRoot ? tableRoot->Find("scroll/view/content") : nullptr;
    scrollRect = tableRoot ? tableRoot->Find("scroll") : nullptr;

    engine::GameObject* skipNode = main->FindOnCanvas("skip");
    skip = skipNode ? skipNode->GetComponent<engine::SkeletonAnimation>() : nullptr;
    // The flag keeps a repeated Init from adding a second listener, which would start two tweens
    // for each completed loop.
    if (skip && !skipListened_) {
        skipListened_ = true;
        skip->state().Complete.AddListener(
            [this](const engine::TrackEntry& entry) { OnSkipComplete(entry); });
    }
    skipRoot = skipNode ? skipNode->Find("empty") : nullptr;

    RequestRrovince();
    // The national tab's buttons come with the ranking views.
    StartRoutine(DownAvatarTask(), "DownAvatarTask");
    StartRoutine(DownProvinceTask(), "DownProvinceTask");
    StartRoutine(DownSelfTask(), "DownSelfTask");
    ResetSkip();
    RequestSelf();
}

void RankManager::ResetSkip() {
    engine::GameObject* node = MainManager::Instance()->FindOnCanvas("skip");
    if (auto* animation = node ? node->GetComponent<engine::SkeletonAnimation>() : nullptr)
        animation->state().SetAnimation(0, "3", true);
}

// Other animations are ignored. A node at x scale 1 is tweened to -1, and on a later completion
// back to 1, each turn waiting 5 seconds and lasting 0.33.
void RankManager::OnSkipComplete(const engine::TrackEntry& entry) {
    if (entry.animation != "3" || !skip) return;
    engine::GameObject* node = skip->gameObject();
    float to = node->transform().localScale().x > 0 ? -1.f : 1.f;
    engine::Tween::ScaleX(node, to, 0.33f).SetDelay(5);
}

// Addresses that cannot be parsed or have another origin than the configured avatar host come back
// unchanged. On that host a path /pics/ab/132 becomes /pics/ab/46, and one already ending in /46
// stays the same.
std::string RankManager::AvatarUrlCompair(const std::string& sourceUrl) const {
    auto source = engine::ParseUrlOrigin(sourceUrl);
    auto host = engine::ParseUrlOrigin(ServiceBase(kAvatarHostSetting));
    if (!source || !host || source->origin() != host->origin()) return sourceUrl;
    // Only the path's last segment changes: an address without one stays as it is.
    size_t cut = sourceUrl.rfind('/');
    // Without a path the last slash is the one before the host name, and cutting there would
    // destroy the address.
    if (cut == std::string::npos || cut < source->pathStart) return sourceUrl;
    return sourceUrl.substr(0, cut) + "/46";
}

// The pointer leads into rankProvinceInfo, so it must not be kept once that list is replaced or
// resized. A match at index 4 gives position 5.
std::optional<std::pair<int32_t, const Get_RankPrvinceData*>> RankManager::FindOwnRegion() const {
    if (!rankProvinceInfo) return std::nullopt;
    int32_t own = HeadManager::Instance()->prvince;
    for (size_t i = 0; i < rankProvinceInfo->size(); ++i)
        if ((*rankProvinceInfo)[i].province_id == own)
            return std::pair{static_cast<int32_t>(i + 1), &(*rankProvinceInfo)[i]};
    return std::nullopt;
}

// Only the player's own region with a loaded sample qualifies, and a sample that already lists his
// openid is left alone, so repeated calls do not add him twice.
bool RankManager::InjectSelf(Get_RankPrvinceData& region) {
    HeadManager* head = HeadManager::Instance();
    if (region.province_id != head->prvince || !region.playerInfos) return false;
    std::string self = SaveLocalManager::Instance()->openId();
    std::vector<Get_RankingPlayer>& sample = *region.playerInfos;
    for (Get_RankingPlayer& entry : sample)
        if (entry.ExtraData().openid == self) return false;
    // An empty sample has no entry to replace, and the random index below needs at least one.
    if (sample.empty()) return false;
    Get_RankingPlayer me;
    me.player_name = head->userName;
    me.SetExtraData({.avatarUrl = AvatarUrlCompair(head->avatarUrl),
                     .headId = head->headId,
                     .frameId = head->frameId,
                     .openid = self});
    // Overwrites a random entry instead of appending, so the sample keeps its size.
    sample[engine::Random::Range(0, static_cast<int>(sample.size()))] = std::move(me);
    return true;
}

// Reads the region from HeadManager through InjectSelf, so after a region change the new id must
// be stored there first.
void RankManager::ReplaceSelf() {
    if (!rankProvinceInfo) return;
    for (Get_RankPrvinceData& region : *rankProvinceInfo)
        if (InjectSelf(region)) return;
}

}  // namespace game
