#pragma once
// The special modes: the daily challenge with its rotating bonus and handicap, and
// the gold challenge against its clock. The queries the battle asks answer with their
// neutral value unless a battle of that mode runs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ad_manager.h"
#include "core/singleton.h"
#include "economy/dungeon_tables.h"
#include "economy/money_manager.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/scene/routine.h"

namespace game {

// The two challenges' tables are the workbook's, kept as they load.
class DungeonManager : public Singleton<DungeonManager>,
                       public DailyChallengeTable,
                       public GoldChallengeTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;

    // Saved.
    int32_t curDailyChallengeCount = 0;
    int32_t curDcJifen = 0;
    bool hasFreeDcCount = true;
    engine::Shared<std::vector<bool>> claimDcRewardState = std::vector<bool>(4, false);
    int32_t curGoldChallengeCount = 0;
    float maxGoldJifen = 0.f;
    int32_t maxGoldKill = 0;
    bool hasFreeGoldChallengeCount = true;

    // The running battle and the day.
    int32_t curDcMapIndex = 0, curGoldMapIndex = 0;
    int32_t settleDcJifen = 0;  // points of the running daily battle
    int32_t waveJifen = 0;      // settleDcJifen at the last preparation
    float settleGoldJifen = 0.f;
    int32_t settleGoldKill = 0;
    int32_t curGoldClgTime = 0;  // whole seconds the gold run's clock has counted
    int32_t lunhuanIndex = 0;    // rotation offset; only the developer panel raises it
    int32_t tempBuffIndex = 0, tempDebuffIndex = 0;  // the daily battle's modifier entries

    // Scene.
    engine::Ref<engine::GameObject> canvas, dungeonTab, tabTipGo;
    engine::Ref<engine::GameObject> dailyChallengeTrans, goldChallengeTrans, zhaoChaChallengeTrans;
    engine::Ref<engine::GameObject> dailyChallengePop, goldChallengePop, zhaochaChallengePop;
    engine::Ref<engine::GameObject> dcRulePop, goldRulePop;
    // The gold run's bar: its gold and kill labels.
    engine::Ref<engine::GameObject> goldClgRewardCountText, goldClgKillCountText;
    std::string dcJifenSprite;
    std::vector<std::string> dcBuffSpriteArr;  // by modifier id - 1

    // Receivers of the daily challenge's tables, then of the gold challenge's.
    void InitData(DailyChallengeTable table);
    void InitGoldData(GoldChallengeTable table);
    void Init();
    // Presses the chapter tab's special-modes button, as a resumed mode battle does.
    void EnterDungeon();
    // Presses the daily (1) or the gold (2) cell's button; any other type does nothing.
    void EnterDungeonTab(int32_t type);
    // Leaves the special-modes screen when it is shown (before every tab change).
    void ExitDungeon();
    void OpenDailyChallengePop();
    void CloseChallengePop();
    void UpdateDailyChallengePop(bool anima);
    void OpenGoldChallengePop();
    void CloseGoldChallengePop();
    void UpdateGoldChallengePop();
    // The red dots of the two mode cells and of the chapter tab's modes button.
    void UpdateTip();
    // The special-modes screen's redraw: the two mode cells and the screen's buttons.
    void UpdateDungeonTab();
    // The spot-the-difference cell and its pop-up's return button.
    void UpdateZhaoChaTab();

    // Daily challenge.
    void EnterToReady() { waveJifen = settleDcJifen; }
    int32_t GetWaveJifen() const { return waveJifen; }
    int32_t GetRemainDcCount() const;
    int32_t GetDcBuffIndex() const;
    int32_t GetDcDebuffIndex() const;
    RewardDic GetDcTreasureReward(int32_t treasureIndex) const;
    float GetDcEnemyLevel(int32_t wave) const;
    int32_t GetEnemyDcJifen(int32_t index) const;
    // Today's bonus or handicap text (tempIndex -1) or that of a given entry.
    std::string GetDcBuffDes(int32_t tempIndex) const;
    std::string GetDcDebuffDes(int32_t tempIndex) const;
    void InitBattleBuffTrans(bool isOffline);

    // Modifier queries.
    float GetUpBuffCitiaoValue(int32_t targetIndex) const;
    float GetDownBuffCitiaoValue(int32_t targetIndex) const;
    std::optional<std::vector<float>> GetDownBuffCitiaoValueArr(int32_t targetIndex) const;
    float GetWuliAtkBuff() const { return 1 + GetUpBuffCitiaoValue(1); }
    float GetMofaAtkBuff() const { return 1 + GetUpBuffCitiaoValue(2); }
    float GetShieldBuff() const { return 1 + GetUpBuffCitiaoValue(3); }
    float GetThreeAtkBuff() const { return 1 + GetUpBuffCitiaoValue(4); }
    float GetAllAtkBuff() const { return 1 + GetUpBuffCitiaoValue(5); }
    float GetEnemyHpBuff() const { return 1 + GetDownBuffCitiaoValue(6); }
    float GetEnemyAtkSpeedBuff() const { return 1 + GetDownBuffCitiaoValue(7); }
    float GetEnemyAtkBuff() const { return 1 + GetDownBuffCitiaoValue(8); }
    float GetEnemyMoveSpeedBuff() const { return 1 + GetDownBuffCitiaoValue(9); }
    std::vector<int32_t> GetMaxBagLimit() const;  // 1-based bag cells closed today
    float GetExpAddBuff() const { return GetUpBuffCitiaoValue(11); }
    float GetOneSpeedBuff() const { return GetUpBuffCitiaoValue(12); }
    std::optional<std::vector<float>> GetEnemyJijiuParam() const {
        return GetDownBuffCitiaoValueArr(13);
    }
    float GetQiandaiBuff() const { return 1 + GetUpBuffCitiaoValue(14); }

    // Gold challenge.
    int32_t GetRemainGoldCount() const;
    float GetGoldEnemyLevel(float baseLevel) const;
    float GetEnemyGoldJifen(int32_t index, float enemyLevel) const;
    float GetGoldEnemyCountParam() const;
    bool CheckGoldClgMinEnemy() const;
    bool CheckGoldClgMaxEnemy() const;
    void ResetGoldClgTime() { curGoldClgTime = 0; }
    void StartGoldClgTime();
    void StopGoldClgTime();
    int32_t GetGoldClgRemainTime() const;
    int32_t GetGoldClgUseTime() const { return curGoldClgTime; }
    void UpdateGoldRewardUI();
    void ShowGoldGetEffect(int32_t count);

    static void Describe(engine::TypeBuilder<DungeonManager>& b);

  private:
    // A challenge pop's buttons: the entry while tries are left and one is free, the ad
    // while tries are left and none is free, else the button that says none is left.
    struct EntryButtons {
        int32_t settled = 0, tries = 0;
        bool hasFree = false;
        int32_t stamina = 0;  // shown on the entry
        std::function<void()> enter;
        AdPlacement ad{"", false};
        std::function<void()> afterAd;  // the record is saved after it
    };
    static void BindEntryButtons(engine::GameObject* pop, EntryButtons e);
    std::string ModifierText(int32_t id, const std::vector<float>& values) const;
    engine::Routine GoldClgTimeIe();
    engine::Routine MidnightCountdownIe();
    // Today's map, or the map of (day + offset) mod count, as a 0-based index.
    int32_t RotationIndex(size_t count) const;
    void UpdateModeCell(engine::GameObject* cell, int32_t remain, int32_t unlockLevel);
    void UpdateDailyBoxes();
    void UpdateDailyBar(bool anima);
    void OnDailyBoxClick(size_t box);
    void OnDailyEnterClick();
    void OnGoldEnterClick();
    // A modifier icon's description bubble: the bubble at the tapped icon, its mask
    // closing it.
    static void OpenBuffBubble(engine::GameObject* infoPop, engine::GameObject* icon,
                               const std::string& text);
    static void BindBuffIcon(engine::GameObject* icon, engine::GameObject* infoPop,
                             std::function<std::string()> text);
    void ShowModifierIcon(engine::GameObject* icon, int32_t id) const;
    // Today's map among a pop-up's map pictures; a number beyond them shows none and warns.
    static void ShowMapPicture(engine::GameObject* pop, const std::vector<int32_t>& enterIndex,
                               int32_t map, const char* what);

    float shownDcJifen_ = 0;  // the points the bar's label shows, where a tween starts
};

}  // namespace game
