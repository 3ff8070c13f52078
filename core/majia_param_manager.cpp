/*
 * Loads the per-package parameters from a workbook when the component awakes and answers lookups
 * by app id from memory. Rows are collected in a local table and published only once the whole
 * sheet has passed. A lookup for an unknown app id gives an empty text or 0 and reports no error.
 */
#include "core/majia_param_manager.h"

#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace game {

void MajiaParamManager::Awake() {
    if (!Config) Config = GameDataManager::Instance()->GetConfig();
    InitData();
}

void MajiaParamManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

// Clears paramDic before reading, so a failed reload leaves no old rows behind. GameBook is
// replaced as soon as the workbook opens, even if a row then fails.
bool MajiaParamManager::InitData() {
    paramDic.clear();
    std::string error;
    auto book = engine::Workbook::Open(Config ? Config->ParamData : std::string());
    if (book) {
        GameBook = std::make_shared<const engine::Workbook>(std::move(*book));
    } else {
        error = "ParamData.xlsx: " + book.error();
    }
    engine::OrderedMap<std::string, majiaParam> table;
    if (error.empty()) {
        // The book was opened if this point is reached, so GameBook is not null. A count of 2
        // reads rows 2 and 3.
        SheetReader s(*GameBook, "param", error);
        // Record i on row i + 2, its app id in column 2.
        for (size_t row = 2; s.More(row - 1, s.Count()); ++row) {
            majiaParam p;
            p.appName = s.Text(row, 1);
            p.accessToken = s.Text(row, 3);
            p.adId = s.Text(row, 4);
            p.push_tiliId = s.Text(row, 5);
            p.push_dcId = s.Text(row, 6);
            p.push_versionId = s.Text(row, 7);
            p.zhuzuoId = s.Text(row, 8);
            p.baseRole = s.Text(row, 9);
            p.gameDataIndex = s.Int(row, 10);
            p.shareType = s.Int(row, 11);
            const std::string appid = s.Text(row, 2);
            // Testing ok() first keeps a row with a failed cell out of the table and stops it from
            // being reported as a repeat.
            if (s.ok() && !table.insert(appid, std::move(p)))
                s.Fail(row, 2, "repeats an app id of an earlier row");
        }
    }
    if (!error.empty()) {
        // Only positions and the failing cell are named; the token column is never quoted.
        engine::Log::Error("渠道参数表加载失败: " + error);
        return false;
    }
    paramDic = std::move(table);
    return true;
}

// The member pointer picks the column, so the text getters share one lookup.
std::string MajiaParamManager::TextOf(const std::string& appid,
                                      std::string majiaParam::*field) const {
    auto it = paramDic.find(appid);
    return it == paramDic.end() ? std::string() : it->second.*field;
}

// A 0 can also be a stored value; CheckAppidIsOnline tells the two cases apart.
int32_t MajiaParamManager::GetGameDataIndex(const std::string& appid) const {
    auto it = paramDic.find(appid);
    return it == paramDic.end() ? 0 : it->second.gameDataIndex;
}

std::string MajiaParamManager::GetBaseRoleName(const std::string& /*appid*/) const {
    return "冰霜骑士";
}

bool MajiaParamManager::CheckCloseShare(const std::string& /*appid*/) const {
    return true;
}

}  // namespace game
