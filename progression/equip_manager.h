#pragma once
// The equipment catalogue, the player's collection (unlocks, levels, fragments) and
// the loadout, with the battle numbers and trait lists the battle reads. Inside battle
// code a piece is its equipment index; everywhere else its display name.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "progression/equip_tables.h"

namespace game {

// The catalogue and the level-up costs are the workbook's tables, kept as they load.
class EquipManager : public Singleton<EquipManager>, public EquipTable, public EquipUpgradeTable {
  public:
    template <class T>
    using List = std::vector<T>;
    using NameList = std::vector<std::string>;
    using CountMap = engine::OrderedMap<std::string, int32_t>;

    // Built from the catalogue by BuildLookups.
    engine::OrderedMap<std::string, int32_t> equipIndexDic;
    engine::OrderedMap<std::string, NameList> equipSpecificPostDic;
    NameList allInitSpList;
    engine::OrderedMap<std::string, int32_t> doubleSpEquipIndexDic;

    // Saved; the save record holds the same objects.
    engine::Shared<NameList> equipUnlockList;
    engine::Shared<CountMap> equipLevelDic;
    engine::Shared<CountMap> equipFragCountDic;
    engine::Shared<NameList> inSpaceEquipList = engine::Shared<NameList>::None();  // the loadout

    // Slot k of the loadout opens once chapter spaceUnlockLevelList[k] is passed.
    List<int32_t> spaceUnlockLevelList = {0, 0, 0, 0, 0, 0, 2, 4};
    // Swap mode of the equipment tab: the piece waiting for a loadout slot to take.
    std::optional<std::string> changeEquipName;

    // Pictures by equipment index (scene-set sprite names); equipSprite and
    // equipMergeSprite hold stages 1 to 4 once Init has run.
    NameList spriteListLv0, spriteListLv1, spriteListLv2, spriteListLv3, spriteListLv4,
        spriteListLv5_1, spriteListLv5_2;
    NameList spriteMergeListLv1, spriteMergeListLv2, spriteMergeListLv3, spriteMergeListLv4,
        spriteMergeListLv5_1, spriteMergeListLv5_2;
    List<NameList> equipSprite, equipMergeSprite;
    NameList elementSprite;  // by element code
    NameList gongjianBulletSprite, hanbingBulletSprite, hanbingBulletSmallSprite,
        shizinuBulletSprite, huoqiuBulletSprite;  // by merge stage
    List<engine::Ref<engine::GameObject>> doubleEquipPs1, doubleEquipPs2;

    // Receiver of sheet "装备": stores the catalogue, then BuildLookups.
    bool InitData(EquipTable table);
    // Receiver of sheet "装备升级" and the slot unlock levels.
    void InitData2(EquipUpgradeTable table);
    // Derives the name, follow-up, base-trait and second-form lookups from the
    // catalogue; false when two pieces share a name.
    bool BuildLookups();
    // After the save and the tables: picture stages, unlocks and the default loadout.
    void Init();

    // Catalogue getters.
    std::string GetEquipName(int32_t equipIndex) const;
    int32_t GetEquipIndex(const std::string& equipName) const;  // -1 when not a piece
    // Whether the catalogue knows the name. A saved name it lacks (a piece a later
    // workbook may bring back) stays in the saved lists but is passed over by every
    // loop that needs its quality or index.
    bool IsCatalogueName(const std::string& equipName) const;
    int32_t GetEquipRate(const std::string& equipName) const;
    std::string GetEquipDescribe(const std::string& equipName) const;
    std::string GetEquipType(int32_t equipIndex) const;
    const std::string& GetAimType(int32_t equipIndex) const;
    int32_t GetEquipElement(int32_t equipIndex, int32_t equipLevel) const;
    bool CheckHasDoubleEquip(int32_t equipIndex) const;
    std::string GetDoubleSpName(int32_t equipIndex, int32_t doubleIndex) const;
    List<int32_t> GetDoubleElementList(int32_t equipIndex) const;
    engine::GameObject* GetDoubleEquipPs(int32_t equipIndex, int32_t doubleIndex) const;
    // Local position, scale and rotation angles of the form picture.
    std::array<engine::Vec3, 3> GetDoubleSelectImageParam(int32_t equipIndex) const;
    std::string GetElementSprite(int32_t elementIndex) const;
    int32_t GetMaxMergeLevel(int32_t equipIndex) const;

    // Pictures.
    std::string GetEquipUISprite(const std::string& equipName, int32_t level,
                                 int32_t doubleIndex) const;
    std::string GetEquipUISprite(const std::string& equipName) const;       // the collection card
    std::string GetEquipUISpriteBlack(const std::string& equipName) const;  // a locked piece
    std::string GetHeadUISprite(const std::string& equipName, int32_t level) const;
    std::string GetEquipSprite(int32_t equipIndex, int32_t level, int32_t doubleIndex) const;
    std::string GetEquipBulletSprite(int32_t equipIndex, int32_t level) const;

    // Battle numbers.
    float GetAttack(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetHp(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetCd(int32_t equipIndex, int32_t mergeLevel) const;
    float GetCrit(int32_t equipIndex) const;
    float GetCritDmg(int32_t equipIndex) const;
    float GetRandom(int32_t equipIndex) const;
    float GetFlyDistance(int32_t equipIndex) const;
    float GetFlySpeed(int32_t equipIndex) const;
    float GetDistance(int32_t equipIndex) const;
    float GetHpReviveConst(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetHpRevivePercent(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetShieldReviveConst(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetShieldRevivePercent(int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel) const;
    float GetGoldRevive(int32_t equipIndex, int32_t mergeLevel) const;

    // Trait lists.
    std::optional<NameList> GetPostSpecific(const std::string& specificName) const;
    NameList GetCouldGetEquipSpecific() const;
    std::array<NameList, 2> GetCouldGetEquipSpecificForGoldBattle() const;
    NameList GetInitEquipSpecific() const;
    bool CheckIsInitSp(const std::string& spName) const;
    NameList GetDoublePostSpList(const std::string& spName, int32_t doubleIndex) const;
    List<int32_t> GetDoublePostSpUnlockLevel(int32_t doubleIndex) const;
    List<int32_t> GetEquipSpRateList() const;
    List<List<float>> GetEquipSpParamList() const;
    engine::OrderedMap<std::string, std::string> GetEquipNameSpecificDic() const;

    // Collection.
    int32_t GetEquipLevel(const std::string& equipName) const;
    void SetEquipLevel(const std::string& equipName, int32_t level);
    void UpgradeEquip(const std::string& equipName);
    int32_t GetUpgradePrice(int32_t level, int32_t rate) const;
    int32_t GetUNeedFragCount(int32_t level, int32_t rate) const;
    int32_t GetXiaohaoGoldCount(const std::string& equipName) const;
    int32_t GetXiaohaoFragCount(const std::string& equipName) const;
    void InitEquipUnlockState();
    NameList GetUnlockEquipName(int32_t zhangjie) const;
    int32_t GetEquipFragCount(const std::string& equipName) const;
    void GetEquipFrag(const std::string& equipName, int32_t count);
    bool UseEquipFrag(const std::string& equipName, int32_t count);
    CountMap GetRandomEquipFrag(int32_t rate, int32_t count);
    std::string GetEquipNameByRandom(int32_t equipRate) const;
    // The shown pieces of a quality in catalogue order, unlocked or locked ones.
    NameList GetAllEquipName(int32_t equipRate, bool isUnlock) const;
    std::string GetMinFragEquip(int32_t equipRate) const;

    // Level-up and reset, as the info pop-up's buttons run them. The pop-up redraws
    // itself (refill, level-up effect, maxBtn) from the outcome.
    enum class UpgradeOutcome { NotAPiece, TopLevel, NotEnoughFrag, NotEnoughGold, Upgraded };
    // Checks the fragments and the gold first, then spends the gold, the fragments,
    // and raises the level; at the top level only the click sounds.
    UpgradeOutcome UpgradeEquipWithCost(const std::string& equipName);
    struct ResetRefund {
        int32_t gold = 0;
        int32_t frag = 0;
    };
    // The reset button: false (with its tip) below level 2, else the reset pop-up opens
    // with the refund taken now.
    bool CheckCanResetEquip(const std::string& equipName);
    ResetRefund GetResetRefund(const std::string& equipName) const;
    // The reset pop-up's ad button: after a watched ad, back to level 1, the refund
    // paid and shown, then onReset (the pop-ups hide and refill themselves).
    void ResetEquipByAd(const std::string& equipName, ResetRefund refund,
                        std::function<void()> onReset);

    // Loadout.
    void InitSpaceList();
    int32_t GetSpaceCount() const;
    bool CheckInUseEquipIsFull() const;
    bool GetUnlockSpace(int32_t zhangjie) const;
    int32_t GetEquipIndexByWeight(const NameList& usingEquipList, bool isAtk) const;
    // A card's up button: appends the piece, or enters swap mode for it when every
    // usable slot is taken (true then); cell is the piece's card.
    bool AddSpaceEquip(const std::string& equipName, engine::GameObject* cell = nullptr);
    // A card's down button: the later entries move up one slot.
    void RemoveSpaceEquip(const std::string& equipName);
    // Swap mode for a piece; cell is its card (the swap area shows a copy of it).
    void EnterChangeEquip(engine::GameObject* cell, const std::string& equipName);
    // In swap mode, the chosen piece takes loadout slot k.
    void ChangeSpaceEquip(int32_t slot);
    void ExitChangeEquip();
    // Every battle entry asks this first: false, with the tip "携带装备数量不足", while
    // the loadout is not full and the developer panel keeps the rule on.
    bool CheckCanEnterBattle() const;

    // Screens.
    void UpdateTip();
    void InitEquipTab();
    void UpdateEquipTab();
    // Orders the unlocked cards: levelled first, quality 3 to 1, level down, stable.
    void SortEquipBag();
    // The info pop-up; read-only for the national match's pieces of the day.
    void OpenEquipInfoPop(const std::string& equipName, bool isNationMatch);
    void OpenMergeSkinPop(const std::string& equipName, int32_t doubleIndex);
    void OpenResetPop(const std::string& equipName, std::function<void()> resetAction);
    // Fills the stat rows under infoGrid; mergeLevel 0 is the collection view, a merge
    // stage the battle's piece info.
    void UpdateEquipInfoGrid(int32_t equipLevel, int32_t equipIndex, engine::GameObject* infoGrid,
                             bool hasUnlock, int32_t mergeLevel);
    // The level the read-only pop-up shows: 15 where the tables reach it, else the
    // level columns, at most the top level.
    int32_t ReadOnlyLevel() const;

    // Scene references, bound by Init.
    engine::Ref<engine::GameObject> canvas, equipTab, spaceGrid, spaceEquipGrid, equipGrid,
        equipUnlockGrid, changeGrid, maskBtn, equipInfoPop, equipSkinPop, equipResetPop;
    engine::Ref<engine::GameObject> equipCardCell;            // scene-set card template
    List<engine::Ref<engine::GameObject>> equipCardCellList;  // catalogue order
    // Scene-set pictures: card bodies by quality, shapes by shape number - 1, the
    // locked trait background, and the level-up effect.
    NameList cardRateBgSprite, cardRateBgBlackSprite, shapeSprite, blackShapeSprite;
    std::string specificBlackSprite;
    engine::Ref<engine::GameObject> upgradePs;

    static void Describe(engine::TypeBuilder<EquipManager>& b);

  private:
    engine::Ref<engine::GameObject> expandedCard_;  // at most one card shows its buttons
    std::string infoPopEquip_;                      // the piece the info pop-up shows
    bool infoPopReadOnly_ = false;
    struct SkinView {
        std::string name;
        int32_t stage = 1, highest = 4;
    } skinView_;
    // The level-up arrow: shown, it bobs 15 up from (-100, 4) and back, endlessly.
    static void BounceArrow(engine::GameObject* arrow, bool show);
    void FillEquipCard(int32_t index);
    void DrawSpaceStrip();
    void OnCardTap(int32_t index);
    void CollapseCard(engine::GameObject* card, bool animate);
    void FillEquipInfoPop();
    void FillTraitList(engine::GameObject* grid, int32_t index, int32_t level);
    void OnUpgradeClick();
    void DrawSkinPop();
    engine::GameObject* CardOf(const std::string& equipName) const;

    // One warning per saved name the catalogue lacks, at start-up.
    void WarnUnknownSavedNames() const;
    bool IsUnlocked(const std::string& equipName) const;
    bool IsShown(int32_t equipIndex) const;
    bool SlotOpen(int32_t slot, int32_t level) const;
    // The loadout, or the day's pieces in a national-match battle.
    const NameList& BattleEquipList() const;
    // A per-level number times its merge-stage factor.
    static float LevelTimesStage(const List<List<float>>& base, const List<List<float>>& merge,
                                 int32_t equipLevel, int32_t equipIndex, int32_t mergeLevel,
                                 const char* table);
};

}  // namespace game
