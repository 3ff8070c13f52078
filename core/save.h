#pragma once
// The save record: the player's whole persistent state, one public field per JSON
// key (the battle snapshot one struct under its own keys), in the order the archive
// lists them. Lists and maps are Shared, so that the
// managers the record is copied into hold the very same objects.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_snapshot.h"
#include "engine/base/ordered_map.h"
#include "engine/base/result.h"
#include "engine/base/shared.h"
#include "engine/io/date_time.h"
#include "engine/io/json_record.h"

namespace game {

struct Save {
    Save();

    float goldCount = 0.f;
    float gemCount = 0.f;
    int32_t tiliCount = 30;
    int32_t adTicketCount = 0;
    int32_t roleMeatCount = 0;
    std::string offlineTimeStr = "0";
    int32_t dayOfYear = 0;
    int32_t yearOfYear = 0;
    int32_t totalActiveDay = 0;
    int64_t registrationTime = -1;
    int32_t gemRemainCount = 3;
    int32_t adRemainCount = 5;
    int32_t tiliReviveTime = -1;
    int32_t curZhangjieLevel = 1;
    int32_t curZhangjieWave = 0;
    engine::Shared<std::vector<std::string>> zhangjieRewardClaimedList;
    int32_t curRaidCount = 0;
    int32_t remainFreeGemCount = 3;
    int32_t curFreeGemAdTime = -1;
    bool hasClaimFreeGem = false;
    engine::Shared<std::vector<std::string>> dailySaleList;
    engine::Shared<std::vector<bool>> dailySaleBuyState;
    int32_t drawLevel = 1;
    int32_t drawExp = 0;
    int32_t drawExtraExp = 0;
    int32_t normalDrawAdTime = -1;
    int32_t gaojiDrawAdTime = -1;
    int32_t remainFreeGoldCount = 3;
    int32_t curFreeGoldAdTime = -1;
    int32_t normalDrawFreeTime = -1;
    bool hasClaimFreeGold = false;
    int32_t gaojiAdCurCount = 0;
    bool hasClaimNormalAdBox = false;
    bool hasClaimGaojiAdBox = false;
    int32_t curDailyRefreshCount = 0;
    engine::Shared<std::vector<std::string>> equipUnlockList;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> equipLevelDic;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> equipFragCountDic;
    engine::Shared<std::vector<std::string>> inSpaceEquipList =
        engine::Shared<std::vector<std::string>>::None();
    int32_t doubleSettleCount = 1;
    int32_t acuDoubleSpeedAdCount = 0;
    int32_t extraBagAdCount = 0;
    bool inBattle = false;
    bool inDcBattle = false;
    bool inGoldBattle = false;
    bool inNationBattle = false;
    int32_t battleZhangjieLevel = 1;
    int32_t battleWaveCount = 1;
    // The battle in progress as the archive keeps it, saved under the keys
    // "battleGoldCount", "saveData_..." and "settleDcJifen" (see Fields).
    BattleSnapshot battleSnapshot;
    int32_t freeRollCount = 0;
    bool isUseAdRoll = false;
    bool couldDoubleSpeed = false;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> doubleEquipStateDic;
    engine::Shared<engine::OrderedMap<std::string, float>> battle_dmgStateDic;
    int32_t guideStep = 1;
    bool useEquipGuideFinish = false;
    bool tryDoulbeGuideFinish = false;
    int32_t accuAds = 0;
    int32_t loginCount = 0;
    int32_t accuBattleShopRefreshCount = 0;
    int32_t accuBattleSpRefreshCount = 0;
    int32_t accuBattleSilverAdCount = 0;
    int32_t curBattleSilverAdCount = 0;
    float audioSliderValue = 1.f;
    float musicSliderValue = 1.f;
    int32_t feedbackCount = 0;
    int32_t curDailyChallengeCount = 0;
    int32_t curDcJifen = 0;
    bool hasFreeDcCount = true;
    engine::Shared<std::vector<bool>> claimDcRewardState = std::vector<bool>(4, false);
    int32_t curGoldChallengeCount = 0;
    float maxGoldJifen = 0.f;
    int32_t maxGoldKill = 0;
    bool hasFreeGoldChallengeCount = true;
    std::string openId;
    engine::Shared<std::vector<std::string>> roleUnlockList;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> roleLevelDic;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> roleStarDic;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> roleFragCountDic;
    std::string inUseRole;
    int32_t roleLevelAdCount = 0;
    int32_t roleStarAdCount = 0;
    bool hasClaimUnlockMeat = false;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> roleFeeeFragClaimStateDic;
    engine::Shared<std::vector<std::string>> firstSubStateList;
    bool cheatingPlayer = false;
    int32_t inviteRewardRecord = 0;
    std::string inviteOpenid;
    bool isCanRelation = false;
    std::string NewComerStartTime;
    std::string NewComerEndTime;
    engine::Shared<std::vector<int32_t>> NewComerRewardRecord;
    std::string currentHeadIndex = "默认";
    std::string avatarUrl;
    std::string currentHeadFrameIndex = "默认";
    int32_t currentPrvinceId = 0;
    int32_t prvinceCount = 0;
    bool haveChoiceProvince = false;
    std::string userName = "行脚老客";
    engine::Shared<std::vector<std::string>> recordHeadReward;
    engine::Shared<std::vector<std::string>> recordHeadFrameReward;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> recordHeadPress;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> recordHeadFramePress;
    engine::Shared<std::vector<std::string>> nationMatchTodayEquipList;
    engine::Shared<std::vector<std::string>> curNationEquipList;
    int32_t nationMatchTodayEequipRefreshCount = 0;
    int32_t curNationChallengeCount = 0;
    bool hasFreeNationChallengeCount = true;
    int32_t curNationMapIndex = 0;
    std::string curNationRole = "行脚客";
    engine::Shared<engine::OrderedMap<int32_t, std::string>> nationBagBuffDic;
    int32_t nationMaxWave = 1;
    bool nationHasPass = false;
    bool hasShowNationEnterTip = false;
    bool hasShowNAtionGuide = false;
    engine::DateTime nationEnterBattleTime;
    int32_t zhaoChaCurLevel = 1;

    static void Fields(engine::RecordFields<Save>& f);

    // The archive's JSON text, keys in field order.
    std::string ToJson() const;
    // A record with the defaults, overwritten by every member the text holds. What the
    // reading mended (a number that is not finite refused, a list brought to its
    // length) is logged, one warning a field.
    static engine::Result<Save> FromJson(const std::string& text);
};

}  // namespace game
