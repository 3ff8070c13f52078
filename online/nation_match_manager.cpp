/*
 * Keeps the state of the national match and the rules that read it: whether the mode is open,
 * whether a day or week has turned, how many runs remain and how many gems a run has earned.
 * InitData takes the tables and derives the buff lookup. Init needs those tables, because it
 * checks saved values against them before drawing the entry. In battle, AddEndKillCount raises
 * endKillCount, and GetSettleGemCount adds those kills to the rewards of waves above
 * nationMaxWave. The day and week checks measure from nationEnterBattleTime, which is set when a
 * run starts.
 */
#include "online/nation_match_manager.h"

#include <algorithm>

#include "bag/equip.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/io/clock.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

// Maps each buff name to its row, the index shared by the parallel buff tables and sprite lists. A
// repeated name would make that row ambiguous, so it stops the build and fails the load; names
// before the repeat are already in the map by then.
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
    // Runs before the entry is drawn and before a battle can use the saved map and role, so an
    // index or name the tables lack is replaced first.
    ReadSavedState();
    // The day's entry tip shows once, and only while the mode is open.
    if (enterTipPop) enterTipPop->SetActive(!hasShowNationEnterTip && CheckEnterLock());
    hasShowNationEnterTip = true;
    UpdateEnter();
    UpdateTip();
}

// True means the mode is open, despite the name. The comparison is strict: with
// enterUnlockZhangjie at 3, level 3 is still locked and level 4 is open.
bool NationMatchManager::CheckEnterLock() const {
    return enterUnlockZhangjie < ZhangjieManager::Instance()->curZhangjieLevel;
}

void NationMatchManager::UpdateTip() {
    if (!CheckEnterLock()) return;  // the dot stays as it is while the mode is locked
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (engine::GameObject* dot = bar ? bar->Find("nation/image/tip") : nullptr)
        dot->SetActive(GetRemainNationCount() > 0 && !nationHasPass);
}

// Draws without replacement: each pick is erased from a local copy of the catalogue, so no entry
// is taken twice and EquipManager's own list stays whole. A pool smaller than couldUseEquipCount
// ends the loop early and stores a shorter list with an error in the log.
void NationMatchManager::RefreshTodayEquip() {
    std::vector<std::string> pool = EquipManager::Instance()->nameList;
    pool.erase(std::remove(pool.begin(), pool.end(), "钱袋"), pool.end());
    std::vector<std::string> drawn;
    for (int32_t k = 0; k < couldUseEquipCount && !pool.empty(); ++k) {
        // The upper bound of Range has to be exclusive here, since the result is used directly as
        // an offset from begin().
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

// Compares against the start of the last run, on the same unbiased clock that StartRun stamps it
// with.
bool NationMatchManager::CheckIsNextDay() const {
    return TimeManager::DiffDays(nationEnterBattleTime, engine::Clock::UnbiasedNow()) > 0;
}

// Two tests cover a week's turn. A gap of seven days or more always crosses it; a shorter gap
// crosses it when the weekday number has dropped, for example from 5 to 2 four days later. A gap
// from 2 to 5 within three days satisfies neither and stays in the same week.
bool NationMatchManager::CheckIsNextWeek() const {
    engine::DateTime now = engine::Clock::UnbiasedNow();
    return TimeManager::DiffDays(nationEnterBattleTime, now) > 6 ||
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

// The reward of one wave, paid for waves beyond the record. With nationMaxWave at 5, wave 5 gives
// 0 and wave 10 gives its table value; a wave without a table row gives 0.
float NationMatchManager::GetWaveGemCount(int32_t wave) const {
    if (!BattleManager::Instance()->inNationBattle || wave <= nationMaxWave) return 0.f;
    auto it = waveRewardDic.find(wave);
    return it == waveRewardDic.end() ? 0.f : static_cast<float>(it->second);
}

// Sums the rewards in the range above nationMaxWave up to and including wave, then adds the
// reward-wave kills. With rewards of 10 at wave 5 and 20 at wave 10, a record of 5, wave 10
// reached and 3 kills at 0.5 each, the result is 20 + 1.5 = 21.5. Passing settle as true lifts the
// requirement that a national battle is still running.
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
    // The count goes up before UpdateGemText, which recomputes the total from endKillCount; the
    // other order would leave the label one kill behind.
    AddToCount(endKillCount, 1);
    MoneyManager::Instance()->ShowCountText(nationGemText.get(),
                                            ClampedCount<int32_t>(enemyGemCount), 3, "+");
    UpdateGemText(totalWaves, false);
}

void NationMatchManager::UpdateGemText(int32_t wave, bool settle) {
    if (auto* label = nationGemText ? nationGemText->GetComponent<engine::Text>() : nullptr)
        label->SetText(numfmt::FloatText(GetSettleGemCount(wave, settle)));
}

std::vector<std::string> NationMatchManager::GetAllDoubleEquipList() const {
    // One entry per piece, so two pieces of a name double its chance.
    std::vector<std::string> names;
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* bag = battle->equipBag.get();
    if (!bag || !battle->doubleEquipStateDic) return names;
    EquipManager* catalogue = EquipManager::Instance();
    for (engine::GameObject* child : bag->children()) {
        const Equip* piece = child->GetComponent<Equip>();
        // Pieces below level 5 have no place in the list; the form recorded in doubleEquipStateDic
        // then picks which avatar is checked as still locked.
        if (!piece || piece->equipLevel < 5) continue;
        const std::string name = catalogue->GetEquipName(piece->equipIndex);
        const auto form = battle->doubleEquipStateDic->find(name);
        if (form == battle->doubleEquipStateDic->end()) continue;
        if (!CheckAvataHasUnlock(name, form->second)) names.push_back(name);
    }
    return names;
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

void NationMatchManager::Describe(engine::TypeBuilder<NationMatchManager>& b) {
    b.Field("enterSprites", &NationMatchManager::enterSprites)
        .Field("buffSprites", &NationMatchManager::buffSprites)
        .Field("buffSpritesSmall", &NationMatchManager::buffSpritesSmall)
        .Field("bagBuffCell", &NationMatchManager::bagBuffCell)
        .Field("roleSkillCell", &NationMatchManager::roleSkillCell);
}

bool NationMatchManager::InitData(NationMatchTable table) {
    // Assigns through the base type, so the tables are replaced as a whole while saved state and
    // scene references in the derived part keep their values.
    static_cast<NationMatchTable&>(*this) = std::move(table);
    return BuildLookups();
}

}  // namespace game
