// The shipped workbooks, as built from their sources, read back through xlsx2csv: the
// same cells as the sources, empty and absent cells alike, numbers by value.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/run_program.h"
#include "tools/workbook/cell_text.h"
#include "tools/workbook/xlsx_build.h"

namespace fs = std::filesystem;

namespace {

const char* const kWorkbooks[] = {"GameData_fuli", "GameData", "ParamData"};

std::optional<double> ParseDouble(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Compares the grids cell by cell over the larger of the two; on a mismatch names the
// first few cells.
void ExpectSameCells(const std::string& where, const tools::CsvGrid& source,
                     const tools::CsvGrid& built) {
    const size_t rows = std::max(source.rows.size(), built.rows.size());
    const size_t cols = std::max(source.Width(), built.Width());
    int reported = 0;
    for (size_t r = 0; r < rows && reported < 5; ++r) {
        for (size_t c = 0; c < cols && reported < 5; ++c) {
            const std::string& want = source.Cell(r, c);
            const std::string& got = built.Cell(r, c);
            bool same = want == got;
            if (!same) {
                if (const auto number = tools::PlainNumber(want)) {
                    const auto read = ParseDouble(got);
                    same = read &&
                           std::fabs(*read - *number) <= 1e-9 * std::max(1.0, std::fabs(*number));
                }
            }
            if (!same) {
                ++reported;
                ADD_FAILURE() << where << " row " << r << " column " << c << ": source \"" << want
                              << "\", built \"" << got << "\"";
            }
        }
    }
}

TEST(ShippedWorkbook, EachBuiltSheetHoldsTheCellsOfItsSource) {
    for (const char* book : kWorkbooks) {
        const fs::path xlsx = fs::path(WORKBOOK_BUILT) / (std::string(book) + ".xlsx");
        ASSERT_TRUE(fs::exists(xlsx)) << xlsx;
        for (const auto& sheet : tools::ReadWorkbookFolder(fs::path(WORKBOOK_SOURCES) / book)) {
            const auto read =
                tools_test::RunProgram({XLSX2CSV_PROGRAM, "-n", sheet.name, xlsx.string()});
            ASSERT_EQ(read.exitCode, 0) << book << "/" << sheet.name;
            ExpectSameCells(std::string(book) + "/" + sheet.name, sheet.grid,
                            tools::ParseCsv(read.output));
        }
    }
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Nothing reads the second game workbook, but it ships as a copy of the loaded one; an
// edit made to one folder only would drift unnoticed.
TEST(ShippedWorkbook, TheSecondGameWorkbookIsACopyOfTheLoadedOne) {
    const fs::path loaded = fs::path(WORKBOOK_SOURCES) / "GameData_fuli";
    const fs::path copy = fs::path(WORKBOOK_SOURCES) / "GameData";
    size_t sheets = 0;
    for (const auto& entry : fs::directory_iterator(loaded)) {
        SCOPED_TRACE(entry.path().filename().string());
        ASSERT_TRUE(fs::exists(copy / entry.path().filename()));
        EXPECT_EQ(FileText(entry.path()), FileText(copy / entry.path().filename()));
        ++sheets;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(copy), fs::directory_iterator()), sheets);
}

// The access token of an alternate package is a secret: the shipped table leaves it
// empty and the token comes from elsewhere.
TEST(ShippedWorkbook, NoAlternatePackageShipsAnAccessToken) {
    const auto grid = tools::ReadCsvFile(fs::path(WORKBOOK_SOURCES) / "ParamData" / "param.csv");
    const auto count = tools::PlainNumber(grid.Cell(0, 1));
    ASSERT_TRUE(count);
    ASSERT_GE(*count, 1);
    for (size_t row = 2; row < 2 + static_cast<size_t>(*count); ++row) {
        EXPECT_FALSE(grid.Cell(row, 2).empty()) << "app id of row " << row;
        EXPECT_EQ(grid.Cell(row, 3), "") << "access token of row " << row;
    }
}

}  // namespace
