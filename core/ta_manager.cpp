/*
 * Sends the game's events and player properties to two analytics services. Event methods build an
 * ordered JSON object with Props and pass it to Track, which hands it to both services;
 * TrackSecondOnly bypasses the first. The second service is started in Awake unless it is already
 * running, while the first waits for InitSDK, which also logs the player in to the second. Init
 * then sets the shared properties before it sends the login event. A routine started in Awake
 * reports time online for as long as it runs.
 */
#include "core/ta_manager.h"

#include "core/ad_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/preferences.h"
#include "engine/io/settings.h"
#include "engine/scene/game_object.h"
#include "platform/analytics_service.h"
#include "platform/sdk_manager.h"

namespace game {
namespace {

using engine::OrderedJson;

// An event's properties in the order they are sent, each with its catalogue type.
class Props {
  public:
    // Each call returns the same object, so properties chain: Props()("stageId", 3)("result",
    // true) gives {"stageId": 3, "result": true}. The overload picked by the argument's type
    // decides the JSON type that is sent, so changing a parameter's type in an event method can
    // change the event's data.
    Props& operator()(const char* key, int32_t v) { return Put(key, v); }
    Props& operator()(const char* key, bool v) { return Put(key, v); }
    // Floats are written by the engine's codec instead of being converted by the JSON type
    // directly, so their form is decided there.
    Props& operator()(const char* key, float v) {
        return Put(key, engine::JsonCodec<float>::Write(v));
    }
    Props& operator()(const char* key, const std::string& v) { return Put(key, v); }
    // Without this overload a string literal would pick the bool one, since a pointer converts to
    // bool more readily than to std::string, and the text would go out as true.
    Props& operator()(const char* key, const char* v) { return Put(key, std::string(v)); }
    Props& operator()(const char* key, const TAManager::Strings& v) { return Put(key, v); }
    // A map becomes one nested object under its key, with a member for each name.
    Props& operator()(const char* key, const TAManager::CountMap& v) {
        OrderedJson map = OrderedJson::object();
        for (const auto& [name, count] : v) map[name] = count;
        return Put(key, std::move(map));
    }
    const OrderedJson& json() const { return j_; }

  private:
    Props& Put(const std::string& key, OrderedJson v) {
        // A key given twice keeps a single entry holding the later value.
        j_[key] = std::move(v);
        return *this;
    }
    OrderedJson j_ = OrderedJson::object();
};

// The first service also records scene loads and unloads; the second is limited to the three app
// events. Each mask is passed to EnableAutoTrack in StartFirstService.
constexpr unsigned kFirstAutoTrack =
    kAutoAppStart | kAutoAppEnd | kAutoAppInstall | kAutoSceneLoad | kAutoSceneUnload;
constexpr unsigned kSecondAutoTrack = kAutoAppStart | kAutoAppEnd | kAutoAppInstall;

}  // namespace

void TAManager::Awake() {
    // The object has to survive scene changes, because the online-time routine started below runs
    // on it.
    engine::DontDestroyOnLoad(gameObject());
    // The result is dropped on purpose: the call finds the SDK manager or makes one, and
    // StartFirstService later reads its adapter.
    SDKManager::Instance();
    // Until the launcher exists, the first run of this manager stands in for its step.
    if (!SecondAnalytics().started()) StartSecondService();
    StartRoutine(OnlineTimeIe(), "onlineTime");
}

engine::Routine TAManager::OnlineTimeIe() {
    while (true) {
        // The wait comes before the event, so nothing is sent at time zero and the first event
        // follows one full interval. It counts real seconds, so the pace does not depend on game
        // time.
        co_await engine::WaitRealSeconds{kOnlineTimeSeconds};
        OnlineTime();
    }
}

void TAManager::StartSecondService() {
    engine::Clock::UnbiasedNow();  // starts the unmovable clock before the first event
    AnalyticsStart start;
    start.appId = engine::Settings::String("analytics_app_id");
    start.serverUrl = engine::Settings::String("analytics_receiver_url");
    std::string error;
    // A refused start is only logged. The game carries on, and later events are still handed to
    // the service.
    if (!SecondAnalytics().Start(start, error)) engine::Log::Warning(error);
}

// The player's id serves both as the client id and as the identity given to Initialize.
void TAManager::InitSDK(const std::string& openId, const std::string& accessToken) {
    StartFirstService(openId, accessToken, openId);
}

// With no player id at hand, a fixed client id is used and the identity stays empty.
void TAManager::InitSDK(const std::string& accessToken) {
    StartFirstService("default_placeholder", accessToken, "");
}

// Brings up the first service and then logs in to the second. The order matters for the first: it
// is attached to its host object and started before auto-tracking and Initialize are called on it.
void TAManager::StartFirstService(const std::string& clientId, const std::string& accessToken,
                                  const std::string& identityId) {
    engine::Log::Info("统计服务一开始初始化");
    // The host object is made once and kept across scenes, so a repeated call attaches to the same
    // one.
    if (!firstHost_) {
        firstHost_ = engine::GameObject::Create("(analytics) first");
        engine::DontDestroyOnLoad(firstHost_.get());
    }
    AnalyticsService& first = FirstAnalytics();
    first.AttachTo(firstHost_.get());
    AnalyticsStart start;
    start.accessToken = accessToken;
    start.clientId = clientId;
    start.mode = "normal";
    start.channel = "base_channel";
    start.holdUntilInitialized = true;
    std::string error;
    // There is no return on failure: the steps below still run, so the second service's login does
    // not hang on the first one's start.
    if (!first.Start(start, error)) engine::Log::Warning(error);
    first.EnableAutoTrack(kFirstAutoTrack);
    // The start-up callback: once the service is ready, what waited is sent at once.
    first.Initialize({identityId, "defaultName", 1, identityId, false}, [](bool ok) {
        // The service is fetched again instead of capturing the local reference, so the callback
        // holds nothing from this call's stack, whenever it runs.
        if (ok) FirstAnalytics().Flush();
    });

    engine::Log::Info("统计服务二登录");
    AnalyticsService& second = SecondAnalytics();
    second.EnableAutoTrack(kSecondAutoTrack);
    // The adapter must be set before this point, as it is dereferenced here. The second service's
    // login takes its ids from the adapter and not from this method's arguments.
    ISDKAdapter& adapter = *SDKManager::Instance()->adapter;
    second.Login(adapter.GetUid(), adapter.GetAppId());
    second.SetSuperProperties(OrderedJson{{"channel", "TapTap"}});
}

// Both arguments are ignored, so this does exactly what Init does.
void TAManager::InitGESDK(const std::string& /*openId*/, const std::string& /*accessToken*/) {
    Init();
}

void TAManager::Init() {
    // This note has to come first, because a start-up step keeps only the first note made while it
    // runs.
    StartupTrace::Note(this, __func__);
    // The shared properties go before the login event, so that they are already set on the first
    // service when the event is tracked. Passing false allows the first-login time to be stamped.
    SetPubParam(false);
    LoadingGameFinish();
}

void TAManager::SetPubParam(bool update) {
    OrderedJson supers = OrderedJson::object(), users = OrderedJson::object();
    // The stored flag makes the registration time a one-time stamp. On the first run it reads 0,
    // so both objects get the same time text and the flag becomes 1; later runs read 1 and leave
    // the time out, so no newer one is sent. A call with update true neither sends the time nor
    // sets the flag.
    if (!update && engine::Preferences::GetInt("ta_firstLogin", 0) == 0) {
        std::string now = engine::Clock::UnbiasedNow().ToIso8601();
        supers["rigtime"] = now;
        users["user_rigtime"] = now;
        engine::Preferences::SetInt("ta_firstLogin", 1);
    }
    // Each figure is read once, so the event properties and the user profile carry the same
    // numbers under their two names, such as activeDays and user_activeDays. Instance() makes a
    // manager when the scenes hold none, so call this once the real managers exist and are filled.
    const int32_t activeDays = TimeManager::Instance()->totalActiveDay;
    const int32_t accuAds = AdManager::Instance()->accuAds;
    const int32_t stageMax = ZhangjieManager::Instance()->curZhangjieLevel;
    supers["activeDays"] = activeDays;
    supers["accuAds"] = accuAds;
    supers["stageMax"] = stageMax;
    users["user_activeDays"] = activeDays;
    users["user_accuAds"] = accuAds;
    users["user_stageMax"] = stageMax;
    AnalyticsService& first = FirstAnalytics();
    // These properties go to the first service alone; the second gets its "channel" property in
    // StartFirstService.
    first.SetSuperProperties(supers);
    first.UserSet(users, engine::Clock::UnbiasedNow());
}

void TAManager::LoadingGameFinish() {
    // The count is raised before it is sent, so the event includes this login.
    AddToCount(loginCount, 1);
    Track("login", Props()("loginTimesToday", loginCount).json());
}

void TAManager::SetOpenId(const std::string& openId, const std::string& appid) {
    // Unlike SetPubParam, this writes the user profile in both services.
    OrderedJson users = Props()("user_openId", openId)("appid", appid).json();
    FirstAnalytics().UserSet(users, engine::Clock::UnbiasedNow());
    SecondAnalytics().UserSet(users, engine::Clock::UnbiasedNow());
}

int64_t TAManager::ToUnixTimeMilliseconds(const engine::DateTime& time) {
    return time.ToUnixMilliseconds();
}

// The shared route to both services: a change here reaches every event except those sent through
// TrackSecondOnly.
void TAManager::Track(const std::string& key, const OrderedJson& values) {
    FirstAnalytics().Track(key, values);
    SecondAnalytics().Track(key, values);
}

void TAManager::Track(const std::string& key) {
    Track(key, OrderedJson::object());
}

void TAManager::TrackSecondOnly(const std::string& key, const OrderedJson& values) {
    SecondAnalytics().Track(key, values);
}

void TAManager::Guide(int32_t guideStep) {
    Track("guide", Props()("guideStep", guideStep).json());
}

void TAManager::AdShow(const std::string& adPostion, bool noAd, bool noAdTicket) {
    // Keys are sent exactly as spelled. Respelling "adPostion" in the code would start a new
    // property at the receivers and split it from the data already collected.
    Track("adShow", Props()("adPostion", adPostion)("noAd", noAd)("noAdTicket", noAdTicket).json());
}

void TAManager::AdShowEnd(const std::string& adPostion, bool noAd, bool noAdTicket) {
    Track("adShowEnd",
          Props()("adPostion", adPostion)("noAd", noAd)("noAdTicket", noAdTicket).json());
}

void TAManager::StageChallenge(int32_t stageId, int32_t maxWave, bool result, bool ifMaxStage,
                               int32_t refreshCount, int32_t playerLevel, int32_t slotCount,
                               const Strings& equipDetail, bool ifRevive,
                               int32_t adSkillChooseCount, int32_t adSilverCount,
                               const Strings& skillDetail) {
    // The two detail lists go out as JSON arrays inside the event, not as joined text.
    Track("stageChallenge",
          Props()("stageId", stageId)("maxWave", maxWave)("result", result)(
              "ifMaxStage", ifMaxStage)("refreshCount", refreshCount)("playerLevel", playerLevel)(
              "slotCount", slotCount)("equipDetail", equipDetail)("ifRevive", ifRevive)(
              "adSkillChooseCount", adSkillChooseCount)("adSilverCount", adSilverCount)(
              "skillDetail", skillDetail)
              .json());
}

void TAManager::DoubleSettleRewardAd(int32_t stageId, int32_t maxWave, bool ifRaid) {
    Track("doubleSettleRewardAd",
          Props()("stageId", stageId)("maxWave", maxWave)("ifRaid", ifRaid).json());
}

void TAManager::StageBoxCollect(int32_t stageId, int32_t stageBoaxNum) {
    Track("stageBoxCollect", Props()("stageId", stageId)("stageBoaxNum", stageBoaxNum).json());
}

void TAManager::EquipLevelUp(const std::string& equipName, int32_t equipLevelAfter,
                             int32_t equipLevelUpCost, int32_t fragmentAfter, int32_t maxStage) {
    Track("equipLevelUp", Props()("equipName", equipName)("equipLevelAfter", equipLevelAfter)(
                              "equipLevelUpCost", equipLevelUpCost)("fragmentAfter", fragmentAfter)(
                              "maxStage", maxStage)
                              .json());
}

void TAManager::DailyShopBuy(const std::string& goodsType, int32_t goodsPrice, int32_t goodsCount,
                             const std::string& goodsBuyType, float goodsDiscount) {
    Track("dailyShopBuy",
          Props()("goodsType", goodsType)("goodsPrice", goodsPrice)("goodsCount", goodsCount)(
              "goodsBuyType", goodsBuyType)("goodsDiscount", goodsDiscount)
              .json());
}

void TAManager::EquipSumm(const std::string& summType, const std::string& costType,
                          int32_t chestLevel) {
    Track("equipSumm",
          Props()("summType", summType)("costType", costType)("chestLevel", chestLevel).json());
}

void TAManager::MoneyChange(const std::string& moneyType, const std::string& addOrReduce,
                            float mchange, const std::string& reason) {
    // Callers may report a change in any currency, but only this one produces an event; the rest
    // return silently.
    if (moneyType != "钻石") return;
    Track("moneyChange", Props()("moneyType", moneyType)("addOrReduce", addOrReduce)(
                             "mchange", mchange)("reason", reason)
                             .json());
}

void TAManager::StageSweep(int32_t stageId) {
    Track("stageSweep", Props()("stageId", stageId).json());
}

// Carries the properties of stageChallenge without ifMaxStage and ifRevive, plus the point reward
// and the two buff texts.
void TAManager::DailyChallenge(int32_t stageId, int32_t maxWave, bool result,
                               int32_t dailyChallengePointReward, int32_t refreshCount,
                               int32_t playerLevel, int32_t slotCount, const Strings& equipDetail,
                               int32_t adSkillChooseCount, int32_t adSilverCount,
                               const std::string& dcBuffDes, const std::string& dcDebuffDes,
                               const Strings& skillDetail) {
    Track("dailyChallenge",
          Props()("stageId", stageId)("maxWave", maxWave)("result", result)(
              "dailyChallengePointReward", dailyChallengePointReward)("refreshCount", refreshCount)(
              "playerLevel", playerLevel)("slotCount", slotCount)("equipDetail", equipDetail)(
              "adSkillChooseCount", adSkillChooseCount)("adSilverCount", adSilverCount)(
              "dcBuffDes", dcBuffDes)("dcDebuffDes", dcDebuffDes)("skillDetail", skillDetail)
              .json());
}

// The two unnamed parameters are accepted but not sent. They still hold their places in a long run
// of int32_t arguments, where removing one without updating the callers could shift values into
// the wrong property with no compile error.
void TAManager::GoldChallenge(int32_t stageId, int32_t battleRemainTime, bool result,
                              int32_t refreshCount, int32_t /*playerLevel*/, int32_t slotCount,
                              const Strings& equipDetail, int32_t /*adSkillChooseCount*/,
                              int32_t adSilverCount, const Strings& skillDetail,
                              float rewardGoldCount, int32_t killCount) {
    Track("goldChallenge",
          Props()("stageId", stageId)("battleRemainTime", battleRemainTime)("result", result)(
              "refreshCount", refreshCount)("slotCount", slotCount)("equipDetail", equipDetail)(
              "adSilverCount", adSilverCount)("skillDetail", skillDetail)(
              "rewardGoldCount", rewardGoldCount)("killCount", killCount)
              .json());
}

// Goes to the second service only, and some keys differ from the parameters: rewardGemCount is
// sent as "rewarddDiamondCount", isNextDay as "ifCrossDay" and isNextWeek as "ifCrossWeek".
void TAManager::NationChallenge(bool result, int32_t maxWave, int32_t refreshCount,
                                int32_t slotCount, const Strings& equipDetail,
                                int32_t adSilverCount, const Strings& skillDetail,
                                float rewardGemCount, const std::string& region, bool isNextDay,
                                bool isNextWeek) {
    TrackSecondOnly(
        "competition",
        Props()("result", result)("maxWave", maxWave)("refreshCount", refreshCount)(
            "slotCount", slotCount)("equipDetail", equipDetail)("adSilverCount", adSilverCount)(
            "skillDetail", skillDetail)("rewarddDiamondCount", rewardGemCount)("region", region)(
            "ifCrossDay", isNextDay)("ifCrossWeek", isNextWeek)
            .json());
}

void TAManager::DailyChallengeBoxClaim(int32_t stageId, int32_t stageBoaxNum,
                                       const std::string& buffDes, const std::string& debuffDes) {
    Track("dailyChallengeBoxClaim", Props()("stageId", stageId)("stageBoaxNum", stageBoaxNum)(
                                        "dcBuffDes", buffDes)("dcDebuffDes", debuffDes)
                                        .json());
}

void TAManager::OnlineTime() {
    Track("onlineTime");
}

void TAManager::Share(const std::string& shareChannel, const std::string& sharePostion,
                      bool shareResult, const std::string& resultReason) {
    // The reason is sent whatever shareResult is, so successful shares carry it too.
    Track("share", Props()("shareChannel", shareChannel)("sharePostion", sharePostion)(
                       "shareResult", shareResult)("resultReason", resultReason)
                       .json());
}

void TAManager::Redeem(const std::string& redeemCode) {
    Track("redeem", Props()("redeemCode", redeemCode).json());
}

void TAManager::SaveCheat(const std::string& cheaterOpenid, const std::string& errorReason) {
    Track("saveDataCheat",
          Props()("cheaterOpenid", cheaterOpenid)("errorReason", errorReason).json());
}

void TAManager::HeroLevelup(const std::string& heroName, int32_t heroLevelAfter,
                            int32_t currentStar, int32_t maxStage) {
    // The key here is "MaxStage", while equipLevelUp sends "maxStage". JSON keys are
    // case-sensitive, so these are two separate properties.
    Track("heroLevelup", Props()("heroName", heroName)("heroLevelAfter", heroLevelAfter)(
                             "currentStar", currentStar)("MaxStage", maxStage)
                             .json());
}

void TAManager::HeroEnhance(const std::string& heroName, int32_t heroStarAfter,
                            int32_t heroFragmentAfter, int32_t maxStage) {
    Track("heroEnhance", Props()("heroName", heroName)("heroStarAfter", heroStarAfter)(
                             "heroFragmentAfter", heroFragmentAfter)("MaxStage", maxStage)
                             .json());
}

void TAManager::FeedBack(const std::string& problemType, const std::string& problemDesc) {
    Track("feedback", Props()("problemType", problemType)("problemDesc", problemDesc).json());
}

void TAManager::InviteReward(int32_t inviteCount, int32_t index, const CountMap& rewardDetail) {
    Props p;
    p("inviteCount", inviteCount)("rewardLevel", index);
    // Rewards are laid flat beside the other properties: 3 invites, index 1 and {"gold": 5} give
    // {"inviteCount": 3, "rewardLevel": 1, "gold": 5}. A reward name must therefore differ from
    // the two fixed keys, or it replaces their value.
    for (const auto& [name, count] : rewardDetail) p(name.c_str(), count);
    Track("invitationRewards", p.json());
}

void TAManager::Merge(int32_t mergeLevelAfter, const std::string& equipNameAfter,
                      const std::string& battleMode, int32_t waveId, int32_t equipLevel) {
    Track("merge", Props()("mergeLevelAfter", mergeLevelAfter)("equipNameAfter", equipNameAfter)(
                       "battleMode", battleMode)("waveId", waveId)("equipLevel", equipLevel)
                       .json());
}

void TAManager::NewComerReward(int32_t maxlevel, int32_t index, const CountMap& rewardDetail) {
    // Here the rewards stay together as a nested object under "rewardDetail", unlike the flat
    // layout of InviteReward.
    Track("beginnerChallengeRewards",
          Props()("MaxStage", maxlevel)("rewardLevel", index)("rewardDetail", rewardDetail).json());
}

void TAManager::ReceiveHead(const std::string& headName) {
    Track("avatarReward", Props()("avatarName", headName).json());
}

void TAManager::ReceiveFrame(const std::string& province, int32_t rank, const std::string& reward) {
    // The province is sent as "region", the same key NationChallenge uses, but this event reaches
    // both services.
    Track("competitionWeeklyRank",
          Props()("region", province)("rank", rank)("reward", reward).json());
}

void TAManager::UploadPackageVersion(const std::string& packageVersion) {
    Track("PackageVersion", Props()("packageVersion", packageVersion).json());
}

void TAManager::UploadDllVersion(const std::string& dllVersion) {
    Track("DllVersion", Props()("dllVersion", dllVersion).json());
}

void TAManager::OnShow() {
    Track("onShow");
}

}  // namespace game
