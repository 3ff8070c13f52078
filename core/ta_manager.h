#pragma once
// The analytics wrapper: starts the two analytics services, keeps their common and
// user properties, and sends one event per game moment. Every event goes to both
// services except "competition", which only the second receives. Event names and
// property keys are fixed (the receiving dashboards read them as spelled here).
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/io/date_time.h"
#include "engine/io/json_record.h"
#include "engine/scene/routine.h"

namespace game {

class TAManager : public Singleton<TAManager> {
  public:
    using Strings = std::vector<std::string>;
    using CountMap = engine::OrderedMap<std::string, int32_t>;

    // Main-scene starts of this save record (saved; never reset).
    int32_t loginCount = 0;

    static constexpr float kOnlineTimeSeconds = 300;

    // First run: kept across scene loads, the platform adapter made to exist, the
    // second service started when the launcher has not done it, the online-time loop.
    void Awake() override;

    // The launcher's step: the second service, with its app id and receiver address
    // (settings "analytics_app_id", "analytics_receiver_url"). Errors are logged.
    static void StartSecondService();

    // After each store login: the first service for this player, and the player's
    // login on the second.
    void InitSDK(const std::string& openId, const std::string& accessToken);
    void InitSDK(const std::string& accessToken);
    void InitGESDK(const std::string& openId, const std::string& accessToken);
    // Main-scene start-up: the properties, then the "login" event.
    void Init();
    // Common and user properties of the first service; `update` false on start-up,
    // where a device's first run also stamps its registration time.
    void SetPubParam(bool update);
    void LoadingGameFinish();
    void SetOpenId(const std::string& openId, const std::string& appid);
    static int64_t ToUnixTimeMilliseconds(const engine::DateTime& time);

    void Track(const std::string& key, const engine::OrderedJson& values);
    void Track(const std::string& key);

    void Guide(int32_t guideStep);
    void AdShow(const std::string& adPostion, bool noAd, bool noAdTicket);
    void AdShowEnd(const std::string& adPostion, bool noAd, bool noAdTicket);
    void StageChallenge(int32_t stageId, int32_t maxWave, bool result, bool ifMaxStage,
                        int32_t refreshCount, int32_t playerLevel, int32_t slotCount,
                        const Strings& equipDetail, bool ifRevive, int32_t adSkillChooseCount,
                        int32_t adSilverCount, const Strings& skillDetail);
    void DoubleSettleRewardAd(int32_t stageId, int32_t maxWave, bool ifRaid);
    void StageBoxCollect(int32_t stageId, int32_t stageBoaxNum);
    void EquipLevelUp(const std::string& equipName, int32_t equipLevelAfter,
                      int32_t equipLevelUpCost, int32_t fragmentAfter, int32_t maxStage);
    void DailyShopBuy(const std::string& goodsType, int32_t goodsPrice, int32_t goodsCount,
                      const std::string& goodsBuyType, float goodsDiscount);
    void EquipSumm(const std::string& summType, const std::string& costType, int32_t chestLevel);
    // Sent for "钻石" only; other currencies send nothing.
    void MoneyChange(const std::string& moneyType, const std::string& addOrReduce, float mchange,
                     const std::string& reason);
    void StageSweep(int32_t stageId);
    void DailyChallenge(int32_t stageId, int32_t maxWave, bool result,
                        int32_t dailyChallengePointReward, int32_t refreshCount,
                        int32_t playerLevel, int32_t slotCount, const Strings& equipDetail,
                        int32_t adSkillChooseCount, int32_t adSilverCount,
                        const std::string& dcBuffDes, const std::string& dcDebuffDes,
                        const Strings& skillDetail);
    // playerLevel and adSkillChooseCount are taken but not sent.
    void GoldChallenge(int32_t stageId, int32_t battleRemainTime, bool result, int32_t refreshCount,
                       int32_t playerLevel, int32_t slotCount, const Strings& equipDetail,
                       int32_t adSkillChooseCount, int32_t adSilverCount,
                       const Strings& skillDetail, float rewardGoldCount, int32_t killCount);
    // "competition", to the second service only.
    void NationChallenge(bool result, int32_t maxWave, int32_t refreshCount, int32_t slotCount,
                         const Strings& equipDetail, int32_t adSilverCount,
                         const Strings& skillDetail, float rewardGemCount,
                         const std::string& region, bool isNextDay, bool isNextWeek);
    void DailyChallengeBoxClaim(int32_t stageId, int32_t stageBoaxNum, const std::string& buffDes,
                                const std::string& debuffDes);
    void OnlineTime();
    void Share(const std::string& shareChannel, const std::string& sharePostion, bool shareResult,
               const std::string& resultReason);
    void Redeem(const std::string& redeemCode);
    void SaveCheat(const std::string& cheaterOpenid, const std::string& errorReason);
    void HeroLevelup(const std::string& heroName, int32_t heroLevelAfter, int32_t currentStar,
                     int32_t maxStage);
    void HeroEnhance(const std::string& heroName, int32_t heroStarAfter, int32_t heroFragmentAfter,
                     int32_t maxStage);
    void FeedBack(const std::string& problemType, const std::string& problemDesc);
    // One whole-number property per reward, keyed by the reward's name.
    void InviteReward(int32_t inviteCount, int32_t index, const CountMap& rewardDetail);
    void Merge(int32_t mergeLevelAfter, const std::string& equipNameAfter,
               const std::string& battleMode, int32_t waveId, int32_t equipLevel);
    // The reward map travels as one property.
    void NewComerReward(int32_t maxlevel, int32_t index, const CountMap& rewardDetail);
    void ReceiveHead(const std::string& headName);
    void ReceiveFrame(const std::string& province, int32_t rank, const std::string& reward);
    void UploadPackageVersion(const std::string& packageVersion);
    void UploadDllVersion(const std::string& dllVersion);
    void OnShow();
    // The trait offer reports every choice here; nothing is sent.
    void SkillChoose(int32_t /*stageId*/, int32_t /*waveId*/, int32_t /*playerLevel*/,
                     const std::string& /*result*/) {}

  private:
    void StartFirstService(const std::string& clientId, const std::string& accessToken,
                           const std::string& identityId);
    void TrackSecondOnly(const std::string& key, const engine::OrderedJson& values);
    engine::Routine OnlineTimeIe();
    engine::Ref<engine::GameObject> firstHost_;
};

}  // namespace game
