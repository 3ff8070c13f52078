#include "online/nation_match_manager.h"

#include <algorithm>

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/io/clock.h"
#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

int64_t CalendarDay(const engine::DateTime& t) {
    return t.Date().ticks() / engine::DateTime::kTicksPerDay;
}

}  // namespace

bool NationMatchManager::BuildLookups() {
    buffIndexDic.clear();
    for (size_t i = 0; i < buffNameList.size(); ++i)
        if (!buffIndexDic.insert(buffNameList[i], static_cast<int32_t>(i))) {
            engine::Log::Error("全国大赛增益名称重复: " + buffNameList[i]);
            return false;
        }
    return true;
}

void NationMatchManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    formatPop = main->FindOnCanvas("Pop/nationFormatPop");
    nationTab = CenterManager::Instance()->nationMatchTab;
    turnPop = main->FindOnCanvas("BattleUI/Pop/turnTablePop");
    gemTrans = main->FindOnCanvas("BattleUI/top/return/dmgState/grid/gemBg");
    nationGemText = gemTrans ? gemTrans->Find("bg/count") : nullptr;
    enterTipPop = main->FindOnCanvas("Down/grid/nation/tipPop");
    // The day's entry tip shows once, and only while the mode is open.
    if (enterTipPop) enterTipPop->SetActive(!hasShowNationEnterTip && CheckEnterLock());
    hasShowNationEnterTip = true;
    UpdateEnter();
    UpdateTip();
}

bool NationMatchManager::CheckEnterLock() const {
    return enterUnlockZhangjie < ZhangjieManager::Instance()->curZhangjieLevel;
}

void NationMatchManager::UpdateEnter() {
    // The down-bar icon's picture comes with the image widget.
}

void NationMatchManager::UpdateTip() {
    if (!CheckEnterLock()) return;  // the dot stays as it is while the mode is locked
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (engine::GameObject* dot = bar ? bar->Find("nation/image/tip") : nullptr)
        dot->SetActive(GetRemainNationCount() > 0 && !nationHasPass);
}

void NationMatchManager::UpdateNationTab() {
    engine::Log::Warning("NationMatchManager.UpdateNationTab: not built yet");
}

std::string NationMatchManager::GetTodayRole() const {
    const auto& roles = RoleManager::Instance()->roleNameList;
    if (roles.empty()) return curNationRole;
    int32_t day =
        engine::Clock::UnbiasedNow().DayOfYear() + DungeonManager::Instance()->lunhuanIndex;
    return roles[static_cast<size_t>(day) % roles.size()];
}

void NationMatchManager::RefreshTodayEquip() {
    std::vector<std::string> pool = EquipManager::Instance()->nameList;
    pool.erase(std::remove(pool.begin(), pool.end(), "钱袋"), pool.end());
    std::vector<std::string> drawn;
    for (int32_t k = 0; k < couldUseEquipCount && !pool.empty(); ++k) {
        auto at = pool.begin() + engine::Random::Range(0, static_cast<int>(pool.size()));
        drawn.push_back(*at);
        pool.erase(at);
    }
    if (static_cast<int32_t>(drawn.size()) < couldUseEquipCount)
        engine::Log::Error("全国大赛可选装备不足");
    todayEquipList.Reset(std::move(drawn));
}

std::string NationMatchManager::GetCurProvince() const {
    const auto& regions = RankManager::Instance()->provinceMap;
    auto it = regions.find(HeadManager::Instance()->prvince);
    return it == regions.end() ? std::string() : it->second;
}

bool NationMatchManager::CheckIsNextDay() const {
    return CalendarDay(engine::Clock::UnbiasedNow()) - CalendarDay(nationEnterBattleTime) > 0;
}

bool NationMatchManager::CheckIsNextWeek() const {
    engine::DateTime now = engine::Clock::UnbiasedNow();
    return CalendarDay(now) - CalendarDay(nationEnterBattleTime) > 6 ||
           now.DayOfWeek() < nationEnterBattleTime.DayOfWeek();
}

bool NationMatchManager::CheckIsRewardWave() const {
    if (!BattleManager::Instance()->inNationBattle) return false;
    const EnemyManager* waves = EnemyManager::Instance();
    return waves->waveCount == waves->GetMaxWave();
}

int32_t NationMatchManager::GetRemainNationCount() const {
    return maxNationChallengeCount_free + maxNationChallengeCount_ad - curNationChallengeCount;
}

float NationMatchManager::GetWaveGemCount(int32_t wave) const {
    if (!BattleManager::Instance()->inNationBattle || wave <= nationMaxWave) return 0.f;
    auto it = waveRewardDic.find(wave);
    return it == waveRewardDic.end() ? 0.f : static_cast<float>(it->second);
}

float NationMatchManager::GetSettleGemCount(int32_t wave, bool settle) const {
    if (!settle && !BattleManager::Instance()->inNationBattle) return 0.f;
    float gems = 0.f;
    for (const auto& [k, reward] : waveRewardDic)
        if (nationMaxWave < k && k <= wave) gems += static_cast<float>(reward);
    return gems + enemyGemCount * static_cast<float>(endKillCount);
}

void NationMatchManager::AddEndKillCount() {
    // Counts only in the reward wave of a national battle.
    if (!BattleManager::Instance()->inNationBattle) return;
    const EnemyManager* waves = EnemyManager::Instance();
    int32_t totalWaves = waves->GetMaxWave();
    if (waves->waveCount < totalWaves) return;
    AddToCount(endKillCount, 1);
    // The rising "+" gems at the counter come with the count texts.
    UpdateGemText(totalWaves, false);
}

void NationMatchManager::UpdateGemText(int32_t /*wave*/, bool /*settle*/) {
    engine::Log::Warning("NationMatchManager.UpdateGemText: not built yet");
}

std::vector<std::string> NationMatchManager::GetAllDoubleEquipList() const {
    // The candidates are pieces in the battle's bag; outside a battle there are none.
    return {};
}

bool NationMatchManager::CheckAvataHasUnlock(const std::string& equipName,
                                             int32_t doubleIndex) const {
    return HeadManager::Instance()->recordHeadPress->contains(
        HeadManager::GetHeadKey(equipName, doubleIndex));
}

void NationMatchManager::UnlockNationAvata(const std::string& equipName, int32_t doubleIndex) {
    engine::Log::Info("解锁了头像:" + equipName + ":" + std::to_string(doubleIndex));
    HeadManager::Instance()->UpdateHead(equipName, doubleIndex);
    ZhangjieManager::Instance()->UpdateTip();
}

void NationMatchManager::UploadPassState(
    bool /*isPass*/, std::function<void(int32_t, const Get_RankPrvinceData&)> /*action*/) {
    // Without the rank service there is no standing to report back.
    engine::Log::Warning("NationMatchManager.UploadPassState: not built yet");
}

void NationMatchManager::OpenTurnTable() {
    engine::Log::Warning("NationMatchManager.OpenTurnTable: not built yet");
}

void NationMatchManager::OfflineReviveBuff() {
    engine::Log::Warning("NationMatchManager.OfflineReviveBuff: not built yet");
}

void NationMatchManager::Describe(engine::TypeBuilder<NationMatchManager>& b) {
    b.Field("enterSprites", &NationMatchManager::enterSprites)
        .Field("bagBuffCell", &NationMatchManager::bagBuffCell);
}

bool NationMatchManager::InitData(NationMatchTable table) {
    static_cast<NationMatchTable&>(*this) = std::move(table);
    return BuildLookups();
}

}  // namespace game
