/*
 * Keeps the campaign progress, a chapter and the best wave in it, within the limits of the chapter
 * tables and passes changes on. InitData must come before Init, which checks the saved progress
 * against those tables. The two Pass methods change the progress first and redraw the tab
 * afterwards; finishing a chapter also updates the systems that depend on it.
 */
#include "economy/zhangjie_manager.h"

#include <algorithm>
#include <limits>

#include "core/counter.h"
#include "core/saved_value.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "economy/newcomer_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

void ZhangjieManager::Init() {
    StartupTrace::Note(this, __func__);
    canvas = MainManager::Instance()->Canvas();
    zhangjieTab = CenterManager::Instance()->zhangjieTab;
    // The record's progress must name a chapter and a wave of the tables.
    constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
    if (const int32_t n = ChapterCount(); n > 0) {
        // The chapter is limited first because the wave's limit is looked up with it: a saved
        // chapter 12 of 10 becomes 10, and the wave is then held to chapter 10's count.
        ClampSaved(curZhangjieLevel, 1, n, "curZhangjieLevel");
        ClampSaved(curZhangjieWave, 0, GetMaxWave(curZhangjieLevel), "curZhangjieWave");
    }
    ClampSaved(curRaidCount, 0, kNoLimit, "curRaidCount");
    curSelectZhangjie = curZhangjieLevel;
    UpdateMainTab();
}

int32_t ZhangjieManager::GetMaxWave(int32_t zhangjieLv) const {
    // Chapters count from 1 and the list from 0: of 10 chapters, number 12 is read as 10, at index
    // 9.
    return TableAt(zhangjieWaveList, std::min(zhangjieLv, ChapterCount()) - 1, "zhangjieWaveList");
}

void ZhangjieManager::PassCurWave(int32_t wave) {
    curZhangjieWave = wave;
    UpdateMainTab();
}

void ZhangjieManager::PassCurZhangjie() {
    int32_t n = ChapterCount();
    if (n == 0) {
        engine::Log::Error("关卡表为空，无法通关章节");
        return;
    }
    if (curZhangjieLevel < n) {
        AddToCount(curZhangjieLevel, 1);
        // The best wave belongs to the chapter just unlocked, so it starts again from 0.
        curZhangjieWave = 0;
        EquipManager::Instance()->InitEquipUnlockState();
        NewcomerManager::Instance()->UpdateZhangJieLevel();
        RankManager::Instance()->SetFriendRankData();
    } else {
        curZhangjieLevel = n;  // never beyond the last chapter
        curZhangjieWave = GetMaxWave(n);
    }
    curSelectZhangjie = curZhangjieLevel;
    UpdateMainTab();
    DungeonManager::Instance()->UpdateTip();
    RoleManager::Instance()->UpdateEnter(false);
    NationMatchManager::Instance()->UpdateEnter();
    // The analytics properties carry the chapter.
    TAManager::Instance()->SetPubParam(true);
}

bool ZhangjieManager::CheckIsPassAllZhangjie() const {
    int32_t n = ChapterCount();
    // Unlocking the last chapter is not enough; its last wave must be finished too.
    return n > 0 && curZhangjieLevel >= n && curZhangjieWave >= GetMaxWave(n);
}

void ZhangjieManager::UpdateMainTab() {
    UpdateMap();
    UpdateReward();
    UpdateEnter();
    UpdateTip();
}

void ZhangjieManager::Describe(engine::TypeBuilder<ZhangjieManager>& b) {
    b.Field("zhangjieMapArr", &ZhangjieManager::zhangjieMapArr);
}

void ZhangjieManager::InitData(ZhangjieTable table) {
    // Assigns only the table part of the object, so saved progress and scene references stay.
    static_cast<ZhangjieTable&>(*this) = std::move(table);
}

}  // namespace game
