#pragma once
// Loads the configuration workbook once, at the main scene's start-up: fourteen sheet
// loaders in a fixed order, each reading its sheets completely into named tables (the
// *_tables.h beside each manager) and handing them to its manager's InitData. Records
// are columns and fields are rows (cell (0, 1) holds the record count); the cell
// parsers below split list cells.
//
// Nothing is validated beyond what the loaders need to read: a missing sheet, row or
// cell, a cell that does not convert, a list piece that is not a number, or a repeated
// name or key stops the start-up at that loader with one error line naming the sheet,
// the row, the column and the cell text. The managers after it get no tables, and the
// save manager writes and pushes nothing from then on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_data_config.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/result.h"
#include "engine/io/workbook.h"

namespace game {

class GameDataManager : public Singleton<GameDataManager> {
  public:
    template <class T>
    using Parsed = engine::Result<T>;
    using StrIntDic = engine::OrderedMap<std::string, int32_t>;

    // The data asset; when unset, Init reads it from the asset folder.
    std::shared_ptr<const GameDataConfig> Config;
    // The opened game workbook; no code reads it after the loaders.
    std::shared_ptr<const engine::Workbook> GameBook;

    // Opens Config.GameData_fuli, logs "福利版本" and runs the loaders in order. False
    // when the start-up has to stop: the error is logged and the save manager told.
    bool Init();
    bool loaded() const { return loaded_; }
    // Why the last Init stopped; empty when it did not.
    const std::string& loadError() const { return loadError_; }
    // Config, read from the asset folder on first use.
    const std::shared_ptr<const GameDataConfig>& GetConfig();

    // The loaders, in their fixed order. Each reads GameBook and calls its receiver
    // once; false (with loadError set) when a cell stops it before that call.
    bool InitMoneyData();
    bool InitTiliData();
    bool InitZhangjieData();
    bool InitShopData();
    bool InitEquipData();
    bool InitSpecificData();
    bool InitBattleData();
    bool InitEnemyData();
    bool InitDungeonData();
    bool InitRoleData();
    bool InitInviteRewardData();
    bool InitNewComerRewardData();
    bool InitNationMatchData();
    bool InitHeadData();

    // Cell parsers. Every piece between separators counts, an empty one too, so an
    // empty text is one empty piece: no number.
    static Parsed<std::vector<int32_t>> GetIntArr(std::string_view str,
                                                  std::string_view splitParam);
    static Parsed<std::vector<float>> GetFloatArr(std::string_view str,
                                                  std::string_view splitParam);
    static std::vector<std::string> GetStringArr(std::string_view str, std::string_view splitParam);
    // Each piece an integer; true exactly where it is 1.
    static Parsed<std::vector<bool>> GetBoolArr(std::string_view str, std::string_view splitParam);
    // Groups joined by "+", numbers in a group joined by "_".
    static Parsed<std::vector<std::vector<int32_t>>> GetIntListArr(std::string_view str);
    static Parsed<std::vector<std::vector<float>>> GetFloatListArr(std::string_view str);
    // Pairs "name_count" joined by "+", in order; pieces after the count are ignored. A
    // pair without its count or a repeated name is an error.
    static Parsed<StrIntDic> GetStrIntDic(std::string_view str);

  private:
    bool Stop();
    // A receiver's answer: false, with refusal as the load error, when it turned its
    // tables down.
    bool Kept(bool stored, std::string_view refusal);
    // GameBook, or a workbook without sheets before one is opened.
    const engine::Workbook& Book() const;

    std::string loadError_;
    bool loaded_ = false;
};

}  // namespace game
