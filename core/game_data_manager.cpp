#include "core/game_data_manager.h"

#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "engine/base/log.h"

namespace game {

namespace {

// The loaders in their fixed order: the chapters before the monsters (which take the
// chapter wave lists) and the equipment before the traits (whose rates, parameters and
// owners come from the equipment catalogue).
constexpr bool (GameDataManager::*kLoaders[])() = {
    &GameDataManager::InitMoneyData,        &GameDataManager::InitTiliData,
    &GameDataManager::InitZhangjieData,     &GameDataManager::InitShopData,
    &GameDataManager::InitEquipData,        &GameDataManager::InitSpecificData,
    &GameDataManager::InitBattleData,       &GameDataManager::InitEnemyData,
    &GameDataManager::InitDungeonData,      &GameDataManager::InitRoleData,
    &GameDataManager::InitInviteRewardData, &GameDataManager::InitNewComerRewardData,
    &GameDataManager::InitNationMatchData,  &GameDataManager::InitHeadData,
};

}  // namespace

const std::shared_ptr<const GameDataConfig>& GameDataManager::GetConfig() {
    if (!Config) Config = GameDataConfig::Load();
    return Config;
}

bool GameDataManager::Init() {
    StartupTrace::Note(this, __func__);
    loaded_ = false;
    loadError_.clear();
    const GameDataConfig& config = *GetConfig();
    if (config.gameDataFuliPath.empty() && config.GameData_fuli.empty()) {
        loadError_ = "GameData_fuli.xlsx: no such file in the workbook folder";
        return Stop();
    }
    auto book = engine::Workbook::Open(config.GameData_fuli);
    if (!book) {
        loadError_ = "GameData_fuli.xlsx " + config.gameDataFuliPath + ": " + book.error();
        return Stop();
    }
    GameBook = std::make_shared<const engine::Workbook>(std::move(*book));
    engine::Log::Info("福利版本");
    for (auto loader : kLoaders)
        if (!(this->*loader)()) return Stop();
    loaded_ = true;
    return true;
}

const engine::Workbook& GameDataManager::Book() const {
    static const engine::Workbook kNoSheets;
    return GameBook ? *GameBook : kNoSheets;
}

// The start-up ends here: the managers after this loader never got their tables, so
// nothing may be saved over the player's record from this run.
bool GameDataManager::Kept(bool stored, std::string_view refusal) {
    if (!stored) loadError_ = refusal;
    return stored;
}

bool GameDataManager::Stop() {
    engine::Log::Error("配置表加载失败: " + loadError_);
    SaveLocalManager::Instance()->MarkStartupFailed();
    return false;
}

}  // namespace game
