#pragma once
// Workbooks for the configuration loader's tests: sheets given as cell grids (the
// shipped sources, or small ones made in the test), written to .xlsx bytes by the
// workbook build tool's writer and handed to the loader as its data asset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_data_config.h"
#include "core/game_data_manager.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "tools/workbook/xlsx_build.h"

namespace gamedatatest {

// Sheets by name; cells grow the grid as they are set.
struct Book {
    std::map<std::string, tools::CsvGrid> sheets;

    void Set(const std::string& sheet, size_t row, size_t column, std::string text) {
        auto& rows = sheets[sheet].rows;
        if (rows.size() <= row) rows.resize(row + 1);
        if (rows[row].size() <= column) rows[row].resize(column + 1);
        rows[row][column] = std::move(text);
    }
    const std::string& Get(const std::string& sheet, size_t row, size_t column) const {
        return sheets.at(sheet).Cell(row, column);
    }

    // The .xlsx bytes of the sheets.
    std::string Bytes() const {
        static int serial = 0;
        const auto path =
            std::filesystem::temp_directory_path() / ("game_data_test_" + std::to_string(getpid()) +
                                                      "_" + std::to_string(++serial) + ".xlsx");
        std::vector<tools::SheetSource> sources;
        for (const auto& [name, grid] : sheets) sources.push_back({name, grid});
        tools::WriteWorkbook(sources, path);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::filesystem::remove(path);
        return bytes.str();
    }

    // The sources of a shipped workbook ("GameData_fuli", "ParamData").
    static Book Shipped(const std::string& workbook) {
        Book book;
        for (auto& sheet :
             tools::ReadWorkbookFolder(std::filesystem::path(WORKBOOK_SOURCES) / workbook))
            book.sheets[sheet.name] = std::move(sheet.grid);
        return book;
    }
};

struct GameDataTest : ::testing::Test {
    void SetUp() override {
        Clean();
        engine::SceneManager::CreateScene("MainScene");
    }
    void TearDown() override { Clean(); }
    static void Clean() {
        engine::Engine::Shutdown();
        engine::Settings::Reset();
        engine::Log::Clear();
    }

    // Makes the game workbook the loader opens.
    static void UseGameWorkbook(const Book& book) {
        auto config = std::make_shared<game::GameDataConfig>();
        config->GameData_fuli = book.Bytes();
        config->gameDataFuliPath = "(test)";
        game::GameDataManager::Instance()->Config = config;
    }
    // The loader's one error line, or "" when it logged none.
    static std::string LoadErrorLine() {
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Error &&
                line.text.find("配置表加载失败") != std::string::npos)
                return line.text;
        return {};
    }
};

}  // namespace gamedatatest
