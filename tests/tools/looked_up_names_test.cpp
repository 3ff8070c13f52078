// Every name the game's code looks up stands where the code looks for it in the shipped
// game workbook (the list and the places are in data/looked_up_names.txt).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/tools/looked_up_names.h"
#include "tools/workbook/csv_grid.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline yields no last part after a trailing separator, so "a+" needs the empty one added to
    // give two parts. Empty text gives none.
    if (!text.empty() && text.back() == sep) parts.push_back("");
    return parts;
}

struct LookedUpNames : ::testing::Test {
    std::map<std::string, tools::CsvGrid> sheets;
    // Reads a sheet on first use and keeps it for the rest of the test. The returned reference
    // stays valid while further sheets load, because a std::map doesn't move its elements.
    const tools::CsvGrid& Sheet(const std::string& name) {
        auto it = sheets.find(name);
        if (it == sheets.end())
            it = sheets
                     .emplace(name, tools::ReadCsvFile(fs::path(WORKBOOK_SOURCES) /
                                                       "GameData_fuli" / (name + ".csv")))
                     .first;
        return it->second;
    }
    // Collects the names of one row. Column 0 stands for the whole row from column 1 on; another
    // value limits it to that column, so 4 gives the range 4 to 5, end excluded.
    std::set<std::string> RowNames(const std::string& sheet, size_t row, bool split,
                                   size_t column = 0) {
        const auto& grid = Sheet(sheet);
        std::set<std::string> names;
        const size_t first = column == 0 ? 1 : column;
        const size_t last = column == 0 ? grid.Width() : column + 1;
        for (size_t c = first; c < last; ++c) {
            const std::string& cell = grid.Cell(row, c);
            if (split) {
                for (auto& part : Split(cell, '+')) names.insert(part);
            } else if (!cell.empty()) {
                names.insert(cell);
            }
        }
        return names;
    }
};

TEST_F(LookedUpNames, StandWhereTheCodeLooksForThem) {
    const auto groups = tools_test::ReadLookedUpGroups(
        (fs::path(TOOLS_TEST_DATA) / "looked_up_names.txt").string());
    // Without this an empty list would pass with nothing checked; the same goes for a group
    // without entries below.
    ASSERT_FALSE(groups.empty());
    for (const auto& g : groups) {
        SCOPED_TRACE("group at line " + std::to_string(g.line) + " (" + g.sheet + ")");
        EXPECT_FALSE(g.entries.empty());
        if (g.mode == "owner") {
            const auto& pieces = Sheet(g.sheet);
            std::map<std::string, size_t> pieceColumn;
            // Row 1 holds the piece names; the map leads from a name to its column.
            for (size_t c = 1; c < pieces.Width(); ++c) pieceColumn[pieces.Cell(1, c)] = c;
            for (const auto& [line, text] : g.entries) {
                std::istringstream words(text);
                std::string trait, piece;
                words >> trait >> piece;
                const auto column = pieceColumn.find(piece);
                if (column == pieceColumn.end()) {
                    ADD_FAILURE() << "line " << line << ": no piece " << piece;
                    // Goes on with the next entry, so one run reports the other misplaced names
                    // too.
                    continue;
                }
                std::set<std::string> carried;
                // A trait may stand in any of these three rows of the piece's column, so their
                // parts are pooled before the lookup.
                for (size_t row : {31u, 33u, 42u})
                    carried.merge(RowNames(g.sheet, row, true, column->second));
                EXPECT_TRUE(carried.count(trait))
                    << "line " << line << ": " << piece << " does not carry " << trait;
            }
        } else if (g.mode == "at") {
            const auto& grid = Sheet(g.sheet);
            for (const auto& [line, text] : g.entries) {
                std::istringstream words(text);
                size_t index = 0;
                std::string name;
                words >> index >> name;
                // Records count from 0 but start in column 1: record 0 is column 1, record 4
                // column 5.
                EXPECT_EQ(grid.Cell(g.row, index + 1), name)
                    << "line " << line << ": record " << index;
            }
        } else {
            // With "+" a cell is split into its parts; with no mode the whole cell must equal the
            // name.
            const auto names = RowNames(g.sheet, g.row, g.mode == "+");
            for (const auto& [line, name] : g.entries)
                EXPECT_TRUE(names.count(name))
                    << "line " << line << ": " << name << " not in row " << g.row;
        }
    }
}

}  // namespace
