// The alternate-package table: lookups by app id, its fixed answers, and a sheet that
// fails without its secret column reaching the log.
#include "core/majia_param_manager.h"

#include <gtest/gtest.h>

#include "tests/core/game_data_fixture.h"

using namespace game;
using gamedatatest::Book;

namespace {

// Tests build a sheet with ParamBook and Package, hand it to Create, then read the manager's table
// and the log.
struct MajiaParams : gamedatatest::GameDataTest {
    // A "param" sheet: the count, a label row, then one package per row.
    static Book ParamBook(const std::vector<std::vector<std::string>>& packages) {
        Book book;
        // Cells count from 0, so package i sits on row i + 2 and its field c in column c + 1. The
        // tenth field of the second package is therefore row 3 column 10, which is K4 in
        // spreadsheet terms.
        book.Set("param", 0, 1, std::to_string(packages.size()));
        book.Set("param", 1, 0, "说明");
        for (size_t i = 0; i < packages.size(); ++i)
            for (size_t c = 0; c < packages[i].size(); ++c)
                book.Set("param", i + 2, c + 1, packages[i][c]);
        return book;
    }
    // The manager as its component is created, reading the game data manager's asset.
    static MajiaParamManager* Create(const Book& book) {
        // The asset has to be in place before Instance() is called, since creating the manager is
        // what reads it.
        auto config = std::make_shared<GameDataConfig>();
        config->ParamData = book.Bytes();
        GameDataManager::Instance()->Config = config;
        return MajiaParamManager::Instance();
    }
    // The last error line, or "".
    static std::string ErrorLine() {
        // Later errors overwrite earlier ones, so after two failed loads this gives the second.
        // LoggedError relies on "" meaning that there was none.
        std::string last;
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Error) last = line.text;
        return last;
    }
    static bool LoggedError() { return !ErrorLine().empty(); }
    static std::vector<std::string> Package(const std::string& appid, const std::string& token,
                                            const std::string& dataIndex = "2") {
        // Most values carry their own prefix plus the app id, so a lookup that reads the wrong
        // column or the wrong package returns visibly different text. The order here is the column
        // order of the sheet.
        return {"包" + appid,
                appid,
                token,
                "ad_" + appid,
                "tili_" + appid,
                "dc_" + appid,
                "ver_" + appid,
                "zz_" + appid,
                "行脚客",
                dataIndex,
                "0"};
    }
};

TEST_F(MajiaParams, AnswersByAppIdAndTheFixedAnswersForEveryId) {
    auto* params = Create(ParamBook({Package("a1", "tok1"), Package("b2", "", "5")}));
    ASSERT_EQ(params->paramDic.size(), 2u);
    EXPECT_EQ(params->GetAppName("a1"), "包a1");
    EXPECT_EQ(params->GetAccessToken("a1"), "tok1");
    EXPECT_EQ(params->GetAdId("a1"), "ad_a1");
    EXPECT_EQ(params->GetTiliId("b2"), "tili_b2");
    EXPECT_EQ(params->GetDcId("b2"), "dc_b2");
    EXPECT_EQ(params->GetVersionId("b2"), "ver_b2");
    EXPECT_EQ(params->GetZhuzuoId("b2"), "zz_b2");
    EXPECT_EQ(params->GetGameDataIndex("b2"), 5);
    EXPECT_TRUE(params->CheckAppidIsOnline("a1"));

    for (const std::string id : {"a1", "unknown"}) {
        // The table's role "行脚客" and share type 0 are not consulted.
        EXPECT_EQ(params->GetBaseRoleName(id), "冰霜骑士");
        EXPECT_TRUE(params->CheckCloseShare(id));
    }
    // An unknown id is not an error: texts come back empty and the index is 0.
    EXPECT_EQ(params->GetAppName("unknown"), "");
    EXPECT_EQ(params->GetAccessToken("unknown"), "");
    EXPECT_EQ(params->GetZhuzuoId("unknown"), "");
    EXPECT_EQ(params->GetGameDataIndex("unknown"), 0);
    EXPECT_FALSE(params->CheckAppidIsOnline("unknown"));
}

TEST_F(MajiaParams, ACountOfZeroReadsNoRow) {
    // The index cell holds text that would fail to parse if the row were read, so an empty table
    // without an error shows that the count decides, not the rows present.
    Book book = ParamBook({Package("a1", "tok", "not a number")});
    book.Set("param", 0, 1, "0");
    auto* params = Create(book);
    EXPECT_TRUE(params->paramDic.empty());
    EXPECT_FALSE(LoggedError());
}

TEST_F(MajiaParams, AFailedSheetNamesItsCellButNeverTheToken) {
    const std::string token = "tok-9f3e-never-logged";
    // Only the second package is bad, yet the valid first one is dropped too: a failed sheet
    // leaves no partial table.
    auto* params = Create(ParamBook({Package("a1", token), Package("b2", token, "x9")}));
    EXPECT_TRUE(params->paramDic.empty());
    std::string line = ErrorLine();
    EXPECT_NE(line.find("sheet \"param\" row 3 column 10 (K4)"), std::string::npos) << line;

    auto repeated = std::make_shared<GameDataConfig>();
    repeated->ParamData = ParamBook({Package("a1", token), Package("a1", token)}).Bytes();
    // The same manager loads again from another sheet, where the second row repeats "a1". InitData
    // reports the failure by returning false, and the error names the cell and the repeated id.
    params->Config = repeated;
    EXPECT_FALSE(params->InitData());
    EXPECT_TRUE(params->paramDic.empty());
    line = ErrorLine();
    EXPECT_NE(line.find("sheet \"param\" row 3 column 2 (C4) \"a1\": repeats an app id"),
              std::string::npos)
        << line;
    // Looks through lines of every level, not just errors. The token is in both rows of both
    // sheets, so quoting either row in full would be caught.
    for (const auto& logged : engine::Log::Lines())
        EXPECT_EQ(logged.text.find(token), std::string::npos) << logged.text;
}

TEST_F(MajiaParams, WithoutAnAssetItReadsTheShippedPackage) {
    // Create is not called, so no sheet is supplied here.
    auto* params = MajiaParamManager::Instance();
    EXPECT_TRUE(params->CheckAppidIsOnline("bagbattle_main"));
    EXPECT_EQ(params->GetAccessToken("bagbattle_main"), "");  // a secret is never shipped
}

}  // namespace
