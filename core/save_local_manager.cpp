#include "core/save_local_manager.h"

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/ad_manager.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/setting_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/push_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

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
    auto* moneyManager = MoneyManager::Instance();
    moneyManager->goldCount = s.goldCount;
    moneyManager->gemCount = s.gemCount;
    moneyManager->tiliCount = s.tiliCount;
    moneyManager->adTicketCount = s.adTicketCount;
    moneyManager->roleMeatCount = s.roleMeatCount;
    auto* timeManager = TimeManager::Instance();
    timeManager->offlineTimeStr = s.offlineTimeStr;
    timeManager->dayOfYear = s.dayOfYear;
    timeManager->yearOfYear = s.yearOfYear;
    timeManager->totalActiveDay = s.totalActiveDay;
    timeManager->registrationTime = s.registrationTime;
    auto* tiliManager = TiliManager::Instance();
    tiliManager->gemRemainCount = s.gemRemainCount;
    tiliManager->adRemainCount = s.adRemainCount;
    tiliManager->curReviveTime = s.tiliReviveTime;
    auto* zhangjieManager = ZhangjieManager::Instance();
    zhangjieManager->curZhangjieLevel = s.curZhangjieLevel;
    zhangjieManager->curZhangjieWave = s.curZhangjieWave;
    zhangjieManager->zhangjieRewardClaimedList = s.zhangjieRewardClaimedList;
    zhangjieManager->curRaidCount = s.curRaidCount;
    auto* shopManager = ShopManager::Instance();
    shopManager->remainFreeGemCount = s.remainFreeGemCount;
    shopManager->curFreeGemAdTime = s.curFreeGemAdTime;
    shopManager->hasClaimFreeGem = s.hasClaimFreeGem;
    shopManager->dailySaleList = s.dailySaleList;
    shopManager->dailySaleBuyState = s.dailySaleBuyState;
    shopManager->drawLevel = s.drawLevel;
    shopManager->drawExp = s.drawExp;
    shopManager->drawExtraExp = s.drawExtraExp;
    shopManager->remainFreeGoldCount = s.remainFreeGoldCount;
    shopManager->curFreeGoldAdTime = s.curFreeGoldAdTime;
    shopManager->normalDrawFreeTime = s.normalDrawFreeTime;
    shopManager->hasClaimFreeGold = s.hasClaimFreeGold;
    shopManager->gaojiAdCurCount = s.gaojiAdCurCount;
    shopManager->hasClaimNormalAdBox = s.hasClaimNormalAdBox;
    shopManager->hasClaimGaojiAdBox = s.hasClaimGaojiAdBox;
    shopManager->curDailyRefreshCount = s.curDailyRefreshCount;
    auto* equipManager = EquipManager::Instance();
    equipManager->equipUnlockList = s.equipUnlockList;
    equipManager->equipLevelDic = s.equipLevelDic;
    equipManager->equipFragCountDic = s.equipFragCountDic;
    equipManager->inSpaceEquipList = s.inSpaceEquipList;
    auto* battleManager = BattleManager::Instance();
    battleManager->doubleSettleCount = s.doubleSettleCount;
    battleManager->acuDoubleSpeedAdCount = s.acuDoubleSpeedAdCount;
    battleManager->extraBagAdCount = s.extraBagAdCount;
    battleManager->inBattle = s.inBattle;
    battleManager->inDcBattle = s.inDcBattle;
    battleManager->inGoldBattle = s.inGoldBattle;
    battleManager->inNationBattle = s.inNationBattle;
    battleManager->battleZhangjieLevel = s.battleZhangjieLevel;
    battleManager->freeRollCount = s.freeRollCount;
    battleManager->isUseAdRoll = s.isUseAdRoll;
    battleManager->couldDoubleSpeed = s.couldDoubleSpeed;
    battleManager->doubleEquipStateDic = s.doubleEquipStateDic;
    battleManager->battle_dmgStateDic = s.battle_dmgStateDic;
    battleManager->accuBattleShopRefreshCount = s.accuBattleShopRefreshCount;
    battleManager->accuBattleSpRefreshCount = s.accuBattleSpRefreshCount;
    battleManager->accuBattleSilverAdCount = s.accuBattleSilverAdCount;
    battleManager->curBattleSilverAdCount = s.curBattleSilverAdCount;
    auto* enemyManager = EnemyManager::Instance();
    enemyManager->waveCount = s.battleWaveCount;
    auto* guideManager = GuideManager::Instance();
    guideManager->guideStep = s.guideStep;
    guideManager->useEquipGuideFinish = s.useEquipGuideFinish;
    guideManager->tryDoulbeGuideFinish = s.tryDoulbeGuideFinish;
    auto* adManager = AdManager::Instance();
    adManager->accuAds = s.accuAds;
    auto* tAManager = TAManager::Instance();
    tAManager->loginCount = s.loginCount;
    auto* settingManager = SettingManager::Instance();
    settingManager->audioSliderValue = s.audioSliderValue;
    settingManager->musicSliderValue = s.musicSliderValue;
    settingManager->feedbackCount = s.feedbackCount;
    auto* dungeonManager = DungeonManager::Instance();
    dungeonManager->curDailyChallengeCount = s.curDailyChallengeCount;
    dungeonManager->curDcJifen = s.curDcJifen;
    dungeonManager->hasFreeDcCount = s.hasFreeDcCount;
    dungeonManager->claimDcRewardState = s.claimDcRewardState;
    dungeonManager->curGoldChallengeCount = s.curGoldChallengeCount;
    dungeonManager->maxGoldJifen = s.maxGoldJifen;
    dungeonManager->maxGoldKill = s.maxGoldKill;
    dungeonManager->hasFreeGoldChallengeCount = s.hasFreeGoldChallengeCount;
    auto* roleManager = RoleManager::Instance();
    roleManager->roleUnlockList = s.roleUnlockList;
    roleManager->roleLevelDic = s.roleLevelDic;
    roleManager->roleStarDic = s.roleStarDic;
    roleManager->roleFragCountDic = s.roleFragCountDic;
    roleManager->inUseRole = s.inUseRole;
    roleManager->roleLevelAdCount = s.roleLevelAdCount;
    roleManager->roleStarAdCount = s.roleStarAdCount;
    roleManager->hasClaimUnlockMeat = s.hasClaimUnlockMeat;
    roleManager->roleFeeeFragClaimStateDic = s.roleFeeeFragClaimStateDic;
    auto* pushManager = PushManager::Instance();
    pushManager->firstSubStateList = s.firstSubStateList;
    auto* inviteManager = InviteManager::Instance();
    inviteManager->record = s.inviteRewardRecord;
    inviteManager->inviteOpenId = s.inviteOpenid;
    inviteManager->isCanPostRelation = s.isCanRelation;
    auto* newcomerManager = NewcomerManager::Instance();
    newcomerManager->startTime = s.NewComerStartTime;
    newcomerManager->endTime = s.NewComerEndTime;
    newcomerManager->recordRewardData = s.NewComerRewardRecord;
    auto* headManager = HeadManager::Instance();
    headManager->headId = s.currentHeadIndex;
    headManager->avatarUrl = s.avatarUrl;
    headManager->frameId = s.currentHeadFrameIndex;
    headManager->prvince = s.currentPrvinceId;
    headManager->prvinceCount = s.prvinceCount;
    headManager->haveChoiceProvince = s.haveChoiceProvince;
    headManager->userName = s.userName;
    headManager->recordHeadReward = s.recordHeadReward;
    headManager->recordHeadFrameReward = s.recordHeadFrameReward;
    headManager->recordHeadPress = s.recordHeadPress;
    headManager->recordHeadFramePress = s.recordHeadFramePress;
    auto* nationMatchManager = NationMatchManager::Instance();
    nationMatchManager->todayEquipList = s.nationMatchTodayEquipList;
    nationMatchManager->curNationEquipList = s.curNationEquipList;
    nationMatchManager->todayEequipRefreshCount = s.nationMatchTodayEequipRefreshCount;
    nationMatchManager->curNationChallengeCount = s.curNationChallengeCount;
    nationMatchManager->hasFreeNationChallengeCount = s.hasFreeNationChallengeCount;
    nationMatchManager->curNationMapIndex = s.curNationMapIndex;
    nationMatchManager->curNationRole = s.curNationRole;
    nationMatchManager->bagBuffDic = s.nationBagBuffDic;
    nationMatchManager->nationMaxWave = s.nationMaxWave;
    nationMatchManager->nationHasPass = s.nationHasPass;
    nationMatchManager->hasShowNationEnterTip = s.hasShowNationEnterTip;
    nationMatchManager->isShowNationMatchGuide = s.hasShowNAtionGuide;
    nationMatchManager->nationEnterBattleTime = s.nationEnterBattleTime;
    auto* zhaoChaManager = ZhaoChaManager::Instance();
    zhaoChaManager->currentLevel = s.zhaoChaCurLevel;
    BattleManager::Instance()->InitBattleData(
        s.battleGoldCount, s.saveData_bag, s.saveData_equip, s.saveData_Level, s.saveData_exp,
        s.saveData_spRefreshCount, s.saveData_hp, s.saveData_fuhuo, s.saveData_commonBuffDic,
        s.saveData_spWeightPool, s.saveData_spSelect, s.saveData_blessResult, s.saveData_shopResult,
        s.saveData_bagPosX, s.saveData_bagPosY, s.saveData_spGetAllCount, s.settleDcJifen);
}

void SaveLocalManager::CopyOut(Save& s) {
    // The snapshot first: the bag getter rebuilds the national bag-buff map that is copied below.
    auto* battle = BattleManager::Instance();
    s.battleGoldCount = battle->GetBattleGoldCount();
    s.saveData_bag = battle->GetBattleBagData();
    s.saveData_equip = battle->GetBattleEquipData();
    s.saveData_Level = battle->GetBattleLevel();
    s.saveData_exp = battle->GetBattleExp();
    s.saveData_spRefreshCount = battle->GetBattleSpRefresh();
    s.saveData_spGetAllCount = battle->GetBattleSpGetAll();
    s.saveData_hp = battle->GetBattleHp();
    s.saveData_fuhuo = battle->GetBattleFuhuo();
    s.saveData_commonBuffDic = battle->GetBattleCommonBuffDic();
    s.saveData_spWeightPool = battle->GetBattleSpWeightPool();
    s.saveData_spSelect = battle->GetBattleSpSelect();
    s.saveData_blessResult = battle->GetBattleBlessResult();
    s.saveData_shopResult = battle->GetBattleShopResult();
    engine::Vec3 bagPos = battle->GetBattleBagGridPos();
    s.saveData_bagPosX = bagPos.x;
    s.saveData_bagPosY = bagPos.y;
    s.settleDcJifen = battle->GetDcJifen();

    auto* moneyManager = MoneyManager::Instance();
    s.goldCount = moneyManager->goldCount;
    s.gemCount = moneyManager->gemCount;
    s.tiliCount = moneyManager->tiliCount;
    s.adTicketCount = moneyManager->adTicketCount;
    s.roleMeatCount = moneyManager->roleMeatCount;
    auto* timeManager = TimeManager::Instance();
    s.offlineTimeStr = timeManager->offlineTimeStr;
    s.dayOfYear = timeManager->dayOfYear;
    s.yearOfYear = timeManager->yearOfYear;
    s.totalActiveDay = timeManager->totalActiveDay;
    s.registrationTime = timeManager->registrationTime;
    auto* tiliManager = TiliManager::Instance();
    s.gemRemainCount = tiliManager->gemRemainCount;
    s.adRemainCount = tiliManager->adRemainCount;
    s.tiliReviveTime = tiliManager->curReviveTime;
    auto* zhangjieManager = ZhangjieManager::Instance();
    s.curZhangjieLevel = zhangjieManager->curZhangjieLevel;
    s.curZhangjieWave = zhangjieManager->curZhangjieWave;
    s.zhangjieRewardClaimedList = zhangjieManager->zhangjieRewardClaimedList;
    s.curRaidCount = zhangjieManager->curRaidCount;
    auto* shopManager = ShopManager::Instance();
    s.remainFreeGemCount = shopManager->remainFreeGemCount;
    s.curFreeGemAdTime = shopManager->curFreeGemAdTime;
    s.hasClaimFreeGem = shopManager->hasClaimFreeGem;
    s.dailySaleList = shopManager->dailySaleList;
    s.dailySaleBuyState = shopManager->dailySaleBuyState;
    s.drawLevel = shopManager->drawLevel;
    s.drawExp = shopManager->drawExp;
    s.drawExtraExp = shopManager->drawExtraExp;
    s.remainFreeGoldCount = shopManager->remainFreeGoldCount;
    s.curFreeGoldAdTime = shopManager->curFreeGoldAdTime;
    s.normalDrawFreeTime = shopManager->normalDrawFreeTime;
    s.hasClaimFreeGold = shopManager->hasClaimFreeGold;
    s.gaojiAdCurCount = shopManager->gaojiAdCurCount;
    s.hasClaimNormalAdBox = shopManager->hasClaimNormalAdBox;
    s.hasClaimGaojiAdBox = shopManager->hasClaimGaojiAdBox;
    s.curDailyRefreshCount = shopManager->curDailyRefreshCount;
    auto* equipManager = EquipManager::Instance();
    s.equipUnlockList = equipManager->equipUnlockList;
    s.equipLevelDic = equipManager->equipLevelDic;
    s.equipFragCountDic = equipManager->equipFragCountDic;
    s.inSpaceEquipList = equipManager->inSpaceEquipList;
    auto* battleManager = BattleManager::Instance();
    s.doubleSettleCount = battleManager->doubleSettleCount;
    s.acuDoubleSpeedAdCount = battleManager->acuDoubleSpeedAdCount;
    s.extraBagAdCount = battleManager->extraBagAdCount;
    s.inBattle = battleManager->inBattle;
    s.inDcBattle = battleManager->inDcBattle;
    s.inGoldBattle = battleManager->inGoldBattle;
    s.inNationBattle = battleManager->inNationBattle;
    s.battleZhangjieLevel = battleManager->battleZhangjieLevel;
    s.freeRollCount = battleManager->freeRollCount;
    s.isUseAdRoll = battleManager->isUseAdRoll;
    s.couldDoubleSpeed = battleManager->couldDoubleSpeed;
    s.doubleEquipStateDic = battleManager->doubleEquipStateDic;
    s.battle_dmgStateDic = battleManager->battle_dmgStateDic;
    s.accuBattleShopRefreshCount = battleManager->accuBattleShopRefreshCount;
    s.accuBattleSpRefreshCount = battleManager->accuBattleSpRefreshCount;
    s.accuBattleSilverAdCount = battleManager->accuBattleSilverAdCount;
    s.curBattleSilverAdCount = battleManager->curBattleSilverAdCount;
    auto* enemyManager = EnemyManager::Instance();
    s.battleWaveCount = enemyManager->waveCount;
    auto* guideManager = GuideManager::Instance();
    s.guideStep = guideManager->guideStep;
    s.useEquipGuideFinish = guideManager->useEquipGuideFinish;
    s.tryDoulbeGuideFinish = guideManager->tryDoulbeGuideFinish;
    auto* adManager = AdManager::Instance();
    s.accuAds = adManager->accuAds;
    auto* tAManager = TAManager::Instance();
    s.loginCount = tAManager->loginCount;
    auto* settingManager = SettingManager::Instance();
    s.audioSliderValue = settingManager->audioSliderValue;
    s.musicSliderValue = settingManager->musicSliderValue;
    s.feedbackCount = settingManager->feedbackCount;
    auto* dungeonManager = DungeonManager::Instance();
    s.curDailyChallengeCount = dungeonManager->curDailyChallengeCount;
    s.curDcJifen = dungeonManager->curDcJifen;
    s.hasFreeDcCount = dungeonManager->hasFreeDcCount;
    s.claimDcRewardState = dungeonManager->claimDcRewardState;
    s.curGoldChallengeCount = dungeonManager->curGoldChallengeCount;
    s.maxGoldJifen = dungeonManager->maxGoldJifen;
    s.maxGoldKill = dungeonManager->maxGoldKill;
    s.hasFreeGoldChallengeCount = dungeonManager->hasFreeGoldChallengeCount;
    auto* roleManager = RoleManager::Instance();
    s.roleUnlockList = roleManager->roleUnlockList;
    s.roleLevelDic = roleManager->roleLevelDic;
    s.roleStarDic = roleManager->roleStarDic;
    s.roleFragCountDic = roleManager->roleFragCountDic;
    s.inUseRole = roleManager->inUseRole;
    s.roleLevelAdCount = roleManager->roleLevelAdCount;
    s.roleStarAdCount = roleManager->roleStarAdCount;
    s.hasClaimUnlockMeat = roleManager->hasClaimUnlockMeat;
    s.roleFeeeFragClaimStateDic = roleManager->roleFeeeFragClaimStateDic;
    auto* pushManager = PushManager::Instance();
    s.firstSubStateList = pushManager->firstSubStateList;
    auto* inviteManager = InviteManager::Instance();
    s.inviteRewardRecord = inviteManager->record;
    s.inviteOpenid = inviteManager->inviteOpenId;
    s.isCanRelation = inviteManager->isCanPostRelation;
    auto* newcomerManager = NewcomerManager::Instance();
    s.NewComerStartTime = newcomerManager->startTime;
    s.NewComerEndTime = newcomerManager->endTime;
    s.NewComerRewardRecord = newcomerManager->recordRewardData;
    auto* headManager = HeadManager::Instance();
    s.currentHeadIndex = headManager->headId;
    s.avatarUrl = headManager->avatarUrl;
    s.currentHeadFrameIndex = headManager->frameId;
    s.currentPrvinceId = headManager->prvince;
    s.prvinceCount = headManager->prvinceCount;
    s.haveChoiceProvince = headManager->haveChoiceProvince;
    s.userName = headManager->userName;
    s.recordHeadReward = headManager->recordHeadReward;
    s.recordHeadFrameReward = headManager->recordHeadFrameReward;
    s.recordHeadPress = headManager->recordHeadPress;
    s.recordHeadFramePress = headManager->recordHeadFramePress;
    auto* nationMatchManager = NationMatchManager::Instance();
    s.nationMatchTodayEquipList = nationMatchManager->todayEquipList;
    s.curNationEquipList = nationMatchManager->curNationEquipList;
    s.nationMatchTodayEequipRefreshCount = nationMatchManager->todayEequipRefreshCount;
    s.curNationChallengeCount = nationMatchManager->curNationChallengeCount;
    s.hasFreeNationChallengeCount = nationMatchManager->hasFreeNationChallengeCount;
    s.curNationMapIndex = nationMatchManager->curNationMapIndex;
    s.curNationRole = nationMatchManager->curNationRole;
    s.nationBagBuffDic = nationMatchManager->bagBuffDic;
    s.nationMaxWave = nationMatchManager->nationMaxWave;
    s.nationHasPass = nationMatchManager->nationHasPass;
    s.hasShowNationEnterTip = nationMatchManager->hasShowNationEnterTip;
    s.hasShowNAtionGuide = nationMatchManager->isShowNationMatchGuide;
    s.nationEnterBattleTime = nationMatchManager->nationEnterBattleTime;
    auto* zhaoChaManager = ZhaoChaManager::Instance();
    s.zhaoChaCurLevel = zhaoChaManager->currentLevel;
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
