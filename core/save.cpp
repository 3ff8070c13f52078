/*
 * Defines how the player's save record is stored as JSON and read back. Fields is the single list
 * pairing archive keys with members, and ToJson and FromJson hand the record to the engine's
 * generic writer and reader. The running battle's values live in a nested BattleSnapshot but get
 * keys of their own in the same list. Reading can mend a damaged record, and the notes about that
 * go to the log.
 */
#include "core/save.h"

#include "engine/base/log.h"
#include "engine/io/clock.h"

namespace game {

// A new record takes the current time here, so two records built at different moments differ in
// this field.
Save::Save() : nationEnterBattleTime(engine::Clock::Now()) {}

// A null list or map in an archive reads as an empty one, except where the record
// means "none" by it.
void Save::Fields(engine::RecordFields<Save>& f) {
    // Used for the few fields where "none" and "empty" are different states and a null must not
    // turn into an empty value.
    constexpr engine::FieldRule kNullMeansNone{.nullMeansNone = true};
    // A NaN or an infinity read into a currency or any other number would pass every
    // spend test and spread through the sums: such a field keeps its default.
    f.RefuseNonFinite();
    // Shorthand for the path into the nested snapshot. Entries that pass it name two members,
    // first the snapshot and then the field inside it.
    constexpr auto snapshot = &Save::battleSnapshot;
    // The quoted text is the archive key and the pointer is the member. A member can be renamed
    // freely, but changing a key cuts existing archives off from the value stored under the old
    // one.
    f("goldCount", &Save::goldCount);
    f("gemCount", &Save::gemCount);
    f("tiliCount", &Save::tiliCount);
    f("adTicketCount", &Save::adTicketCount);
    f("roleMeatCount", &Save::roleMeatCount);
    f("offlineTimeStr", &Save::offlineTimeStr);
    f("dayOfYear", &Save::dayOfYear);
    f("yearOfYear", &Save::yearOfYear);
    f("totalActiveDay", &Save::totalActiveDay);
    f("registrationTime", &Save::registrationTime);
    f("gemRemainCount", &Save::gemRemainCount);
    f("adRemainCount", &Save::adRemainCount);
    f("tiliReviveTime", &Save::tiliReviveTime);
    f("curZhangjieLevel", &Save::curZhangjieLevel);
    f("curZhangjieWave", &Save::curZhangjieWave);
    // Carries no rule of its own, so a null in the archive reads as an empty list, as for the
    // other plain lists and maps here.
    f("zhangjieRewardClaimedList", &Save::zhangjieRewardClaimedList);
    f("curRaidCount", &Save::curRaidCount);
    f("remainFreeGemCount", &Save::remainFreeGemCount);
    f("curFreeGemAdTime", &Save::curFreeGemAdTime);
    f("hasClaimFreeGem", &Save::hasClaimFreeGem);
    f("dailySaleList", &Save::dailySaleList);
    // No length rule ties this to dailySaleList, so code that walks the two together cannot take
    // equal lengths from this mapping.
    f("dailySaleBuyState", &Save::dailySaleBuyState);
    f("drawLevel", &Save::drawLevel);
    f("drawExp", &Save::drawExp);
    f("drawExtraExp", &Save::drawExtraExp);
    f("normalDrawAdTime", &Save::normalDrawAdTime);
    f("gaojiDrawAdTime", &Save::gaojiDrawAdTime);
    f("remainFreeGoldCount", &Save::remainFreeGoldCount);
    f("curFreeGoldAdTime", &Save::curFreeGoldAdTime);
    f("normalDrawFreeTime", &Save::normalDrawFreeTime);
    f("hasClaimFreeGold", &Save::hasClaimFreeGold);
    f("gaojiAdCurCount", &Save::gaojiAdCurCount);
    f("hasClaimNormalAdBox", &Save::hasClaimNormalAdBox);
    f("hasClaimGaojiAdBox", &Save::hasClaimGaojiAdBox);
    f("curDailyRefreshCount", &Save::curDailyRefreshCount);
    f("equipUnlockList", &Save::equipUnlockList);
    f("equipLevelDic", &Save::equipLevelDic);
    f("equipFragCountDic", &Save::equipFragCountDic);
    // A null stays "none" here, so code using this member has to handle that state as well as an
    // empty list.
    f("inSpaceEquipList", &Save::inSpaceEquipList, kNullMeansNone);
    f("doubleSettleCount", &Save::doubleSettleCount);
    f("acuDoubleSpeedAdCount", &Save::acuDoubleSpeedAdCount);
    f("extraBagAdCount", &Save::extraBagAdCount);
    // The four battle flags are stored independently; nothing in this mapping makes them exclude
    // one another.
    f("inBattle", &Save::inBattle);
    f("inDcBattle", &Save::inDcBattle);
    f("inGoldBattle", &Save::inGoldBattle);
    f("inNationBattle", &Save::inNationBattle);
    f("battleZhangjieLevel", &Save::battleZhangjieLevel);
    f("battleWaveCount", &Save::battleWaveCount);
    // From here on, entries reach into the snapshot. The key and the member differ in this one:
    // battleGoldCount is stored from saveData_goldCount, so a search for one name misses the
    // other.
    f("battleGoldCount", snapshot, &BattleSnapshot::saveData_goldCount);
    f("saveData_bag", snapshot, &BattleSnapshot::saveData_bag);
    f("saveData_equip", snapshot, &BattleSnapshot::saveData_equip);
    f("saveData_Level", snapshot, &BattleSnapshot::saveData_Level);
    f("saveData_exp", snapshot, &BattleSnapshot::saveData_exp);
    f("saveData_spRefreshCount", snapshot, &BattleSnapshot::saveData_spRefreshCount);
    f("saveData_spGetAllCount", snapshot, &BattleSnapshot::saveData_spGetAllCount);
    // The key saveData_hp belongs to the member saveData_curHp.
    f("saveData_hp", snapshot, &BattleSnapshot::saveData_curHp);
    f("saveData_fuhuo", snapshot, &BattleSnapshot::saveData_fuhuo);
    f("saveData_commonBuffDic", snapshot, &BattleSnapshot::saveData_commonBuffDic);
    f("saveData_spWeightPool", snapshot, &BattleSnapshot::saveData_spWeightPool);
    f("saveData_spSelect", snapshot, &BattleSnapshot::saveData_spSelect);
    // The one snapshot entry that keeps a null as "none"; its neighbours, such as
    // saveData_shopResult, have no such rule.
    f("saveData_blessResult", snapshot, &BattleSnapshot::saveData_blessResult, kNullMeansNone);
    f("saveData_shopResult", snapshot, &BattleSnapshot::saveData_shopResult);
    f("saveData_bagPosX", snapshot, &BattleSnapshot::saveData_bagPosX);
    f("saveData_bagPosY", snapshot, &BattleSnapshot::saveData_bagPosY);
    // Back to members of Save itself, so the snapshot argument is dropped.
    f("freeRollCount", &Save::freeRollCount);
    f("isUseAdRoll", &Save::isUseAdRoll);
    f("couldDoubleSpeed", &Save::couldDoubleSpeed);
    f("doubleEquipStateDic", &Save::doubleEquipStateDic);
    f("battle_dmgStateDic", &Save::battle_dmgStateDic);
    // A snapshot value placed among Save's own fields, under a key unlike its member's name. It
    // must keep the snapshot argument if the list is regrouped.
    f("settleDcJifen", snapshot, &BattleSnapshot::saveData_dcJifen);
    f("guideStep", &Save::guideStep);
    f("useEquipGuideFinish", &Save::useEquipGuideFinish);
    // The spelling "Doulbe" is part of the archive format. Correcting the string would lose the
    // value in existing records.
    f("tryDoulbeGuideFinish", &Save::tryDoulbeGuideFinish);
    f("accuAds", &Save::accuAds);
    f("loginCount", &Save::loginCount);
    f("accuBattleShopRefreshCount", &Save::accuBattleShopRefreshCount);
    f("accuBattleSpRefreshCount", &Save::accuBattleSpRefreshCount);
    f("accuBattleSilverAdCount", &Save::accuBattleSilverAdCount);
    f("curBattleSilverAdCount", &Save::curBattleSilverAdCount);
    // The non-finite rule set at the top covers number fields like this one, so a NaN in the
    // archive leaves the default in place.
    f("audioSliderValue", &Save::audioSliderValue);
    f("musicSliderValue", &Save::musicSliderValue);
    f("feedbackCount", &Save::feedbackCount);
    f("curDailyChallengeCount", &Save::curDailyChallengeCount);
    f("curDcJifen", &Save::curDcJifen);
    f("hasFreeDcCount", &Save::hasFreeDcCount);
    // One state a box: a box whose state a damaged record lost counts as claimed, so
    // that it is never handed out twice.
    f("claimDcRewardState", &Save::claimDcRewardState, {.length = 4, .pad = "true"});
    // The length and padding rule above applies to claimDcRewardState alone and does not carry
    // over to the entries that follow.
    f("curGoldChallengeCount", &Save::curGoldChallengeCount);
    f("maxGoldJifen", &Save::maxGoldJifen);
    f("maxGoldKill", &Save::maxGoldKill);
    f("hasFreeGoldChallengeCount", &Save::hasFreeGoldChallengeCount);
    f("openId", &Save::openId);
    f("roleUnlockList", &Save::roleUnlockList);
    f("roleLevelDic", &Save::roleLevelDic);
    f("roleStarDic", &Save::roleStarDic);
    f("roleFragCountDic", &Save::roleFragCountDic);
    f("inUseRole", &Save::inUseRole);
    f("roleLevelAdCount", &Save::roleLevelAdCount);
    f("roleStarAdCount", &Save::roleStarAdCount);
    f("hasClaimUnlockMeat", &Save::hasClaimUnlockMeat);
    // This key's spelling is fixed by the archives too, like "currentPrvinceId" and
    // "nationMatchTodayEequipRefreshCount" further down.
    f("roleFeeeFragClaimStateDic", &Save::roleFeeeFragClaimStateDic);
    f("firstSubStateList", &Save::firstSubStateList);
    f("cheatingPlayer", &Save::cheatingPlayer);
    f("inviteRewardRecord", &Save::inviteRewardRecord);
    f("inviteOpenid", &Save::inviteOpenid);
    f("isCanRelation", &Save::isCanRelation);
    f("NewComerStartTime", &Save::NewComerStartTime);
    f("NewComerEndTime", &Save::NewComerEndTime);
    f("NewComerRewardRecord", &Save::NewComerRewardRecord);
    f("currentHeadIndex", &Save::currentHeadIndex);
    f("avatarUrl", &Save::avatarUrl);
    f("currentHeadFrameIndex", &Save::currentHeadFrameIndex);
    f("currentPrvinceId", &Save::currentPrvinceId);
    f("prvinceCount", &Save::prvinceCount);
    f("haveChoiceProvince", &Save::haveChoiceProvince);
    f("userName", &Save::userName);
    f("recordHeadReward", &Save::recordHeadReward);
    f("recordHeadFrameReward", &Save::recordHeadFrameReward);
    f("recordHeadPress", &Save::recordHeadPress);
    f("recordHeadFramePress", &Save::recordHeadFramePress);
    f("nationMatchTodayEquipList", &Save::nationMatchTodayEquipList);
    f("curNationEquipList", &Save::curNationEquipList);
    f("nationMatchTodayEequipRefreshCount", &Save::nationMatchTodayEequipRefreshCount);
    f("curNationChallengeCount", &Save::curNationChallengeCount);
    f("hasFreeNationChallengeCount", &Save::hasFreeNationChallengeCount);
    f("curNationMapIndex", &Save::curNationMapIndex);
    f("curNationRole", &Save::curNationRole);
    f("nationBagBuffDic", &Save::nationBagBuffDic);
    f("nationMaxWave", &Save::nationMaxWave);
    f("nationHasPass", &Save::nationHasPass);
    f("hasShowNationEnterTip", &Save::hasShowNationEnterTip);
    // The capital A in "NAtion" differs from hasShowNationEnterTip just above; keep both keys
    // exactly as they are.
    f("hasShowNAtionGuide", &Save::hasShowNAtionGuide);
    // The constructor has already put the current time here, so that is the default this field
    // starts from.
    f("nationEnterBattleTime", &Save::nationEnterBattleTime);
    // A member added to Save needs an entry in this list; without one, this mapping neither writes
    // nor restores it.
    f("zhaoChaCurLevel", &Save::zhaoChaCurLevel);
}

// Writes the record as it stands: nothing is checked or corrected on the way out.
std::string Save::ToJson() const {
    return engine::WriteRecord(*this);
}

// Returns the record or the reader's failure, leaving the caller to decide what to do without a
// save. The text itself is not modified, so mended values reach storage only when the record is
// written again.
engine::Result<Save> Save::FromJson(const std::string& text) {
    std::vector<std::string> mended;
    auto record = engine::ReadRecord<Save>(text, &mended);
    // Notes are logged only for a record that could be read. On failure they are dropped, and the
    // returned result carries the error instead.
    if (record)
        for (const std::string& note : mended) engine::Log::Warning("存档读取: " + note);
    return record;
}

}  // namespace game
