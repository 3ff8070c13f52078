/*
 * Keeps a battle's level, experience and gained traits. Experience from GetExp raises the level
 * and opens an offer through OpenTianfuPop, while the grant methods add traits without one. A
 * grant changes either the running sums or the equipment pool and then records the trait through
 * AddSelect, which keeps the four select lists in step. Start must fill the pool and the list of
 * obtainable traits before a grant, since OpenInPool and GetEquipSp work on them. EnterToReady
 * copies the current state into the wave fields.
 */
#include "bag/battle_exp_manager.h"

#include <algorithm>

#include "bag/specific_describe.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/counter.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

// These two values are stored in selectType and in a TianfuEntry's type, so they must agree with
// the same constants used by the offers.
constexpr int32_t kEquipSp = 0;
constexpr int32_t kCommonSp = 1;
// An entry with this name in a second form's follow-up list names no trait, and GetDoubleSp skips
// it.
const char* const kEmptySlot = "无";
const std::string kValueColor(kSpValueColor);

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Heals the hero by whatever a grant added to his maximum health.
class MaxHealthRise {
  public:
    // Must be created before the grant, because it reads the maximum health to compare against.
    // Without a hero both steps do nothing.
    MaxHealthRise() : hero_(Player::Existing()), before_(hero_ ? hero_->GetMaxHealth() : 0.f) {}
    void Heal() const {
        if (!hero_) return;
        const float after = hero_->GetMaxHealth();
        // A rise from 100 to 120 heals 20; an unchanged or lower maximum heals nothing.
        if (after > before_) hero_->ReviveHp(after - before_);
    }

  private:
    Player* hero_;
    float before_;
};

}  // namespace

void BattleExpManager::Start() {
    if (engine::GameObject* fill = gameObject()->Find("fill"))
        fillImage = fill->GetComponent<engine::Image>();
    if (engine::GameObject* level = gameObject()->Find("levelBg/level"))
        levelText = level->GetComponent<engine::Text>();
    // The offer pop-up comes with the offers; the bar works without it.
    expPop = engine::Find("Canvas/BattleUI/Pop/tianfuPop");
    const BattleManager* battle = BattleManager::Instance();
    expList = battle->expList;
    if (engine::Image* fill = fillImage.get()) fill->fillAmount = 0;
    if (engine::Text* label = levelText.get()) label->SetText(std::to_string(curLevel));

    refreshMaxCount = battle->tianfuRefreshCountParam;
    getAllMaxCount = battle->tianfuGetAllCountParam;
    curRefreshCount = curGetAllCount = 0;
    tianfuRateWeightList = battle->tianfuRateWeightList;

    curAllEquipSpecific = EquipManager::Instance()->GetCouldGetEquipSpecific();
    curEquipSpPool = SpecificManager::Instance()->GetEquipSpWeightPool();

    selectName.clear();
    selectDescribe.clear();
    selectRate.clear();
    selectType.clear();
    offlineFristBless = false;
    // A restored level is kept; just 0 is replaced, since levels count from 1.
    if (curLevel == 0) curLevel = 1;

    // Taken after the counters and the pool are set, so the first preparation phase has a complete
    // copy.
    EnterToReady();

    goldBattleAllBaseSpList = EquipManager::Instance()->GetCouldGetEquipSpecificForGoldBattle()[0];
    // The gold challenge gives no experience, so its traits are simply on from the start.
    if (battle->inGoldBattle)
        for (const std::string& spName : goldBattleAllBaseSpList) GetEquipSpByName(spName);
}

void BattleExpManager::GetExp(float exp) {
    if (BattleManager::Instance()->inGoldBattle) return;
    // The bonuses add up before they multiply: 0.2 and 0.1 make 1.3, so 10 experience counts as
    // 13.
    const float rate = 1 + GetCommonBuff("聪慧") + DungeonManager::Instance()->GetExpAddBuff();
    curExp += exp * rate;
    const float threshold = CurThreshold();
    if (curExp >= threshold) {
        // The surplus carries over: with 45 held, 13 gained and a threshold of 50, 8 remain. The
        // threshold was read before the level rises, so the cost is that of the level being left.
        curExp -= threshold;
        AddToCount(curLevel, 1);
        OpenTianfuPop();
    }
    UpdateExpUi();
}

float BattleExpManager::CurThreshold() const {
    if (expList.empty()) return 0;
    // Level 1 reads element 0. With five elements, level 7 is limited to k = 5 and reads element
    // 4; a level below 1 counts as 1.
    const size_t k = std::min(expList.size(), static_cast<size_t>(std::max(curLevel, 1)));
    return expList[k - 1];
}

// The experience held is left as it is, unlike in GetExp, where the threshold is paid.
void BattleExpManager::LevelUp() {
    AddToCount(curLevel, 1);
    OpenTianfuPop();
    UpdateExpUi();
}

void BattleExpManager::UpdateExpUi() {
    if (engine::Image* fill = fillImage.get()) {
        const float threshold = CurThreshold();
        // A threshold of 0 has no share to compute, so the bar is shown full instead of dividing
        // by zero.
        const float share = threshold > 0 ? std::clamp(curExp / threshold, 0.f, 1.f) : 1.f;
        // Ends the previous fill tween, so that two tweens do not drive the same bar after quick
        // gains.
        engine::Tween::Kill(fill);
        engine::Tween::Fill(fill, share, 0.2f);
    }
    if (engine::Text* label = levelText.get()) label->SetText(std::to_string(curLevel));
}

float BattleExpManager::GetCommonBuff(const std::string& spName) const {
    // Looks up with find, so asking for a trait that was not taken adds no entry to the sums.
    auto it = commonBuffDic.find(spName);
    return it == commonBuffDic.end() ? 0.f : it->second;
}

void BattleExpManager::AddCommonBuff(const std::string& spName, float spValue) {
    // The first use creates the entry at 0. For stacking type 2 with a cap of 0.5, 0.4 plus 0.2 is
    // stored as 0.5.
    float& sum = commonBuffDic[spName];
    sum += spValue;
    const SpecificManager* traits = SpecificManager::Instance();
    if (traits->GetSpecificDiejiaType_common(spName) == 2)
        sum = std::min(sum, traits->GetSpecificMax(spName));
}

void BattleExpManager::OpenInPool(const std::string& spName) {
    if (!Contains(curAllEquipSpecific, spName)) return;
    const SpecificManager* traits = SpecificManager::Instance();
    const int32_t index = traits->GetSpecificIndex(spName);
    if (InTable(curEquipSpPool.size(), index))
        curEquipSpPool[static_cast<size_t>(index)] = traits->GetSpecificWeight(spName);
}

void BattleExpManager::GetEquipSp(const std::string& spName) {
    const SpecificManager* traits = SpecificManager::Instance();
    const int32_t index = traits->GetSpecificIndex(spName);
    if (index < 0) return;
    // DrawOffer counts weights above 0, so 0 takes the trait out of later draws. The follow-ups
    // are opened after that.
    if (InTable(curEquipSpPool.size(), index)) curEquipSpPool[static_cast<size_t>(index)] = 0;
    if (auto posts = traits->GetSpecificPostSp(spName))
        for (const std::string& post : *posts) OpenInPool(post);
}

void BattleExpManager::GetEquipSpByName(const std::string& spName) {
    if (CheckHasEquipSp(spName)) return;
    const SpecificManager* traits = SpecificManager::Instance();
    if (traits->GetSpecificIndex(spName) < 0) return;
    // Measured before the effect and healed after AddSelect, so a rise from the pool change or
    // from the record is covered.
    const MaxHealthRise rise;
    std::string describe = traits->GetSpecificDescribeWithParam(spName, kValueColor);
    GetEquipSp(spName);
    AddSelect(spName, std::move(describe), traits->GetSpecificRate(spName), kEquipSp);
    rise.Heal();
}

void BattleExpManager::GetDoubleSp(const std::string& spName, int32_t doubleIndex) {
    const SpecificManager* traits = SpecificManager::Instance();
    if (traits->GetSpecificIndex(spName) < 0) return;
    std::string describe = traits->GetSpecificDescribeWithParam(spName, kValueColor);
    const bool gold = BattleManager::Instance()->inGoldBattle;
    for (const std::string& post :
         EquipManager::Instance()->GetDoublePostSpList(spName, doubleIndex)) {
        if (post == kEmptySlot || !Contains(curAllEquipSpecific, post)) continue;
        OpenInPool(post);
        // In the gold challenge the follow-ups are granted at once, not just opened, so they stand
        // before spName in the select lists.
        if (gold) GetEquipSpByName(post);
    }
    AddSelect(spName, std::move(describe), traits->GetSpecificRate(spName), kEquipSp);
}

void BattleExpManager::GetCommonSp(const std::string& spName, int32_t tianfuRate) {
    const SpecificManager* traits = SpecificManager::Instance();
    const std::vector<float> value = traits->GetSpecificParam_common(spName, tianfuRate);
    if (value.empty()) return;  // not a common trait, or not at that rate: logged
    std::string describe =
        FillSpecificDescribe(traits->GetSpecificDescribe_common(spName),
                             traits->GetSpecificParamType_common(spName), value, kValueColor);
    // The first parameter is the amount added to the sum; the description uses the whole list.
    AddCommonBuff(spName, value[0]);
    AddSelect(spName, std::move(describe), tianfuRate, kCommonSp);
}

bool BattleExpManager::CheckHasEquipSp(const std::string& spName) const {
    return Contains(selectName, spName);
}

bool BattleExpManager::CheckHasCommonSp(const std::string& spName, int32_t spRate) const {
    // Name and rate must match in the same position, so a common trait held at rate 1 does not
    // count as held at rate 2.
    for (size_t i = 0; i < selectName.size() && i < selectRate.size(); ++i)
        if (selectRate[i] == spRate && selectName[i] == spName) return true;
    return false;
}

void BattleExpManager::AddSelect(const std::string& name, std::string describe, int32_t rate,
                                 int32_t type) {
    selectName.push_back(name);
    selectDescribe.push_back(std::move(describe));
    selectRate.push_back(rate);
    selectType.push_back(type);
}

void BattleExpManager::EnterToReady() {
    waveLevel = curLevel;
    waveExp = curExp;
    waveRefreshCount = curRefreshCount;
    waveGetAllCount = curGetAllCount;
    SetWaveData();
}

void BattleExpManager::SetWaveData() {
    waveBuffDic = commonBuffDic;
    waveSpWeightPool = curEquipSpPool;
    waveSelectName = selectName;
    waveSelectDes = selectDescribe;
    waveSelectRate = selectRate;
    waveSelectType = selectType;
}

void BattleExpManager::Describe(engine::TypeBuilder<BattleExpManager>& b) {
    // Registers the card backgrounds as a field, which lets the scene supply them.
    b.Field("selectBgSprites", &BattleExpManager::selectBgSprites);
}

}  // namespace game
