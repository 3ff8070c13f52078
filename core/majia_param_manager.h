#pragma once
// Per-package values of the alternate packages of the game, keyed by app id, from the
// sheet "param" of the alternate-package workbook (one record per row). The game uses
// two answers, both fixed: the starting role and that sharing is closed. The
// accessToken column is a secret: it is kept for its lookup and never logged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/game_data_config.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/io/workbook.h"

namespace game {

struct majiaParam {
    std::string appName, accessToken, adId, push_tiliId, push_dcId, push_versionId, zhuzuoId,
        baseRole;
    int32_t gameDataIndex = 0;
    int32_t shareType = 0;
};

class MajiaParamManager : public Singleton<MajiaParamManager> {
  public:
    // Set in the scene, or else the game workbook manager's.
    std::shared_ptr<const GameDataConfig> Config;
    std::shared_ptr<const engine::Workbook> GameBook;
    engine::OrderedMap<std::string, majiaParam> paramDic;

    // Reads the table when the component is created.
    void Awake() override;
    void Start() override;
    // Opens Config.ParamData and reads "param": count in (0, 1), records on rows 2 to
    // count + 1. False, with one error line and an empty table, when a cell fails or
    // an app id repeats.
    bool InitData();

    std::string GetAppName(const std::string& appid) const {
        return TextOf(appid, &majiaParam::appName);
    }
    std::string GetAccessToken(const std::string& appid) const {
        return TextOf(appid, &majiaParam::accessToken);
    }
    std::string GetAdId(const std::string& appid) const { return TextOf(appid, &majiaParam::adId); }
    std::string GetTiliId(const std::string& appid) const {
        return TextOf(appid, &majiaParam::push_tiliId);
    }
    std::string GetDcId(const std::string& appid) const {
        return TextOf(appid, &majiaParam::push_dcId);
    }
    std::string GetVersionId(const std::string& appid) const {
        return TextOf(appid, &majiaParam::push_versionId);
    }
    std::string GetZhuzuoId(const std::string& appid) const {
        return TextOf(appid, &majiaParam::zhuzuoId);
    }
    int32_t GetGameDataIndex(const std::string& appid) const;
    bool CheckAppidIsOnline(const std::string& appid) const { return paramDic.contains(appid); }
    // Fixed answers: the table's baseRole and shareType are not consulted.
    std::string GetBaseRoleName(const std::string& appid) const;
    bool CheckCloseShare(const std::string& appid) const;

  private:
    // The record's text field, or "" for an app id not in the table.
    std::string TextOf(const std::string& appid, std::string majiaParam::*field) const;
};

}  // namespace game
