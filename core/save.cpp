#include "core/save.h"

#include "engine/io/clock.h"

namespace game {

Save::Save() : nationEnterBattleTime(engine::Clock::Now()) {}

void Save::Fields(engine::RecordFields<Save>& f) {
    f
        ("goldCount", &Save::goldCount)
        ("gemCount", &Save::gemCount)
        ("tiliCount", &Save::tiliCount)
        ("adTicketCount", &Save::adTicketCount)
        ("roleMeatCount", &Save::roleMeatCount)
        ("offlineTimeStr", &Save::offlineTimeStr)
        ("dayOfYear", &Save::dayOfYear)
        ("yearOfYear", &Save::yearOfYear)
        ("totalActiveDay", &Save::totalActiveDay)
        ("registrationTime", &Save::registrationTime)
        ("gemRemainCount", &Save::gemRemainCount)
        ("adRemainCount", &Save::adRemainCount)
        ("tiliReviveTime", &Save::tiliReviveTime)
        ("curZhangjieLevel", &Save::curZhangjieLevel)
        ("curZhangjieWave", &Save::curZhangjieWave)
        ("zhangjieRewardClaimedList", &Save::zhangjieRewardClaimedList)
        ("curRaidCount", &Save::curRaidCount)
        ("remainFreeGemCount", &Save::remainFreeGemCount)
        ("curFreeGemAdTime", &Save::curFreeGemAdTime)
        ("hasClaimFreeGem", &Save::hasClaimFreeGem)
        ("dailySaleList", &Save::dailySaleList)
        ("dailySaleBuyState", &Save::dailySaleBuyState)
        ("drawLevel", &Save::drawLevel)
        ("drawExp", &Save::drawExp)
        ("drawExtraExp", &Save::drawExtraExp)
        ("normalDrawAdTime", &Save::normalDrawAdTime)
        ("gaojiDrawAdTime", &Save::gaojiDrawAdTime)
        ("remainFreeGoldCount", &Save::remainFreeGoldCount)
        ("curFreeGoldAdTime", &Save::curFreeGoldAdTime)
        ("normalDrawFreeTime", &Save::normalDrawFreeTime)
        ("hasClaimFreeGold", &Save::hasClaimFreeGold)
        ("gaojiAdCurCount", &Save::gaojiAdCurCount)
        ("hasClaimNormalAdBox", &Save::hasClaimNormalAdBox)
        ("hasClaimGaojiAdBox", &Save::hasClaimGaojiAdBox)
        ("curDailyRefreshCount", &Save::curDailyRefreshCount)
        ("equipUnlockList", &Save::equipUnlockList)
        ("equipLevelDic", &Save::equipLevelDic)
        ("equipFragCountDic", &Save::equipFragCountDic)
        ("inSpaceEquipList", &Save::inSpaceEquipList)
        ("doubleSettleCount", &Save::doubleSettleCount)
        ("acuDoubleSpeedAdCount", &Save::acuDoubleSpeedAdCount)
        ("extraBagAdCount", &Save::extraBagAdCount)
        ("inBattle", &Save::inBattle)
        ("inDcBattle", &Save::inDcBattle)
        ("inGoldBattle", &Save::inGoldBattle)
        ("inNationBattle", &Save::inNationBattle)
        ("battleZhangjieLevel", &Save::battleZhangjieLevel)
        ("battleWaveCount", &Save::battleWaveCount)
        ("battleGoldCount", &Save::battleGoldCount)
        ("saveData_bag", &Save::saveData_bag)
        ("saveData_equip", &Save::saveData_equip)
        ("saveData_Level", &Save::saveData_Level)
        ("saveData_exp", &Save::saveData_exp)
        ("saveData_spRefreshCount", &Save::saveData_spRefreshCount)
        ("saveData_spGetAllCount", &Save::saveData_spGetAllCount)
        ("saveData_hp", &Save::saveData_hp)
        ("saveData_fuhuo", &Save::saveData_fuhuo)
        ("saveData_commonBuffDic", &Save::saveData_commonBuffDic)
        ("saveData_spWeightPool", &Save::saveData_spWeightPool)
        ("saveData_spSelect", &Save::saveData_spSelect)
        ("saveData_blessResult", &Save::saveData_blessResult)
        ("saveData_shopResult", &Save::saveData_shopResult)
        ("saveData_bagPosX", &Save::saveData_bagPosX)
        ("saveData_bagPosY", &Save::saveData_bagPosY)
        ("freeRollCount", &Save::freeRollCount)
        ("isUseAdRoll", &Save::isUseAdRoll)
        ("couldDoubleSpeed", &Save::couldDoubleSpeed)
        ("doubleEquipStateDic", &Save::doubleEquipStateDic)
        ("battle_dmgStateDic", &Save::battle_dmgStateDic)
        ("settleDcJifen", &Save::settleDcJifen)
        ("guideStep", &Save::guideStep)
        ("useEquipGuideFinish", &Save::useEquipGuideFinish)
        ("tryDoulbeGuideFinish", &Save::tryDoulbeGuideFinish)
        ("accuAds", &Save::accuAds)
        ("loginCount", &Save::loginCount)
        ("accuBattleShopRefreshCount", &Save::accuBattleShopRefreshCount)
        ("accuBattleSpRefreshCount", &Save::accuBattleSpRefreshCount)
        ("accuBattleSilverAdCount", &Save::accuBattleSilverAdCount)
        ("curBattleSilverAdCount", &Save::curBattleSilverAdCount)
        ("audioSliderValue", &Save::audioSliderValue)
        ("musicSliderValue", &Save::musicSliderValue)
        ("feedbackCount", &Save::feedbackCount)
        ("curDailyChallengeCount", &Save::curDailyChallengeCount)
        ("curDcJifen", &Save::curDcJifen)
        ("hasFreeDcCount", &Save::hasFreeDcCount)
        ("claimDcRewardState", &Save::claimDcRewardState)
        ("curGoldChallengeCount", &Save::curGoldChallengeCount)
        ("maxGoldJifen", &Save::maxGoldJifen)
        ("maxGoldKill", &Save::maxGoldKill)
        ("hasFreeGoldChallengeCount", &Save::hasFreeGoldChallengeCount)
        ("openId", &Save::openId)
        ("roleUnlockList", &Save::roleUnlockList)
        ("roleLevelDic", &Save::roleLevelDic)
        ("roleStarDic", &Save::roleStarDic)
        ("roleFragCountDic", &Save::roleFragCountDic)
        ("inUseRole", &Save::inUseRole)
        ("roleLevelAdCount", &Save::roleLevelAdCount)
        ("roleStarAdCount", &Save::roleStarAdCount)
        ("hasClaimUnlockMeat", &Save::hasClaimUnlockMeat)
        ("roleFeeeFragClaimStateDic", &Save::roleFeeeFragClaimStateDic)
        ("firstSubStateList", &Save::firstSubStateList)
        ("cheatingPlayer", &Save::cheatingPlayer)
        ("inviteRewardRecord", &Save::inviteRewardRecord)
        ("inviteOpenid", &Save::inviteOpenid)
        ("isCanRelation", &Save::isCanRelation)
        ("NewComerStartTime", &Save::NewComerStartTime)
        ("NewComerEndTime", &Save::NewComerEndTime)
        ("NewComerRewardRecord", &Save::NewComerRewardRecord)
        ("currentHeadIndex", &Save::currentHeadIndex)
        ("avatarUrl", &Save::avatarUrl)
        ("currentHeadFrameIndex", &Save::currentHeadFrameIndex)
        ("currentPrvinceId", &Save::currentPrvinceId)
        ("prvinceCount", &Save::prvinceCount)
        ("haveChoiceProvince", &Save::haveChoiceProvince)
        ("userName", &Save::userName)
        ("recordHeadReward", &Save::recordHeadReward)
        ("recordHeadFrameReward", &Save::recordHeadFrameReward)
        ("recordHeadPress", &Save::recordHeadPress)
        ("recordHeadFramePress", &Save::recordHeadFramePress)
        ("nationMatchTodayEquipList", &Save::nationMatchTodayEquipList)
        ("curNationEquipList", &Save::curNationEquipList)
        ("nationMatchTodayEequipRefreshCount", &Save::nationMatchTodayEequipRefreshCount)
        ("curNationChallengeCount", &Save::curNationChallengeCount)
        ("hasFreeNationChallengeCount", &Save::hasFreeNationChallengeCount)
        ("curNationMapIndex", &Save::curNationMapIndex)
        ("curNationRole", &Save::curNationRole)
        ("nationBagBuffDic", &Save::nationBagBuffDic)
        ("nationMaxWave", &Save::nationMaxWave)
        ("nationHasPass", &Save::nationHasPass)
        ("hasShowNationEnterTip", &Save::hasShowNationEnterTip)
        ("hasShowNAtionGuide", &Save::hasShowNAtionGuide)
        ("nationEnterBattleTime", &Save::nationEnterBattleTime)
        ("zhaoChaCurLevel", &Save::zhaoChaCurLevel);
}

std::string Save::ToJson() const { return engine::WriteRecord(*this); }

engine::Result<Save> Save::FromJson(const std::string& text) {
    auto r = engine::ReadRecord<Save>(text);
    if (!r) return r;
    Save& s = r.value();
    // A null list or map in an archive reads as an empty one, except where the
    // record itself means "none" by it.
    if (s.zhangjieRewardClaimedList.isNone()) s.zhangjieRewardClaimedList = {};
    if (s.dailySaleList.isNone()) s.dailySaleList = {};
    if (s.dailySaleBuyState.isNone()) s.dailySaleBuyState = {};
    if (s.equipUnlockList.isNone()) s.equipUnlockList = {};
    if (s.equipLevelDic.isNone()) s.equipLevelDic = {};
    if (s.equipFragCountDic.isNone()) s.equipFragCountDic = {};
    if (s.saveData_bag.isNone()) s.saveData_bag = {};
    if (s.saveData_equip.isNone()) s.saveData_equip = {};
    if (s.saveData_commonBuffDic.isNone()) s.saveData_commonBuffDic = {};
    if (s.saveData_spWeightPool.isNone()) s.saveData_spWeightPool = {};
    if (s.saveData_spSelect.isNone()) s.saveData_spSelect = {};
    if (s.saveData_shopResult.isNone()) s.saveData_shopResult = {};
    if (s.doubleEquipStateDic.isNone()) s.doubleEquipStateDic = {};
    if (s.battle_dmgStateDic.isNone()) s.battle_dmgStateDic = {};
    if (s.claimDcRewardState.isNone()) s.claimDcRewardState = {};
    if (s.roleUnlockList.isNone()) s.roleUnlockList = {};
    if (s.roleLevelDic.isNone()) s.roleLevelDic = {};
    if (s.roleStarDic.isNone()) s.roleStarDic = {};
    if (s.roleFragCountDic.isNone()) s.roleFragCountDic = {};
    if (s.roleFeeeFragClaimStateDic.isNone()) s.roleFeeeFragClaimStateDic = {};
    if (s.firstSubStateList.isNone()) s.firstSubStateList = {};
    if (s.NewComerRewardRecord.isNone()) s.NewComerRewardRecord = {};
    if (s.recordHeadReward.isNone()) s.recordHeadReward = {};
    if (s.recordHeadFrameReward.isNone()) s.recordHeadFrameReward = {};
    if (s.recordHeadPress.isNone()) s.recordHeadPress = {};
    if (s.recordHeadFramePress.isNone()) s.recordHeadFramePress = {};
    if (s.nationMatchTodayEquipList.isNone()) s.nationMatchTodayEquipList = {};
    if (s.curNationEquipList.isNone()) s.curNationEquipList = {};
    if (s.nationBagBuffDic.isNone()) s.nationBagBuffDic = {};
    return r;
}

Save Save::DeepCopy() const {
    Save c = *this;
    c.zhangjieRewardClaimedList = zhangjieRewardClaimedList.Clone();
    c.dailySaleList = dailySaleList.Clone();
    c.dailySaleBuyState = dailySaleBuyState.Clone();
    c.equipUnlockList = equipUnlockList.Clone();
    c.equipLevelDic = equipLevelDic.Clone();
    c.equipFragCountDic = equipFragCountDic.Clone();
    c.inSpaceEquipList = inSpaceEquipList.Clone();
    c.saveData_bag = saveData_bag.Clone();
    c.saveData_equip = saveData_equip.Clone();
    c.saveData_commonBuffDic = saveData_commonBuffDic.Clone();
    c.saveData_spWeightPool = saveData_spWeightPool.Clone();
    c.saveData_spSelect = saveData_spSelect.Clone();
    c.saveData_blessResult = saveData_blessResult.Clone();
    c.saveData_shopResult = saveData_shopResult.Clone();
    c.doubleEquipStateDic = doubleEquipStateDic.Clone();
    c.battle_dmgStateDic = battle_dmgStateDic.Clone();
    c.claimDcRewardState = claimDcRewardState.Clone();
    c.roleUnlockList = roleUnlockList.Clone();
    c.roleLevelDic = roleLevelDic.Clone();
    c.roleStarDic = roleStarDic.Clone();
    c.roleFragCountDic = roleFragCountDic.Clone();
    c.roleFeeeFragClaimStateDic = roleFeeeFragClaimStateDic.Clone();
    c.firstSubStateList = firstSubStateList.Clone();
    c.NewComerRewardRecord = NewComerRewardRecord.Clone();
    c.recordHeadReward = recordHeadReward.Clone();
    c.recordHeadFrameReward = recordHeadFrameReward.Clone();
    c.recordHeadPress = recordHeadPress.Clone();
    c.recordHeadFramePress = recordHeadFramePress.Clone();
    c.nationMatchTodayEquipList = nationMatchTodayEquipList.Clone();
    c.curNationEquipList = curNationEquipList.Clone();
    c.nationBagBuffDic = nationBagBuffDic.Clone();
    return c;
}

}  // namespace game
