/*
 * Checks how comma-separated text becomes a grid and which cell texts count as numbers. Valid
 * texts go through ParseCsv and are compared row by row, while malformed ones must throw a
 * CsvError that names the line. Reads past the edges of a parsed grid and the number rule for
 * single cells have tests of their own, and the tests share no state.
 */
#include "tools/workbook/csv_grid.h"

#include <gtest/gtest.h>

#include "tools/workbook/cell_text.h"

using tools::CsvError;
using tools::CsvGrid;
using tools::ParseCsv;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct ParseCase {
    const char* name;
    std::string text;
    // Rows keep their own lengths. A final line break adds no row, but a blank line between two
    // others is a row of one empty field.
    Rows rows;
};

TEST(CsvGrid, ParsesFieldsQuotesAndLineEnds) {
    const ParseCase cases[] = {
        {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line break", "a,b\nc", {{"a", "b"}, {"c"}}},
        {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark", "\xEF\xBB\xBF名称,匕首\n", {{"名称", "匕首"}}},
        {"empty fields kept", ",a,,\n,\n", {{"", "a", "", ""}, {"", ""}}},
        {"empty line is one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"quoted comma and quote", "\"a,b\",\"x\"\"y\"\n", {{"a,b", "x\"y"}}},
        {"quoted line break", "\"one\ntwo\",z\n", {{"one\ntwo", "z"}}},
        {"quoted empty", "\"\",a\n", {{"", "a"}}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseCsv(c.text).rows, c.rows);
    }
}

TEST(CsvGrid, RejectsTextThatIsNotCsvNamingTheLine) {
    // An unclosed quote is reported at the line where it opens, and a carriage return without a
    // line feed is an error.
    const std::pair<std::string, std::string> cases[] = {
        {"a,b\n\"open,c\n", "line 2"},
        {"\"a\"b,c\n", "line 1"},
        {"a,b\nc\"d\n", "line 2"},
        {"a\rb\n", "line 1"},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        try {
            ParseCsv(text);
            // Reached only when ParseCsv returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const CsvError& e) {
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
    }
}

TEST(CsvGrid, CellsBeyondARowOrTheGridAreEmpty) {
    const CsvGrid grid = ParseCsv("a,b,c\nd\n");
    // The width is that of the longest row, so column 2 of the second row lies inside the grid but
    // beyond its row.
    EXPECT_EQ(grid.Width(), 3u);
    EXPECT_EQ(grid.Cell(1, 0), "d");
    EXPECT_EQ(grid.Cell(1, 2), "");
    EXPECT_EQ(grid.Cell(5, 0), "");
}

TEST(CellText, OnlyPlainDecimalsAreNumbers) {
    // An empty optional marks text that stays text, such as a leading zero, a plus sign or an
    // exponent.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"5", 5.0}, {"0", 0.0},  {"-1", -1.0}, {"0.5", 0.5},  {"12.25", 12.25}, {"01", {}},
        {"+1", {}}, {"1e3", {}}, {"1.", {}},   {".5", {}},    {" 1", {}},       {"1_2_3", {}},
        {"-", {}},  {"", {}},    {"匕首", {}}, {"1+0+2", {}},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(tools::PlainNumber(text), value);
    }
}

}  // namespace
