// The build tool run as the build runs it, read back through xlsx2csv.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/run_program.h"
#include "tools/workbook/csv_grid.h"

namespace fs = std::filesystem;
using tools_test::RunProgram;

namespace {

// Each test writes CSV sheets into src, runs the tool and reads the workbook back with a separate
// program. The fixture does not create the out folder, so the tool has to.
struct WorkbookBuild : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("workbook_build_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Sheet(const std::string& name, const std::string& text) {
        std::ofstream(dir / "src" / (name + ".csv"), std::ios::binary) << text;
    }
    int Build() {
        return RunProgram({WORKBOOK_BUILD_PROGRAM, (dir / "src").string(), Out().string()})
            .exitCode;
    }
    fs::path Out() const { return dir / "out" / "book.xlsx"; }
    // A failed read is reported here, so it is not mistaken for a sheet with wrong cells.
    std::string ReadBack(const std::string& sheet) {
        const auto result = RunProgram({XLSX2CSV_PROGRAM, "-n", sheet, Out().string()});
        EXPECT_EQ(result.exitCode, 0) << sheet;
        return result.output;
    }
};

TEST_F(WorkbookBuild, KeepsTrailingEmptyCellsAndWritesOnlyPlainDecimalsAsNumbers) {
    // A number cell reads back in its shortest form ("0.50" as 0.5); a text cell reads
    // back exactly, so "01" and "1e3" show that they stayed text.
    Sheet("数", "5,0.50,01,1e3,-2,\n,,,,,\n名称,\"a,b\",1_2,,,x\n,,,,,\n");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(ReadBack("数"), "5,0.5,01,1e3,-2,\n,,,,,\n名称,\"a,b\",1_2,,,x\n,,,,,\n");
}

TEST_F(WorkbookBuild, ShortRowsArePaddedToTheGridWidth) {
    // The first row sets the width to 3, so the lone d gains two empty cells and reads back as
    // "d,,".
    Sheet("s", "a,b,c\nd\n");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(ReadBack("s"), "a,b,c\nd,,\n");
}

TEST_F(WorkbookBuild, EverySheetOfTheFolderIsBuilt) {
    Sheet("一", "1\n");
    Sheet("二", "2\n");
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(ReadBack("一"), "1\n");
    EXPECT_EQ(ReadBack("二"), "2\n");
}

TEST_F(WorkbookBuild, BadSourcesFailWithoutLeavingAFile) {
    struct Case {
        const char* name;
        std::string sheet;
        std::string text;
    };
    // Excel sheet names may not contain square brackets or exceed 31 characters; the last name has
    // 40.
    const Case cases[] = {
        {"unterminated quote", "s", "a,\"b\n"},
        {"invalid sheet name", "a[1]", "a\n"},
        {"sheet name too long", std::string(40, 'x'), "a\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing src, the bad sheet of an earlier case would make the later ones fail
        // for the wrong reason.
        fs::remove_all(dir / "src");
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "src");
        Sheet(c.sheet, c.text);
        // Expects exactly 1, the tool's own failure code; RunProgram gives 127 when the program
        // cannot be started and -1 when it is killed by a signal.
        EXPECT_EQ(Build(), 1);
        EXPECT_FALSE(fs::exists(Out()));
        EXPECT_FALSE(fs::exists(Out().string() + ".partial"));
    }
}

// SetUp has created src but no sheet, so the folder exists and is merely empty.
TEST_F(WorkbookBuild, AFolderWithoutSheetsFails) {
    EXPECT_EQ(Build(), 1);
    EXPECT_FALSE(fs::exists(Out()));
}

}  // namespace
