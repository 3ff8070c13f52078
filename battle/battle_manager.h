#pragma once
// The battle driver: entering a battle in one of its four modes (a fresh battle
// view with its board, bag and strip), the wave label, bag edit, and leaving again;
// the mode flags, the per-battle and all-time counters the save record keeps, and
// the snapshot of a battle in progress. The fights come with the battle's own code.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle/battle_record_strings.h"
#include "battle/battle_settle.h"
#include "battle/battle_snapshot.h"
#include "battle/battle_snapshot_check.h"
#include "battle/battle_tables.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/scene/routine.h"

namespace engine {
class Text;
}

namespace game {

class BagCube;
class Enemy;

// One row of the damage statistics: the bar's fill and the share's text.
struct DmgStateRow {
    float fill = 0;
    std::string percent;
};

// What a damage number shows besides its value: the crit mark, or the label of its
// kind (1 reflected, 2 shield break, 3 instant kill, 4 the hat's health cost).
struct DamageTextLook {
    bool crit = false;
    int32_t kindLabel = 0;
    engine::Color color{1, 1, 1, 1};
};

// What the silver refill's button offers with left refills in this battle.
struct SilverRefill {
    int64_t left = 0;
    std::string price;
    bool interactable = false;
};

// The tuning tables are the workbook's, read-only once loaded.
class BattleManager : public Singleton<BattleManager>, public BattleTuningTable {
  public:
    // Table units of ranges and speeds per world unit; monster speeds per unit of the field.
    static constexpr float distanceWorldRate = 1.62f;
    static constexpr float distanceLocalRate = 150;
    // The board's slots (five wide, seven high) and the highest equipment index.
    static constexpr int32_t kBoardSlots = 35;
    static constexpr int32_t kLastEquipIndex = 20;
    static constexpr int32_t kTopMergeLevel = 5;  // the second form's stage

    // Mode flags of the battle in progress (saved, so an interrupted battle resumes).
    bool inBattle = false;
    bool inDcBattle = false;
    bool inGoldBattle = false;
    bool inNationBattle = false;
    int32_t battleZhangjieLevel = 0;  // 1 in the three modes

    // Saved counters.
    int32_t doubleSettleCount = 1;
    int32_t acuDoubleSpeedAdCount = 0;
    int32_t extraBagAdCount = 0;
    int32_t freeRollCount = 0;
    bool isUseAdRoll = false;
    bool couldDoubleSpeed = false;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> doubleEquipStateDic;
    engine::Shared<engine::OrderedMap<std::string, float>> battle_dmgStateDic;
    int32_t accuBattleShopRefreshCount = 0;
    int32_t accuBattleSpRefreshCount = 0;
    int32_t accuBattleSilverAdCount = 0;
    int32_t curBattleSilverAdCount = 0;

    // The snapshot loaded from the record, kept for a resume.
    BattleSnapshot snapshot;
    // The pieces of the last snapshot or go step, and the wave it was taken in.
    std::vector<std::string> waveEquipData;
    int32_t waveEquipWaveCount = 0;

    // The battle in progress.
    bool inMoveEquip = false;  // a piece is held; every preparation button waits
    bool playerCouldAttack = true;
    float enemyCountParam = 1;  // scales every wave group's monster count
    bool couldCheat = false;    // shows the in-battle developer panel's button
    float gameNormalSpeed = 1;  // the running fight's time scale; 1 outside fights
    float tempGameSpeed = 1;    // the speed the next fight starts with
    float doubleSpeedParam = 1.5f;
    float cheatSpeedParam = 1;
    engine::RoutineHandle updateDmgStateCorou;
    // The board slots the main chapter's starting bag covers (a 3 x 3 block).
    std::vector<int32_t> baseBagIndex{11, 12, 13, 16, 17, 18, 21, 22, 23};
    std::function<void()> enterBagEditAction;
    engine::Vec3 bagGridInitPos;         // world position of the bag's grid, kept over bag edit
    engine::Vec3 curBattleTransInitPos;  // local position of the battle view when built

    // Templates (scene-set): the battle view, the bags (element 0 the bag), and the
    // fight cell of a placed piece (images "equip", "fill" and "bg").
    engine::Ref<engine::GameObject> battleTrans;
    std::vector<engine::Ref<engine::GameObject>> bagArr;
    engine::Ref<engine::GameObject> battleEquipCell;

    // Found by Init under the canvas.
    engine::Ref<engine::GameObject> battleUI, settlePop, top, top_goldBg, top_ticketBg, top_return,
        top_goldBattleTop, doubleSpeedTrans, dcBuffTrans, dmgTrans, cheatTrans;
    engine::Ref<engine::Text> waveText;
    engine::Ref<engine::GameObject> equipInfoPop, extraSilverPop, doubleSpeedPop, doubleEquipPop,
        continuePop, areaBound;
    // Found by EnterBattle in the battle view it builds.
    engine::Ref<engine::GameObject> curBattleTrans, bagExitBtn;
    engine::Ref<engine::GameObject> rollBtn, battleBtn, freeRollBtn;
    engine::Ref<engine::GameObject> rollBtn2, battleBtn2, freeRollBtn2, adRollBtn2;
    engine::Ref<engine::GameObject> battleGrid, battleEquipGrid;
    engine::Ref<engine::GameObject> playerTrans, textParent, enemyParent, bulletParent;
    engine::Ref<engine::GameObject> tempAddParent, expBar;
    engine::Ref<engine::GameObject> bagTrans, bagGrid, bagGridBg, equipBag;

    // Receiver of the tuning tables.
    void InitData(BattleTuningTable table);

    // Stores the record's snapshot for a resume (lists shared with the record, not
    // copied). savedInBattle is the record's own inBattle: while it held at start-up,
    // inBattle still holds and no battle has started in this run, the getters below give
    // this snapshot back, so a save before the player resumes keeps the battle.
    void InitBattleData(const BattleSnapshot& saved, bool savedInBattle);
    // The snapshot a save writes, from the getters below (the bag first: it rebuilds
    // the national match's bag-buff map that the same save copies afterwards).
    BattleSnapshot GetBattleSnapshot() const;

    // Finds the battle screen's fixed nodes, binds the top bar's return button to the
    // pause and wires the developer panel.
    void Init();
    // The in-battle developer panel's switches and the main canvas's tutorial skip.
    void InitBattleCheat();
    // The monster-count slider's title for a value.
    static std::string EnemyCountTitle(float value);
    // Starts a new battle (isOffline false) or rebuilds the saved one; battleType 0
    // main chapter, 1 daily challenge, 2 gold challenge, 3 national match.
    void EnterBattle(int32_t zhangjieLevel, bool isOffline, int32_t battleType);
    // Leaves the battle view for the main menu; nothing is granted or saved.
    void ExitBattle(std::function<void()> endAction);
    // Destroys the monsters, projectiles and effects on the field.
    void ClearBattle();
    void UpdateWaveUi();
    void InitExpBarPos();
    // Hides the board slots numbered (from 1) in noIndex.
    void InitMaxBag(engine::GameObject* trans, const std::vector<int32_t>& noIndex);
    // Lays the main bag's cells on the slots numbered (from 0) in baseIndex.
    void InitBaseBag(engine::GameObject* trans, const std::vector<int32_t>& baseIndex);
    // The bag covers every slot it may use.
    bool CheckBagKongIsFull() const;
    // The preparation panel shows.
    bool CheckInReady() const;
    // The preparation panel: the shop's first goods and the panel's buttons.
    void UpdateReadyGo(bool isOffline);
    // The refresh buttons: the price and its colour, the free and the ad refresh.
    void UpdateRollBtn();
    // The fight cells of the placed pieces, at go; and their attack loops stopped.
    void SetBattleEquip();
    void StopEquip();
    // The scale of the fight cells for n fighting pieces.
    static float BattleCellScale(size_t n);
    // Back to preparation after a wave, a revive (false, false) or a tutorial death
    // (false, true).
    void EnterReady(bool isWin, bool tryGuide);
    // Places pieces written as piece strings into the bag (the role's start kit).
    void InitBaseEquip(const std::vector<std::string>& baseData, bool isLucky);
    // Rebuilds the saved pieces into the bag of a resumed battle; a piece that does not
    // fit the rebuilt bag waits in the strip.
    void InitBaseEquip();
    // One text per piece in the bag, for the settlement's analytics.
    std::vector<std::string> GetCurAllEquipInfo() const;
    // The pieces in the bag as piece strings, with the silver and the wave of now.
    void SetWaveEquipData();
    // The snapshot of now (hero, battle level and traits, silver, pieces, points), saved.
    void SaveBattleData();
    // The start-up's offer to continue the battle the record holds: offered once, the
    // record saying no battle runs while it shows.
    void OfflineContinueBattle();

    // Bag edit: the bag panel grows to the whole board of bagWidthCount x bagHighCount
    // slots, extension pieces may be put down beside the bag and the bag moved.
    void InitBagEdit(int32_t bagWidthCount, int32_t bagHighCount);
    // Enters bag edit unless it is on already.
    void AutoEnterEdit();
    // The silver refill for an ad, offered when a paid refresh finds too little silver;
    // its button's text and state for the refills left (the limited mode has no limit).
    void OpenExtraSilverPop();
    static SilverRefill SilverRefillOf(int64_t left, bool limited);
    // The bag panel's size for a span of columns and rows of cells.
    static engine::Vec2 BagPanelSize(int32_t columns, int32_t rows);

    static void Describe(engine::TypeBuilder<BattleManager>& b);

    // The live battle's state for a save; the saved snapshot while a battle from the
    // record waits to be resumed; with no battle in progress, the values of no battle.
    float GetBattleGoldCount() const;
    engine::Shared<std::vector<int32_t>> GetBattleBagData() const;
    engine::Shared<std::vector<std::string>> GetBattleEquipData() const;
    int32_t GetBattleLevel() const;
    float GetBattleExp() const;
    int32_t GetBattleSpRefresh() const;
    int32_t GetBattleSpGetAll() const;
    float GetBattleHp() const;
    bool GetBattleFuhuo() const;
    engine::Shared<engine::OrderedMap<std::string, float>> GetBattleCommonBuffDic() const;
    engine::Shared<std::vector<float>> GetBattleSpWeightPool() const;
    engine::Shared<std::vector<std::string>> GetBattleSpSelect() const;
    engine::Shared<std::vector<std::string>> GetBattleBlessResult() const;
    engine::Shared<std::vector<std::string>> GetBattleShopResult() const;
    engine::Vec3 GetBattleBagGridPos() const;
    int32_t GetDcJifen() const;
    // The wave a save writes: the one fought, also in the moments between a won wave's
    // end and the next preparation, which replay that wave.
    int32_t GetBattleWaveCount() const;

    // The fight's game speed: the double speed now (cheatSpeedParam x 1.5, doubled once
    // the fight has run its speed-up time), reapplied while double speed is on; the
    // widget of the top bar; the permanent unlock; the way out of a battle at speed 1.
    float GetDoubleSpeedParam() const;
    void UpdateGameSpeed();
    void UpdateDoubleSpeed();
    bool CheckDoubleSpeedIsFree() const;
    float GetGameNormalSpeed() const { return gameNormalSpeed; }
    void ResetGameNormalSpeed();
    // The widget's label for a speed: "x1", or "x2" for any double speed.
    static std::string SpeedLabel(float speed);

    // The numbered effect templates, found by Init (null where none is made).
    static constexpr int kBattlePsCount = 62;
    std::vector<engine::Ref<engine::GameObject>> battlePsArr;
    // The money bags' payout effects, by merge level from 1 (scene-set).
    std::vector<engine::Ref<engine::GameObject>> qiandaiPsArr;
    // The piece information pop-up, and the second-form choice that runs action
    // once a form is picked.
    void ShowEquipInfo(int32_t equipIndex, int32_t equipLevel);
    void OpenDoubleEquipSelectPop(int32_t equipIndex, engine::GameObject* piece,
                                  std::function<void()> action);
    // "合成Lv." and the stage, marked at the piece's top stage.
    static std::string EquipInfoLevelText(int32_t mergeLevel, int32_t maxMergeLevel);
    // A locked follow-up trait's label.
    static std::string UnlockLevelText(int32_t level);

    // Fights. The monsters on the field, in their order under the monster layer (one
    // killed earlier in the frame included: the intake ignores the dead).
    std::vector<Enemy*> GetFieldEnemies() const;
    // The same list, kept between the monsters' changes; valid until the next one.
    const std::vector<Enemy*>& FieldEnemies() const;
    // Target queries. Distances are world distances from the hero (or the point).
    // The weapon's target within its range by aim ("" the weapon's own aim type):
    // "最近目标" the nearest (the earliest of equals), "随机目标" any, else the first.
    Enemy* GetTarget(int32_t equipIndex, const Enemy* removeEnemy, const std::string& aim);
    // Every monster within a table radius of a point.
    std::vector<Enemy*> GetTarget(float random, engine::Vec3 point) const;
    // A random monster within the weapon's range of a point, the one just hit excluded.
    Enemy* GetTansheTarget(int32_t equipIndex, const Enemy* removeEnemy, engine::Vec3 point);
    // Up to count distinct monsters drawn at random; the second form from ordinary ones.
    std::vector<Enemy*> GetTargetByCount(int32_t count, const Enemy* removeEnemy);
    std::vector<Enemy*> GetSmallTargetByCount(int32_t count);
    // World x of the field's edge "left" or "right" under areaBound (0 without it).
    float AreaBoundX(const char* side) const;
    // The numbered effect template, or none where the scene makes none.
    engine::GameObject* BattlePs(int index) const;
    // The projectile template of a piece kind (scene-set).
    std::vector<engine::Ref<engine::GameObject>> equipBulletArr;
    engine::GameObject* GetEquipBulletTrans(int32_t equipIndex) const;

    // Damage statistics: value added to the source's running total.
    void AddDmgState(const std::string& name, float value);
    // The saved totals that are not a finite amount of at least 0 count 0 (warned).
    void CheckDmgStateDic();
    // The panel's toggle and a first redraw; the redraw every second of game time
    // from the start of a fight; the redraw: the five largest equipment and role
    // sources, their shares of every source's sum.
    static constexpr size_t kDmgStateRows = 5;
    void InitDmgState();
    void StartDmgState();
    void StopDmgState();
    engine::Routine UpdateDmgStateIe();
    void UpdateDmgState();
    // A source's bar and share text: an empty bar and "0%" when nothing counts yet.
    static DmgStateRow DmgStateShare(float total, float sum);
    // A floating number for one hit, under the field's text layer.
    void ShowDamageText(float damage, engine::GameObject* target, bool isCrit, int32_t atkType);
    // The one settlement of every mode: the fight stops, the mode's rewards are granted
    // and shown on the result pop-up, progress moves and the record is saved. A second
    // settlement while the pop-up shows does nothing.
    static DamageTextLook DamageTextLookOf(bool isCrit, int32_t atkType);
    static std::string DamageTextOf(float damage);
    // A circle of a table radius at a point, fading out over 0.35 s.
    void ShowAttackRandom(float random, engine::Vec3 point);
    engine::Ref<engine::GameObject> circleTrans;  // the area circle's template (scene-set)
    // The one settlement of every mode.
    void ShowSettle(bool isWin, int32_t settleZhangjie, int32_t settleWave);
    // The main chapter's reward for reaching settleWave of chapter settleLv, granted
    // as it is computed; a sweep (isRiad) has no plunder bonus.
    engine::OrderedMap<std::string, int32_t> GetSettleReward(int32_t settleLv, int32_t settleWave,
                                                             bool isRiad);
    // A sweep's result: the full chapter's reward on the same pop-up, no battle.
    void ShowRiadPop(int32_t settleZhangjie, int32_t settleWave);
    SettleResult settleResult;  // the last settlement or sweep

  private:
    // A node the driver keeps, by its path below some root.
    struct NodeAt {
        engine::Ref<engine::GameObject> BattleManager::*field;
        const char* path;
    };
    void FindNodes(engine::GameObject* root, std::initializer_list<NodeAt> nodes);
    void EnterBagEdit();
    // Bag edit dims the placed and the waiting equipment pieces and locks them.
    void LockPieces(bool locked);
    void ExitBagEdit();
    // The battle view's nodes, and the bag built from its template.
    void FindBattleNodes();
    void BuildBag();
    void ShowBattleMap(int32_t zhangjieLevel, int32_t battleType);
    // How many waves the battle's list holds.
    int32_t BattleWaveTotal() const;
    void LuckyCommonSp();
    // The role's star traits that put pieces into a new battle's bag.
    void InitRoleStartKit();
    // A piece string names a kind the battle has, at a level from 1 to topLevel.
    bool PieceKindFits(const records::PieceRecord& piece, int32_t topLevel) const;
    // The free bag cells under the piece's cells, one per cell, or none when it does
    // not fit there.
    std::vector<BagCube*> FreeCellsFor(const records::PieceRecord& piece) const;
    // The piece made in the strip and laid on the cells (none: it waits in the strip).
    engine::GameObject* PlacePiece(const records::PieceRecord& piece,
                                   const std::vector<BagCube*>& cells);
    // The resume's steps 0.05 s after the rebuild.
    void ResumeBattle();
    // The record's battle, read for a rebuild.
    CheckedSnapshot resume_;
    // A battle runs in this run (not one the record holds).
    bool LiveBattle() const { return inBattle && !holdsSavedBattle_; }
    // Between a won wave's end and the next preparation.
    bool InWaveEndWindow() const;

    // The preparation panel's buttons, and the go step with its wave start.
    void OnRollClick();
    void OnFreeRollClick();
    void OnAdRollReward();
    void OnExtraBagClick();
    void UpdateExtraBagBtn();
    void GoBattle();
    void StartWave();
    // What follows the slide back to preparation.
    void ReadyFollowUp(bool isWin, bool tryGuide);

    // The result pop-up's steps.
    void ResetSettlePop(bool isWin);
    using RewardCells = engine::OrderedMap<std::string, int32_t>;
    // One cell per entry, each growing gap seconds after the one before.
    void ShowSettleRewards(const RewardCells& rewards, float gap);
    void SettleNationRewards();
    void SettleProgress();
    void BindSettleButtons(bool showAdBtn);
    void Claim();
    void ReturnMain();
    void OnExtraSilverReward();
    // The form choice's description bubble of a follow-up trait, at its icon.
    void ShowDoubleEquipInfo(engine::GameObject* icon, const std::string& trait);
    // The speed widget's button: the toggle, or the ad offer while double speed is locked.
    void OnSpeedBtn();
    void OpenDoubleSpeedPop();
    void OnDoubleSpeedReward();

    int32_t editColumns_ = 5, editRows_ = 7;

    // The field's monsters as last walked, and what they were walked under.
    mutable std::vector<Enemy*> fieldEnemies_;
    mutable const engine::GameObject* fieldEnemiesParent_ = nullptr;
    mutable uint64_t fieldEnemiesAt_ = 0;
    mutable bool fieldEnemiesWalked_ = false;
    // The candidates of one query, reused from call to call.
    std::vector<Enemy*> targetPool_;

    // Set from the record at start-up; EnterBattle clears it.
    bool holdsSavedBattle_ = false;
    bool ReadsSavedBattle() const { return holdsSavedBattle_ && inBattle; }
};

}  // namespace game
