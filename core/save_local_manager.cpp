#include "core/save_local_manager.h"

#include <functional>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/ad_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/setting_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/push_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {
namespace {

// One record field and the manager field it is copied to and from. Lists and maps
// are Shared, so both copies hand over the object itself.
struct SaveBinding {
    std::function<void(const Save&)> copyIn;
    std::function<void(Save&)> copyOut;
};

template <class F, class M>
SaveBinding Bind(F Save::*key, F M::*field) {
    return {[key, field](const Save& s) { M::Instance()->*field = s.*key; },
            [key, field](Save& s) { s.*key = M::Instance()->*field; }};
}

// Every record field with an owner, in the record's order (the snapshot goes through
// the battle driver's own calls).
const std::vector<SaveBinding>& Bindings() {
    static const std::vector<SaveBinding> bindings = {
        Bind(&Save::goldCount, &MoneyManager::goldCount),
        Bind(&Save::gemCount, &MoneyManager::gemCount),
        Bind(&Save::tiliCount, &MoneyManager::tiliCount),
        Bind(&Save::adTicketCount, &MoneyManager::adTicketCount),
        Bind(&Save::roleMeatCount, &MoneyManager::roleMeatCount),
        Bind(&Save::offlineTimeStr, &TimeManager::offlineTimeStr),
        Bind(&Save::dayOfYear, &TimeManager::dayOfYear),
        Bind(&Save::yearOfYear, &TimeManager::yearOfYear),
        Bind(&Save::totalActiveDay, &TimeManager::totalActiveDay),
        Bind(&Save::registrationTime, &TimeManager::registrationTime),
        Bind(&Save::gemRemainCount, &TiliManager::gemRemainCount),
        Bind(&Save::adRemainCount, &TiliManager::adRemainCount),
        Bind(&Save::tiliReviveTime, &TiliManager::curReviveTime),
        Bind(&Save::curZhangjieLevel, &ZhangjieManager::curZhangjieLevel),
        Bind(&Save::curZhangjieWave, &ZhangjieManager::curZhangjieWave),
        Bind(&Save::zhangjieRewardClaimedList, &ZhangjieManager::zhangjieRewardClaimedList),
        Bind(&Save::curRaidCount, &ZhangjieManager::curRaidCount),
        Bind(&Save::remainFreeGemCount, &ShopManager::remainFreeGemCount),
        Bind(&Save::curFreeGemAdTime, &ShopManager::curFreeGemAdTime),
        Bind(&Save::hasClaimFreeGem, &ShopManager::hasClaimFreeGem),
        Bind(&Save::dailySaleList, &ShopManager::dailySaleList),
        Bind(&Save::dailySaleBuyState, &ShopManager::dailySaleBuyState),
        Bind(&Save::drawLevel, &ShopManager::drawLevel),
        Bind(&Save::drawExp, &ShopManager::drawExp),
        Bind(&Save::drawExtraExp, &ShopManager::drawExtraExp),
        Bind(&Save::remainFreeGoldCount, &ShopManager::remainFreeGoldCount),
        Bind(&Save::curFreeGoldAdTime, &ShopManager::curFreeGoldAdTime),
        Bind(&Save::normalDrawFreeTime, &ShopManager::normalDrawFreeTime),
        Bind(&Save::hasClaimFreeGold, &ShopManager::hasClaimFreeGold),
        Bind(&Save::gaojiAdCurCount, &ShopManager::gaojiAdCurCount),
        Bind(&Save::hasClaimNormalAdBox, &ShopManager::hasClaimNormalAdBox),
        Bind(&Save::hasClaimGaojiAdBox, &ShopManager::hasClaimGaojiAdBox),
        Bind(&Save::curDailyRefreshCount, &ShopManager::curDailyRefreshCount),
        Bind(&Save::equipUnlockList, &EquipManager::equipUnlockList),
        Bind(&Save::equipLevelDic, &EquipManager::equipLevelDic),
        Bind(&Save::equipFragCountDic, &EquipManager::equipFragCountDic),
        Bind(&Save::inSpaceEquipList, &EquipManager::inSpaceEquipList),
        Bind(&Save::doubleSettleCount, &BattleManager::doubleSettleCount),
        Bind(&Save::acuDoubleSpeedAdCount, &BattleManager::acuDoubleSpeedAdCount),
        Bind(&Save::extraBagAdCount, &BattleManager::extraBagAdCount),
        Bind(&Save::inBattle, &BattleManager::inBattle),
        Bind(&Save::inDcBattle, &BattleManager::inDcBattle),
        Bind(&Save::inGoldBattle, &BattleManager::inGoldBattle),
        Bind(&Save::inNationBattle, &BattleManager::inNationBattle),
        Bind(&Save::battleZhangjieLevel, &BattleManager::battleZhangjieLevel),
        Bind(&Save::battleWaveCount, &EnemyManager::waveCount),
        Bind(&Save::freeRollCount, &BattleManager::freeRollCount),
        Bind(&Save::isUseAdRoll, &BattleManager::isUseAdRoll),
        Bind(&Save::couldDoubleSpeed, &BattleManager::couldDoubleSpeed),
        Bind(&Save::doubleEquipStateDic, &BattleManager::doubleEquipStateDic),
        Bind(&Save::battle_dmgStateDic, &BattleManager::battle_dmgStateDic),
        Bind(&Save::guideStep, &GuideManager::guideStep),
        Bind(&Save::useEquipGuideFinish, &GuideManager::useEquipGuideFinish),
        Bind(&Save::tryDoulbeGuideFinish, &GuideManager::tryDoulbeGuideFinish),
        Bind(&Save::accuAds, &AdManager::accuAds),
        Bind(&Save::loginCount, &TAManager::loginCount),
        Bind(&Save::accuBattleShopRefreshCount, &BattleManager::accuBattleShopRefreshCount),
        Bind(&Save::accuBattleSpRefreshCount, &BattleManager::accuBattleSpRefreshCount),
        Bind(&Save::accuBattleSilverAdCount, &BattleManager::accuBattleSilverAdCount),
        Bind(&Save::curBattleSilverAdCount, &BattleManager::curBattleSilverAdCount),
        Bind(&Save::audioSliderValue, &SettingManager::audioSliderValue),
        Bind(&Save::musicSliderValue, &SettingManager::musicSliderValue),
        Bind(&Save::feedbackCount, &SettingManager::feedbackCount),
        Bind(&Save::curDailyChallengeCount, &DungeonManager::curDailyChallengeCount),
        Bind(&Save::curDcJifen, &DungeonManager::curDcJifen),
        Bind(&Save::hasFreeDcCount, &DungeonManager::hasFreeDcCount),
        Bind(&Save::claimDcRewardState, &DungeonManager::claimDcRewardState),
        Bind(&Save::curGoldChallengeCount, &DungeonManager::curGoldChallengeCount),
        Bind(&Save::maxGoldJifen, &DungeonManager::maxGoldJifen),
        Bind(&Save::maxGoldKill, &DungeonManager::maxGoldKill),
        Bind(&Save::hasFreeGoldChallengeCount, &DungeonManager::hasFreeGoldChallengeCount),
        Bind(&Save::roleUnlockList, &RoleManager::roleUnlockList),
        Bind(&Save::roleLevelDic, &RoleManager::roleLevelDic),
        Bind(&Save::roleStarDic, &RoleManager::roleStarDic),
        Bind(&Save::roleFragCountDic, &RoleManager::roleFragCountDic),
        Bind(&Save::inUseRole, &RoleManager::inUseRole),
        Bind(&Save::roleLevelAdCount, &RoleManager::roleLevelAdCount),
        Bind(&Save::roleStarAdCount, &RoleManager::roleStarAdCount),
        Bind(&Save::hasClaimUnlockMeat, &RoleManager::hasClaimUnlockMeat),
        Bind(&Save::roleFeeeFragClaimStateDic, &RoleManager::roleFeeeFragClaimStateDic),
        Bind(&Save::firstSubStateList, &PushManager::firstSubStateList),
        Bind(&Save::inviteRewardRecord, &InviteManager::record),
        Bind(&Save::inviteOpenid, &InviteManager::inviteOpenId),
        Bind(&Save::isCanRelation, &InviteManager::isCanPostRelation),
        Bind(&Save::NewComerStartTime, &NewcomerManager::startTime),
        Bind(&Save::NewComerEndTime, &NewcomerManager::endTime),
        Bind(&Save::NewComerRewardRecord, &NewcomerManager::recordRewardData),
        Bind(&Save::currentHeadIndex, &HeadManager::headId),
        Bind(&Save::avatarUrl, &HeadManager::avatarUrl),
        Bind(&Save::currentHeadFrameIndex, &HeadManager::frameId),
        Bind(&Save::currentPrvinceId, &HeadManager::prvince),
        Bind(&Save::prvinceCount, &HeadManager::prvinceCount),
        Bind(&Save::haveChoiceProvince, &HeadManager::haveChoiceProvince),
        Bind(&Save::userName, &HeadManager::userName),
        Bind(&Save::recordHeadReward, &HeadManager::recordHeadReward),
        Bind(&Save::recordHeadFrameReward, &HeadManager::recordHeadFrameReward),
        Bind(&Save::recordHeadPress, &HeadManager::recordHeadPress),
        Bind(&Save::recordHeadFramePress, &HeadManager::recordHeadFramePress),
        Bind(&Save::nationMatchTodayEquipList, &NationMatchManager::todayEquipList),
        Bind(&Save::curNationEquipList, &NationMatchManager::curNationEquipList),
        Bind(&Save::nationMatchTodayEequipRefreshCount,
             &NationMatchManager::todayEequipRefreshCount),
        Bind(&Save::curNationChallengeCount, &NationMatchManager::curNationChallengeCount),
        Bind(&Save::hasFreeNationChallengeCount, &NationMatchManager::hasFreeNationChallengeCount),
        Bind(&Save::curNationMapIndex, &NationMatchManager::curNationMapIndex),
        Bind(&Save::curNationRole, &NationMatchManager::curNationRole),
        Bind(&Save::nationBagBuffDic, &NationMatchManager::bagBuffDic),
        Bind(&Save::nationMaxWave, &NationMatchManager::nationMaxWave),
        Bind(&Save::nationHasPass, &NationMatchManager::nationHasPass),
        Bind(&Save::hasShowNationEnterTip, &NationMatchManager::hasShowNationEnterTip),
        Bind(&Save::hasShowNAtionGuide, &NationMatchManager::isShowNationMatchGuide),
        Bind(&Save::nationEnterBattleTime, &NationMatchManager::nationEnterBattleTime),
        Bind(&Save::zhaoChaCurLevel, &ZhaoChaManager::currentLevel),
    };
    return bindings;
}

}  // namespace

void SaveLocalManager::Describe(engine::TypeBuilder<SaveLocalManager>& b) {
    b.Field("isDaren", &SaveLocalManager::isDaren);
}

void SaveLocalManager::Start() {
    if (!hasSave_) SetSave(Save{});
    engine::DontDestroyOnLoad(gameObject());
}

void SaveLocalManager::SetSave(Save save) {
    curSave = std::move(save);
    hasSave_ = true;
}

void SaveLocalManager::InitSaveData() {
    StartupTrace::Note(this, __func__);
    if (!hasSave_) SetSave(Save{});
    InitSettingData();
    if (!routineStarted_) {
        routineStarted_ = true;
        StartRoutine(SaveIe(), "SaveIe");
    }
}

engine::Routine SaveLocalManager::SaveIe() {
    for (;;) {
        co_await engine::WaitSeconds{60};
        WriteSaveData();
        PostRemoteSave();
    }
}

void SaveLocalManager::InitSettingData() {
    Save& s = curSave;
    for (const SaveBinding& b : Bindings()) b.copyIn(s);
    // Waves count from 1: a counter below it would name no wave of any list.
    EnemyManager* waves = EnemyManager::Instance();
    if (waves->waveCount < 1) {
        engine::Log::Warning("存档读取: battleWaveCount: " + std::to_string(waves->waveCount) +
                             " is below 1; read as 1");
        waves->waveCount = 1;
    }
    BattleManager::Instance()->InitBattleData(s.battleSnapshot, s.inBattle);
}

void SaveLocalManager::CopyOut(Save& s) {
    // The snapshot first: the bag getter rebuilds the national bag-buff map that is copied below.
    s.battleSnapshot = BattleManager::Instance()->GetBattleSnapshot();
    for (const SaveBinding& b : Bindings()) b.copyOut(s);
}

void SaveLocalManager::WriteSaveData() {
    if (startupFailed_) return;
    TimeManager::Instance()->offlineTimeStr = TimeManager::NowCode();
    CopyOut(curSave);
}

Save SaveLocalManager::PreviewSave() const {
    Save copy = curSave;
    if (!startupFailed_) CopyOut(copy);
    return copy;
}

void SaveLocalManager::SaveAsJSON() {
    WriteSaveData();
    PostRemoteSave();
}

void SaveLocalManager::PostRemoteSave() {
    if (startupFailed_) return;
    ++pushCount_;
    // The cloud archive comes with the online services; until then the push is only noted.
    engine::Log::Info("存档上传");
}

}  // namespace game
