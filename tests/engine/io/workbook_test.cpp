/*
 * Checks how engine::Workbook reads xlsx packages: the ranges and cells it reports, the
 * conversions to text, int and float, and the messages for what it refuses. Input comes from two
 * builders on the fixture, one using libxlsxwriter for ordinary books and one zipping hand-written
 * XML parts with minizip. Both write a file into the fixture's folder and return its bytes, which
 * go to Workbook::Open. The tests then look up a sheet and compare cells, or match the error text.
 */
#include "engine/io/workbook.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <cmath>
#include <iterator>
#include <map>

#include "io_test_support.h"

namespace {

using engine::CellKind;
using engine::Workbook;

// GoogleTest makes a new fixture for each test, and with it a new folder. Within one test a
// builder reuses its file name, so a second call replaces the first file; callers are unaffected
// because they hold bytes, not the path.
struct WorkbookTest : iotest::IoTest {
    iotest::TempFolder folder;

    // A workbook written by libxlsxwriter: numbers, shared strings (or inline ones
    // when written in constant-memory mode), gaps, texts holding numbers.
    std::string Written(bool constantMemory = false) {
        std::string path = (folder.path / "book.xlsx").string();
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes a row once a later one is begun, so the
        // cells below must stay in row order to reach the file.
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* gear = workbook_add_worksheet(book, "装备");
        worksheet_write_number(gear, 0, 0, 5, nullptr);
        worksheet_write_string(gear, 0, 2, "木剑", nullptr);
        worksheet_write_number(gear, 0, 3, 0.1, nullptr);
        // Row 1 holds nothing.
        worksheet_write_string(gear, 2, 1, "12", nullptr);
        worksheet_write_boolean(gear, 2, 2, 1, nullptr);
        worksheet_write_number(gear, 2, 3, 1e21, nullptr);
        worksheet_write_number(gear, 3, 0, -2.5, nullptr);
        worksheet_write_string(gear, 3, 1, " 7 ", nullptr);
        // libxlsxwriter does not evaluate formulas: the last argument is the result stored beside
        // the formula, and that 2 is what the tests expect back.
        worksheet_write_formula_num(gear, 3, 2, "=1+1", nullptr, 2);
        worksheet_write_string(gear, 3, 4, "1_2_3", nullptr);
        lxw_worksheet* param = workbook_add_worksheet(book, "param");
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 4; ++c) worksheet_write_number(param, r, c, r * 10 + c, nullptr);
        workbook_add_worksheet(book, "empty");
        // Closing writes the file, so it has to come before ReadFile. ASSERT would not compile
        // here, as it returns without a value from a function that must return a string.
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return iotest::ReadFile(path);
    }

    // A package written part by part, for shapes that libxlsxwriter never writes.
    std::string Zipped(const std::map<std::string, std::string>& parts) {
        std::string path = (folder.path / "hand.xlsx").string();
        zipFile zip = zipOpen64(path.c_str(), 0);
        for (auto& [name, content] : parts) {
            zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
        // Writes the zip's central directory; until then the file is not a complete archive.
        zipClose(zip, nullptr);
        return iotest::ReadFile(path);
    }

    // Returns a map so that a test can alter, add or erase parts before zipping. The sheet has no
    // dimension element, so its range must come from the rows. The sheet's target is relative to
    // the xl folder, while the shared strings' target starts at the package root.
    static std::map<std::string, std::string> HandParts(const std::string& sheetData,
                                                        const std::string& shared = "") {
        return {
            {"xl/workbook.xml",
             R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="hand" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels",
             R"(<Relationships><Relationship Id="rId1" Type="http://x/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://x/sharedStrings" Target="/xl/sharedStrings.xml"/></Relationships>)"},
            {"xl/sharedStrings.xml", "<sst>" + shared + "</sst>"},
            {"xl/worksheets/sheet1.xml",
             "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
        };
    }
};

TEST_F(WorkbookTest, ReadsSheetsByNameWithGapsKept) {
    for (bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        auto book = Workbook::Open(Written(inlineStrings));
        ASSERT_TRUE(book) << book.error();
        EXPECT_EQ(book->SheetNames(), (std::vector<std::string>{"装备", "param", "empty"}));
        const auto* gear = book->Sheet("装备");
        ASSERT_NE(gear, nullptr);
        EXPECT_EQ(gear->rowCount(), 4u);
        EXPECT_EQ(gear->columnCount(), 5u);

        // Gaps inside the range are expected as empty text and not as errors, whether a lone cell
        // is missing, as at (0, 1), or a whole row, as in row 1.
        struct Case {
            size_t row, column;
            const char* text;
        } cases[] = {
            {0, 0, "5"},    {0, 1, ""},      {0, 2, "木剑"},
            {0, 3, "0.1"},  {1, 0, ""},      {1, 4, ""},
            {2, 1, "12"},   {2, 2, "TRUE"},  {2, 3, "1000000000000000000000"},
            {3, 0, "-2.5"}, {3, 1, " 7 "},   {3, 2, "2"},
            {3, 3, ""},     {3, 4, "1_2_3"},
        };
        for (auto& c : cases) {
            auto text = gear->Text(c.row, c.column);
            ASSERT_TRUE(text) << text.error();
            EXPECT_EQ(*text, c.text) << engine::CellReference(c.row, c.column);
        }
        EXPECT_EQ(gear->Row(1).cellCount(), 5u);
        EXPECT_EQ(gear->Cell(0, 2).kind(), CellKind::Text);
        EXPECT_EQ(*book->Sheet("param")->Int(49, 3), 493);
        EXPECT_FALSE(book->Sheet("Param"));  // names match exactly
        // The texts stay where the workbook keeps them when it moves.
        Workbook moved = std::move(*book);
        for (auto& c : cases)
            EXPECT_EQ(*moved.Sheet("装备")->TextView(c.row, c.column), c.text)
                << engine::CellReference(c.row, c.column);
        EXPECT_EQ(moved.Sheet("装备")->TextView(4, 0).error(),
                  moved.Sheet("装备")->Text(4, 0).error());
    }
}

// String indices run on across the parts: the first holds strings 0 and 1, so index 2 is the first
// string of more.xml. The escape _x0041_ stands for the character with hex code 41, so c_x0041_
// reads as cA.
TEST_F(WorkbookTest, ASecondSharedStringsPartFollowsTheFirst) {
    auto parts = HandParts(R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>2</v></c></row>)",
                           "<si><t>a</t></si><si><t>b</t></si>");
    auto& rels = parts["xl/_rels/workbook.xml.rels"];
    // Inserting before the closing tag puts the new relationship after rId2, which makes more.xml
    // the second part.
    rels.insert(rels.find("</Relationships>"),
                R"(<Relationship Id="rId3" Type="http://x/sharedStrings" Target="more.xml"/>)");
    parts["xl/more.xml"] = "<sst><si><t>c_x0041_</t></si></sst>";
    auto book = Workbook::Open(Zipped(parts));
    ASSERT_TRUE(book) << book.error();
    EXPECT_EQ(*book->Sheet("hand")->Text(0, 0), "a");
    EXPECT_EQ(*book->Sheet("hand")->Text(0, 1), "cA");
}

TEST_F(WorkbookTest, ARelationTargetFoldsItsDotFolders) {
    auto parts = HandParts(R"(<row r="1"><c t="s"><v>0</v></c></row>)", "<si><t>a</t></si>");
    auto& rels = parts["xl/_rels/workbook.xml.rels"];
    const std::string target = "worksheets/sheet1.xml";
    // Starting in xl, the path goes up to the root, back into xl, into worksheets, past the empty
    // name between the slashes, up to xl again and on to xl/worksheets/sheet1.xml. If the empty
    // name counted as a folder, the second .. would cancel that alone and the path would end in
    // worksheets/worksheets.
    rels.replace(rels.find(target), target.size(), "../xl/./worksheets//../worksheets/sheet1.xml");
    auto book = Workbook::Open(Zipped(parts));
    ASSERT_TRUE(book) << book.error();
    EXPECT_EQ(*book->Sheet("hand")->Text(0, 0), "a");
}

TEST_F(WorkbookTest, ConvertsCellsToIntAndFloat) {
    auto book = Workbook::Open(Written());
    ASSERT_TRUE(book) << book.error();
    const auto* gear = book->Sheet("装备");
    EXPECT_EQ(*gear->Int(0, 0), 5);
    EXPECT_EQ(*gear->Int(2, 1), 12);  // a number stored as text
    EXPECT_EQ(*gear->Int(3, 1), 7);
    EXPECT_EQ(*gear->Int(2, 2), 1);
    EXPECT_EQ(*gear->Int(3, 2), 2);
    EXPECT_FLOAT_EQ(*gear->Float(0, 3), 0.1f);
    EXPECT_FLOAT_EQ(*gear->Float(3, 0), -2.5f);
    EXPECT_FLOAT_EQ(*gear->Float(2, 1), 12.f);

    // The error is a fragment that must occur in the message, not always the whole of it. Messages
    // count rows and columns from zero and add the spreadsheet reference, so row 0 column 2 is C1.
    struct Case {
        size_t row, column;
        bool asInt;
        const char* error;
    } cases[] = {
        {0, 2, true, "sheet \"装备\" row 0 column 2 (C1): \"木剑\" is not a 32-bit whole number"},
        {0, 3, true, "\"0.1\" is not a 32-bit whole number"},
        {2, 3, true, "is not a 32-bit whole number"},
        {0, 1, true, "sheet \"装备\" row 0 column 1 (B1): empty"},
        {1, 0, false, "(A2): empty, expected a 32-bit float"},
        {3, 4, false, "\"1_2_3\" is not a 32-bit float"},
        {4, 0, true, "row 4 column 0 (A5): outside the sheet (4 rows, 5 columns)"},
        {0, 5, false, "(F1): outside the sheet"},
    };
    for (auto& c : cases) {
        std::string error =
            c.asInt ? gear->Int(c.row, c.column).error() : gear->Float(c.row, c.column).error();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_FALSE(gear->Text(4, 0));
    EXPECT_FALSE(gear->Row(4).exists());
    auto missing = book->FindSheet("怪物");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "workbook: no sheet named \"怪物\"");
}

// Row 1 has two cells and row 3 has four, so the sheet is four columns wide; the absent row 2
// still counts, giving three rows. The cells of row 3 carry no reference and take columns 0 to 3
// in order.
TEST_F(WorkbookTest, WithoutADimensionTheWidestRowSetsTheRange) {
    auto book = Workbook::Open(Zipped(HandParts(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>3</v></c></row>)"
        R"(<row r="3"><c><v>1</v></c><c t="inlineStr"><is><r><t>ri</t></r><r><t>ch</t></r></is></c><c/><c t="s"><v>1</v></c></row>)",
        R"(<si><t>first_x000D_line</t></si><si><r><t>a</t></r><r><t xml:space="preserve"> b</t></r><rPh><t>ignored</t></rPh></si>)")));
    ASSERT_TRUE(book) << book.error();
    const auto* s = book->Sheet("hand");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rowCount(), 3u);
    EXPECT_EQ(s->columnCount(), 4u);
    EXPECT_EQ(*s->Text(0, 0), "first\rline");
    EXPECT_EQ(*s->Text(0, 3), "");  // inside the widest row's reach
    EXPECT_EQ(*s->Text(1, 2), "");
    EXPECT_EQ(*s->Text(2, 1), "rich");
    // The two runs are joined, the space marked as preserved is kept, and the phonetic text in rPh
    // is left out.
    EXPECT_EQ(*s->Text(2, 3), "a b");
    EXPECT_FALSE(s->Int(2, 2));
}

TEST_F(WorkbookTest, NamespacePrefixedPartsAreRead) {
    auto parts = HandParts("");
    // Replaces the whole part, since HandParts has no place for a dimension element or for
    // prefixed tags. The dimension A1:C9 sets nine rows and three columns although B2 is the one
    // cell stored.
    parts["xl/worksheets/sheet1.xml"] =
        R"(<x:worksheet xmlns:x="urn:x"><x:dimension ref="A1:C9"/><x:sheetData><x:row r="2"><x:c r="B2"><x:v>4.5</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
    auto book = Workbook::Open(Zipped(parts));
    ASSERT_TRUE(book) << book.error();
    const auto* s = book->Sheet("hand");
    EXPECT_EQ(s->rowCount(), 9u);
    EXPECT_EQ(s->columnCount(), 3u);
    EXPECT_FLOAT_EQ(*s->Float(1, 1), 4.5f);
    EXPECT_EQ(*s->Text(8, 2), "");
}

// Numeric references become characters: hex 41 is A, decimal 66 is B, and decimal 52 is the digit
// 4 that makes 42. The unknown name bogus stays as written, and nothing inside CDATA is decoded. A
// raw CR LF or lone CR becomes one line feed, but a CR written as a reference is kept. Attributes
// may use single quotes and have spaces around the equals sign.
TEST_F(WorkbookTest, ReferencesCharacterDataAndLineEndsAreDecoded) {
    auto book = Workbook::Open(Zipped(HandParts(
        "<!-- written by hand --><row r=\"1\"><c r='A1' "
        "t=\"inlineStr\"><is><t>a&amp;b&#x41;&#66;&lt;&bogus;</t></is></c>"
        "<c t=\"str\"><v><![CDATA[x<y&amp;]]></v></c><c t=\"s\"><v>0</v></c><c><v>&#52;2</v></c>"
        "<c t=\"inlineStr\"><is><t>one\r\ntwo\rthree</t></is></c><c r = \"F1\" t=\"s\"/></row>",
        "<si><t>&#x4E00;&#13;</t></si>")));
    ASSERT_TRUE(book) << book.error();
    const auto* s = book->Sheet("hand");
    // Cells without a reference take the next column, which fills 1 to 4 between A1 and F1. F1 is
    // a shared string cell without an index and reads as empty. Column 2 expects the UTF-8 bytes
    // of U+4E00.
    struct Case {
        size_t column;
        const char* text;
    } cases[] = {
        {0, "a&bAB<&bogus;"},   {1, "x<y&amp;"}, {2, "\xE4\xB8\x80\r"}, {3, "42"},
        {4, "one\ntwo\nthree"}, {5, ""},
    };
    for (auto& c : cases) EXPECT_EQ(*s->Text(0, c.column), c.text) << c.column;
}

// Plain cells, rows and strings are read by quicker paths than the rest; a tab
// after the tag name takes the general one. Both must give the same cells and errors.
TEST_F(WorkbookTest, PlainAndGeneralCellFormsReadAlike) {
    // Six strings, so 5 is the last index a cell can use. They cover plain text, a preserved
    // space, escapes, an empty element, a reference and a run.
    const std::string shared =
        R"(<si><t>a</t></si><si><t xml:space="preserve"> b_x000D_</t></si><si/>)"
        R"(<si><t>c&amp;d</t></si><si><r><t>e</t></r></si>)"
        R"(<si><t>0123456789abcde_x0041_, and a text of more than 32 bytes_x0042_</t></si>)";
    // No outcome is listed here. The loop below asks that both forms of a sheet agree, on the
    // cells if it opens and on the message if it does not, so a new case needs no expected value.
    const std::vector<std::string> sheets = {
        R"(<row r="1"><c r="A1"><v>0.1</v></c><c r="B1" t="s"><v>1</v></c><c r="C1"/>)"
        R"(<c s="1"><v>-0</v></c><c s="1" t="b"><v>1</v></c><c s="1" t="e"><v>#N/A</v></c>)"
        R"(<c s="1" t="str"><v>x_x0041_</v></c><c s="1" t="inlineStr"><v>7</v></c>)"
        R"(<c s="1"><v>1E+21</v></c><c s="1"><v>007</v></c><c s="1" t="s"><v>4</v></c></row>)"
        "\n<row r=\"3\">\n <c r=\"B3\" t=\"s\"><v>3</v></c>\n <c x:r=\"D3\" "
        "r=\"Z3\"><v>2.50</v></c>"
        R"(<c r="E3" t="n"><v>123456789012345678</v></c><c r="F3" t="s"><v>2</v></c>)"
        R"(<c r="G3"><v>-1234567.1234567</v></c><c r="H3"><v>-12345678.1234567</v></c>)"
        R"(<c r="I3"><v>-0</v></c><c r="J3"><v>-0.5</v></c><c r="K3"><v>00</v></c><c r="L3" t="s"><v>5</v></c></row>)"
        R"(<row r="4" spans="1:2"><c r="A4" s="2" t="s"><v>0</v></c></row><row><c r="B5"/></row>)",
        R"(<row r="1"><c r="A1"><v></v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)",
        R"(<row r="1"><c r="A2"><v>1</v></c></row>)",
        R"(<row r="1"><c r="B1"/><c r="A1"/></row>)",
        R"(<row r="1"><c r="A1" t="b"><v>2</v></c></row>)",
        R"(<row r="1"><c r="A1" t="q"><v>1</v></c></row>)",
        R"(<row r="1"><c r="XFD1"/><c s="1"/></row>)",
        R"(<row r="1"><c r="XFE1"/></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></x></row>)",
        R"(<row r="3"><c r="A3"><v>1</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="0"><c r="A1"><v>1</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A3"><v>1</v></c></row>)",
        R"(<x:row r="1"><c r="A1"><v>1</v></c></row><row r="2"></row>)",
    };
    // Replaces the occurrences of from in a copy of the text. The search resumes behind the
    // inserted text; otherwise a replacement that contained from would be found again without end.
    auto general = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };
    for (auto& sheet : sheets) {
        SCOPED_TRACE(sheet);
        auto quick = Workbook::Open(Zipped(HandParts(sheet, shared)));
        // To XML a tab is white space just like a space, so the content stays the same. A bare row
        // tag and the empty si element do not match the patterns and are left as they are.
        auto slow = Workbook::Open(
            Zipped(HandParts(general(general(sheet, "<c ", "<c\t"), "<row ", "<row\t"),
                             general(shared, "<si>", "<si\t>"))));
        ASSERT_EQ(quick.ok(), slow.ok());
        if (!quick) {
            EXPECT_EQ(quick.error(), slow.error());
            continue;
        }
        const auto* a = quick->Sheet("hand");
        const auto* b = slow->Sheet("hand");
        ASSERT_EQ(a->rowCount(), b->rowCount());
        ASSERT_EQ(a->columnCount(), b->columnCount());
        for (size_t r = 0; r < a->rowCount(); ++r)
            for (size_t c = 0; c < a->columnCount(); ++c) {
                EXPECT_EQ(a->Cell(r, c).kind(), b->Cell(r, c).kind());
                EXPECT_EQ(a->Text(r, c).value_or("?"), b->Text(r, c).value_or("?"));
                EXPECT_EQ(a->TextView(r, c).value_or("?"), b->Text(r, c).value_or("?"));
                // Int is compared by its error alone; the numbers themselves are covered by the
                // text and float checks.
                EXPECT_EQ(a->Int(r, c).error(), b->Int(r, c).error());
                EXPECT_EQ(a->Float(r, c).value_or(-1), b->Float(r, c).value_or(-1));
            }
    }
}

// A number keeps only its shortest text, from which its value is read back.
TEST_F(WorkbookTest, NumbersReadBackFromTheirShortestText) {
    // Text and value can differ. -0 shows as 0 while Float keeps the sign. -16777217 is -(2^24 +
    // 1), which a float cannot hold, so Float gives the neighbour -16777216 while the text keeps
    // all the digits.
    struct Case {
        const char* stored;
        const char* text;
        float value;
    } cases[] = {
        {"-0", "0", -0.f},     {"1E-7", "0.0000001", 1e-7f},
        {"2.50", "2.5", 2.5f}, {"-16777217", "-16777217", -16777216.f},
        {"0.1", "0.1", 0.1f},
    };
    std::string row = R"(<row r="1">)";
    for (auto& c : cases) row += std::string("<c><v>") + c.stored + "</v></c>";
    auto book = Workbook::Open(Zipped(HandParts(row + "</row>")));
    ASSERT_TRUE(book) << book.error();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto* s = book->Sheet("hand");
        EXPECT_EQ(*s->Text(0, i), cases[i].text) << cases[i].stored;
        auto value = s->Float(0, i);
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(*value, cases[i].value) << cases[i].stored;
        // -0 and 0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(*value), std::signbit(cases[i].value)) << cases[i].stored;
    }
}

TEST_F(WorkbookTest, DamagedFilesAreErrorsNotCrashes) {
    std::string good = Written();
    // Pairs of a label for the failure output and the bytes to open. A zip's end record takes 22
    // bytes when it has no comment, so cutting 30 bytes removes it and a piece of the directory
    // before it.
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"empty", ""},
        {"not a zip", "PK\3\4 but nothing else of a zip"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"tail cut", good.substr(0, good.size() - 30)},
        {"shared string index", Zipped(HandParts(R"(<row><c t="s"><v>5</v></c></row>)"))},
        {"row order", Zipped(HandParts(R"(<row r="3"><c><v>1</v></c></row><row r="2"/>)"))},
        {"cell in another row", Zipped(HandParts(R"(<row r="1"><c r="A2"><v>1</v></c></row>)"))},
        {"bad number", Zipped(HandParts(R"(<row><c><v>1,5</v></c></row>)"))},
        {"bad row number", Zipped(HandParts(R"(<row r="0"/>)"))},
        {"beyond the last column", Zipped(HandParts(R"(<row><c r="XFE1"><v>1</v></c></row>)"))},
        {"bad XML", Zipped(HandParts("<row><c><v>1</v></row>"))},
        {"unclosed attribute", Zipped(HandParts(R"(<row r="1><c><v>1</v></c></row>)"))},
        {"an end tag too many", Zipped(HandParts(R"(<row><c><v>1</v></c></row></sheetData>)"))},
        {"bad shared strings", Zipped(HandParts("", "<si><t>a</si>"))},
    };
    auto noSheet = HandParts("");
    noSheet.erase("xl/worksheets/sheet1.xml");
    damaged.push_back({"missing sheet part", Zipped(noSheet)});
    // Flipping bytes in a sheet's compressed data breaks its stream or checksum.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        // The first match is the name in the sheet's own entry, ahead of its data. The name is 24
        // bytes long, so the flip begins 16 bytes behind it and covers at + 40 to at + 55.
        size_t at = good.find(part);
        ASSERT_NE(at, std::string::npos);
        std::string flipped = good;
        for (size_t i = at + 40; i < at + 56; ++i) flipped[i] = static_cast<char>(~flipped[i]);
        damaged.push_back({std::string("flipped in ") + part, flipped});
    }
    // The directory's declared size of a sheet one byte short of what it inflates to.
    {
        const std::string name = "xl/worksheets/sheet1.xml";
        size_t at = good.rfind(name);  // the directory's copy of the name comes last
        ASSERT_NE(at, std::string::npos);
        std::string lying = good;
        // A directory entry has 46 fixed bytes before the name, and the uncompressed size is
        // stored at offset 24 of them in four bytes, lowest first.
        auto* size = reinterpret_cast<unsigned char*>(&lying[at - 46 + 24]);
        // A size of zero would wrap to the largest value instead of dropping by one.
        ASSERT_NE(size[0] | size[1] | size[2] | size[3], 0);
        // Subtracts one with borrow, going on to the next byte while the current one was 0: 512,
        // stored as 00 02 00 00, becomes FF 01 00 00, which is 511.
        for (int i = 0; i < 4 && size[i]-- == 0; ++i) {
        }
        damaged.push_back({"declared size lies", lying});
    }
    for (auto& [what, bytes] : damaged) {
        auto book = Workbook::Open(bytes);
        ASSERT_FALSE(book) << what;
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // checks the prefix.
        EXPECT_EQ(book.error().rfind("workbook: ", 0), 0u) << what << ": " << book.error();
    }
    auto missing = Workbook::OpenFile((folder.path / "absent.xlsx").string());
    EXPECT_NE(missing.error().find("cannot read"), std::string::npos);
}

}  // namespace
