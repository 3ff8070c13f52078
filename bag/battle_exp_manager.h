#pragma once
// The battle's own level and the traits it has gained: the equipment-trait pool the
// offers draw from, every trait taken or granted, the running sums of the common
// traits, and the copy of all this taken at the start of each preparation phase (what
// a saved battle holds). One per battle, on the battle view's experience bar, so it is
// read through Existing() wherever no battle may be running. The level-up offers
// (the pop-up, the draw, taking, reroll and take-all) live in battle_exp_offer.cpp,
// the saved first offer in battle_exp_bless.cpp, the random piece upgrades in
// battle_exp_upgrade.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class Equip;

// One card of an offer: an equipment trait (type 0) or a common trait (type 1) at a
// rate, with its raw description and what fills its placeholders.
struct TianfuEntry {
    int32_t type = 0;
    std::string name;
    int32_t rate = 1;
    std::string describe;
    std::vector<int32_t> paramTypes;
    std::vector<float> params;
};

class BattleExpManager : public Singleton<BattleExpManager> {
  public:
    using NameList = std::vector<std::string>;
    using BuffDic = engine::OrderedMap<std::string, float>;

    int32_t curLevel = 1;
    float curExp = 0;
    // Experience to leave level k is element k - 1; past the end the last one applies.
    std::vector<float> expList;
    std::vector<float> tianfuRateWeightList;  // weights of rates 1 to 3
    int32_t refreshMaxCount = 0, getAllMaxCount = 0;
    int32_t curRefreshCount = 0, curGetAllCount = 0;
    // Running sum of each common trait taken; a trait never taken has no entry. A
    // resumed battle restores it before the first frame, and the start keeps it.
    BuffDic commonBuffDic;
    NameList curAllEquipSpecific;       // the equipment traits this battle can give
    std::vector<float> curEquipSpPool;  // offer weight by equipment-trait index
    // Every trait taken or granted in this battle, in order; type 0 equipment, 1 common.
    // AddSelect keeps the four lists the same length.
    NameList selectName, selectDescribe;  // descriptions with their values written in
    std::vector<int32_t> selectRate, selectType;
    std::optional<NameList> tempBlessResult;  // the fight's first offer, saved
    bool waveFristBless = true;               // the next offer is a fight's first
    bool offlineFristBless = false;           // the next offer replays the saved one
    NameList goldBattleAllBaseSpList;         // gold challenge: granted at the start

    // The copy taken at the start of the current preparation phase.
    int32_t waveLevel = 0;
    float waveExp = 0;
    int32_t waveRefreshCount = 0, waveGetAllCount = 0;
    BuffDic waveBuffDic;
    std::vector<float> waveSpWeightPool;
    NameList waveSelectName, waveSelectDes;
    std::vector<int32_t> waveSelectRate, waveSelectType;

    // The bar ("fill", "levelBg/level") and the offer pop-up "BattleUI/Pop/tianfuPop".
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::GameObject> expPop;
    NameList selectBgSprites;  // card backgrounds by rate - 1 (scene-set)

    // The start of a battle, on the battle view's first frame.
    void Start() override;

    // Battle experience for a kill: at most one level a call, each level an offer.
    void GetExp(float exp);
    // One more level and its offer (the developer panel).
    void LevelUp();
    // The bar: the fill tweens to the share of this level's step, the label the level.
    void UpdateExpUi();
    // The experience that leaves the current level.
    float CurThreshold() const;

    // The level-up offer: stops the battle and shows up to three cards. Only while a
    // battle runs; an offer with no card to draw does not open.
    void OpenTianfuPop();
    // A new draw of three entries (a card with nothing to draw is left out), given the
    // kinds of the pieces in the bag.
    std::vector<TianfuEntry> DrawOffer(const NameList& equipInUse) const;
    // The entries shown on the open pop-up.
    std::vector<TianfuEntry> curOffer;
    // The card's button: takes entry i of the open offer.
    void TakeEntry(size_t i);
    // The ads' rewards: a new draw on the open pop-up, and every shown card taken.
    void RefreshOffer();
    void GetAllOffer();
    // The running sum of a common trait; 0 for one never taken.
    float GetCommonBuff(const std::string& spName) const;
    // Adds to the running sum; only stacking type 2 is clamped, to its cap.
    void AddCommonBuff(const std::string& spName, float spValue);
    // Takes an equipment trait's effect on the pool: it is not offered again, and its
    // follow-ups that this battle can give are from now on.
    void GetEquipSp(const std::string& spName);
    // Grants an equipment trait outside an offer; nothing when it is already taken.
    void GetEquipSpByName(const std::string& spName);
    // Records the trait of a chosen second form and opens its form's follow-ups.
    void GetDoubleSp(const std::string& spName, int32_t doubleIndex);
    // Grants a common trait at a rate outside an offer.
    void GetCommonSp(const std::string& spName, int32_t tianfuRate);
    bool CheckHasEquipSp(const std::string& spName) const;
    bool CheckHasCommonSp(const std::string& spName, int32_t spRate) const;

    // The snapshot of the start of a preparation phase; SetWaveData is its copy step.
    // The copies are new objects: later changes to the current state never reach them.
    void EnterToReady();
    void SetWaveData();
    void SetRefreshMaxCount(int32_t count) { refreshMaxCount = count; }
    // The fight's first offer, kept for a resume: one string per entry, six fields
    // joined by "__" (type, name, rate, raw description, display types joined by "+",
    // parameters joined by "+").
    void SetBlessResult(const std::vector<int32_t>& tianfuTypeList, const NameList& tianfuNameList,
                        const std::vector<int32_t>& tianfuRateList,
                        const NameList& tianfuDescribeList,
                        const std::vector<std::vector<int32_t>>& tianfuParamTypeList,
                        const std::vector<std::vector<float>>& tianfuParamList);
    // Reads a saved offer back; none, with a warning, when a string is not six fields,
    // names no trait of its type, has a rate outside 1 to 3 or a number that does not
    // parse, or when fewer than three strings are kept.
    static std::optional<std::vector<TianfuEntry>> ParseBlessResult(const NameList& saved);

    // Random pieces one level up (fighting cells at level 3 or less), and in
    // preparation the bag's pieces up (level 3 or less) or down (level 2 or more); each
    // picks up to count distinct pieces.
    void UpgradeRandomEquip(int32_t count);
    std::vector<Equip*> UpgradeRandomEquipInReady(int32_t count);
    std::vector<Equip*> DowngradeRandomEquipInReady(int32_t count);
    int32_t GetWaveLevel() const { return waveLevel; }
    float GetWaveExp() const { return waveExp; }
    int32_t GetCurRefreshCount() const { return waveRefreshCount; }
    int32_t GetCurGetAllCount() const { return waveGetAllCount; }

    static void Describe(engine::TypeBuilder<BattleExpManager>& b);

  private:
    // The cards of the open offer, the remain labels and the two ad buttons.
    void ShowOfferCards();
    void ShowTutorialHint();
    // The kinds of the pieces in the bag.
    NameList EquipInUse() const;
    // Entry i of the open offer taken: its effect now, the pop-up's close later.
    void TakeEntryEffect(size_t i);
    void AddSelect(const std::string& name, std::string describe, int32_t rate, int32_t type);
    // Gives a trait its catalogue weight in the pool when this battle can give it.
    void OpenInPool(const std::string& spName);
};

}  // namespace game
