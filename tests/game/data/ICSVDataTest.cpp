/*
 * Writes small CSV files into a temporary assets folder, loads them with InitData and reads cells
 * back by column name and row id. A lookup that finds nothing gives an empty text, or zero when a
 * number is asked for. Faults in the table's shape are logged during loading and end it, keeping
 * the rows accepted so far. Faults in a cell's value surface only when it is converted, as a
 * CSVValueError.
 */
#include "game/data/ICSVData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/data/DataFolderTest.h"

namespace {

// Exposes the split cells, so a test can see lines that never become rows.
class TestTable : public ICSVData<TestTable> {
public:
    const std::vector<std::vector<std::string>>& lines() const { return levelArray; }
};

class ICSVDataTest : public DataFolderTest {
protected:
    // InitData takes the bare name, so folder and extension are added here. The file is written in
    // binary, which keeps each "\r\n" exactly as the case spells it.
    void writeTable(const std::string& name, const std::string& text) {
        writeFile(assets() + "Data/CSV/" + name + ".csv", text);
    }
    TestTable table;
};

struct Layout {
    const char* what;
    std::string text;
    friend void PrintTo(const Layout& c, std::ostream* os) { *os << c.what; }
};

class ICSVDataLayout : public ICSVDataTest, public ::testing::WithParamInterface<Layout> {};

// Each layout must come down to one row x with a=1 and b=2. Column c and id y do not exist and
// give "". The row count leaves out the header as well as blank lines, the Chinese line and the
// row without an id.
TEST_P(ICSVDataLayout, GivesTheSameSingleRow) {
    writeTable("Table", GetParam().text);
    table.InitData("Table");
    EXPECT_EQ(table.GetProperty("a", "x"), "1");
    EXPECT_EQ(table.GetProperty("b", "x"), "2");
    EXPECT_EQ(table.GetProperty("c", "x"), "");
    EXPECT_EQ(table.GetProperty("a", "y"), "");
    EXPECT_EQ(table.GetIDList(), std::vector<std::string>{"x"});
    EXPECT_EQ(table.GetDataRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ICSVDataLayout,
                         ::testing::Values(Layout{"lf", "id,a,b\nx,1,2"}, Layout{"lf_final", "id,a,b\nx,1,2\n"},
                                           Layout{"crlf_final", "id,a,b\r\nx,1,2\r\n"}, Layout{"cr", "id,a,b\rx,1,2"},
                                           Layout{"chinese_second_line", "id,a,b\r\n编号,数值一,数值二\r\nx,1,2\r\n"},
                                           Layout{"blank_lines", "id,a,b\r\n\r\nx,1,2\r\n\r\n"},
                                           Layout{"extra_cells", "id,a,b\nx,1,2,ignored"},
                                           Layout{"empty_id", "id,a,b\n,9,9\nx,1,2"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Only the id is trimmed on loading. The value keeps its blank as text, and the integer conversion
// skips it, so " 5" gives 5.
TEST_F(ICSVDataTest, BlanksAroundTheIdAreTrimmedButValueBlanksKept) {
    writeTable("Table", "id,a\r\n  x\t, 5\r\n");
    table.InitData("Table");
    EXPECT_EQ(table.GetIDList(), std::vector<std::string>{"x"});
    EXPECT_EQ(table.GetProperty("a", "x"), " 5");
    EXPECT_EQ(table.GetPropertyToInt("a", "x"), 5);
}

TEST_F(ICSVDataTest, LookupsByNumericId) {
    writeTable("Table", "id,count,rate,on\n3,42,0.5,True\n");
    table.InitData("Table");
    EXPECT_EQ(table.GetProperty("count", 3), "42");
    EXPECT_EQ(table.GetPropertyToInt("count", 3), 42);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("rate", 3), 0.5f);
    EXPECT_TRUE(table.GetPropertyToBool("on", 3));
}

TEST_F(ICSVDataTest, SecondLoadReplacesTheContent) {
    writeTable("First", "id,a\nx,1\ny,2\n");
    writeTable("Second", "id,b\nz,3\n");
    table.InitData("First");
    table.InitData("Second");
    EXPECT_EQ(table.GetIDList(), std::vector<std::string>{"z"});
    EXPECT_EQ(table.GetDataRow(), 1);
    EXPECT_EQ(table.GetProperty("a", "x"), "");
    EXPECT_EQ(table.GetProperty("b", "z"), "3");
}

// A good table is loaded first to prove that the failed load also clears the old rows. Asking for
// a number then gives 0 and does not throw.
TEST_F(ICSVDataTest, MissingTableGivesAnEmptyContainerAndNoRows) {
    writeTable("First", "id,a\nx,1\n");
    table.InitData("First");
    engine::LogCapture log;
    table.InitData("Missing");
    EXPECT_TRUE(table.GetIDList().empty());
    EXPECT_EQ(table.GetDataRow(), 0);
    EXPECT_EQ(table.GetProperty("a", "x"), "");
    EXPECT_EQ(table.GetPropertyToInt("a", "x"), 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "CSV table Missing not found"));
}

TEST_F(ICSVDataTest, CreatesAnEmptyPlaceholderFileUnderTheRoot) {
    writeTable("Table", "id,a\nx,1\n");
    table.InitData("Table");
    const std::string placeholder = root() + "Assets/Resources/Data/CSV/Table.csv";
    // Fatal, because readFile also returns "" for a file that does not exist, and the next check
    // would then prove nothing.
    ASSERT_TRUE(exists(placeholder));
    EXPECT_EQ(readFile(placeholder), "");
}

TEST_F(ICSVDataTest, KeepsEveryLineInLevelArray) {
    writeTable("Table", "id,a\r\n编号,说明\r\nx,1\r\n");
    table.InitData("Table");
    ASSERT_EQ(table.lines().size(), 4u);
    // Lines are split at "\r" here, so the "\n" stays at the front of the next line's first cell;
    // trimming the id removes it for lookups. The last "\r\n" leaves a fourth line holding just
    // "\n".
    EXPECT_EQ(table.lines()[2], (std::vector<std::string>{"\nx", "1"}));
}

struct Malformed {
    const char* what;
    std::string text;
    std::vector<std::string> ids;  // the rows accepted before the fault
    std::string logged;
    friend void PrintTo(const Malformed& c, std::ostream* os) { *os << c.what; }
};

class ICSVDataMalformed : public ICSVDataTest, public ::testing::WithParamInterface<Malformed> {};

// Cells are keyed as column_id, so a repeated id and a repeated column both show up as a repeated
// key, such as a_x. In short_row, x is accepted, y has 2 cells for 3 columns and z is never
// reached. In repeated_column the faulty row is z itself, and not even its first value can be
// looked up.
TEST_P(ICSVDataMalformed, LogsTheTableAndStopsAtTheFault) {
    writeTable("Broken", GetParam().text);
    engine::LogCapture log;
    table.InitData("Broken");
    EXPECT_EQ(table.GetIDList(), GetParam().ids);
    EXPECT_EQ(table.GetDataRow(), static_cast<int>(GetParam().ids.size()));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, GetParam().logged)) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(table.GetProperty("a", "z"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ICSVDataMalformed,
    ::testing::Values(
        Malformed{"short_row",
                  "id,a,b\nx,1,2\ny,1\nz,3,4\n",
                  {"x"},
                  "CSV table Broken: row y has 2 cells, the header has 3; loading stops"},
        Malformed{
            "repeated_id", "id,a\nx,1\nx,2\nz,3\n", {"x"}, "CSV table Broken: key a_x appears twice; loading stops"},
        Malformed{"repeated_column", "id,a,a\nz,1,2\n", {}, "CSV table Broken: key a_z appears twice; loading stops"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ICSVDataTest, RepeatedIdKeepsTheFirstRowsValue) {
    writeTable("Broken", "id,a\nx,1\nx,2\n");
    engine::LogCapture log;
    table.InitData("Broken");
    EXPECT_EQ(table.GetProperty("a", "x"), "1");
}

// Blanks around the word are ignored, so " TRUE " counts as true. An empty cell gives false, while
// other words, and also 1, throw.
TEST_F(ICSVDataTest, BoolAcceptsTrueAndFalseInAnyCaseOnly) {
    writeTable("Table", "id,v\nt,true\nT2, TRUE \nf,False\ny,yes\nn,1\ne,\n");
    table.InitData("Table");
    EXPECT_TRUE(table.GetPropertyToBool("v", "t"));
    EXPECT_TRUE(table.GetPropertyToBool("v", "T2"));
    EXPECT_FALSE(table.GetPropertyToBool("v", "f"));
    EXPECT_FALSE(table.GetPropertyToBool("v", "e"));
    EXPECT_THROW(table.GetPropertyToBool("v", "y"), CSVValueError);
    EXPECT_THROW(table.GetPropertyToBool("v", "n"), CSVValueError);
}

// Conversion is strict: 1.5 is not cut to 1, and 3000000000 is refused because it exceeds
// 2147483647. A cell holding one blank throws, whereas an id that does not exist gives 0.
TEST_F(ICSVDataTest, NumbersThatDoNotParseThrowWithColumnAndId) {
    writeTable("Table", "id,v\nok,+12\nneg,-7\nword,abc\nhalf,1.5\nbig,3000000000\nblank, \nfloat,2.5e1\n");
    table.InitData("Table");
    EXPECT_EQ(table.GetPropertyToInt("v", "ok"), 12);
    EXPECT_EQ(table.GetPropertyToInt("v", "neg"), -7);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("v", "float"), 25.0f);
    EXPECT_FLOAT_EQ(table.GetPropertyToFloat("v", "missing"), 0.0f);
    for (const char* id : {"word", "half", "big", "blank"}) {
        EXPECT_THROW(table.GetPropertyToInt("v", id), CSVValueError) << id;
    }
    // EXPECT_THROW checks the type alone; catching the error by hand gives access to its message.
    try {
        table.GetPropertyToInt("v", "word");
        FAIL() << "no error for abc";
    } catch (const CSVValueError& error) {
        EXPECT_STREQ(error.what(), "\"abc\" is not a 32-bit integer (column v, id word)");
    }
    EXPECT_THROW(table.GetPropertyToFloat("v", "word"), CSVValueError);
}

// One ideograph anywhere is enough to refuse an id, as in "a一", but the full-width letter "ｘ" is
// no ideograph and passes. The chinese_second_line layout counts on such a line not becoming a
// row.
TEST_F(ICSVDataTest, IsIdRejectsCjkIdeographsOnly) {
    EXPECT_TRUE(table.IsId("  level_1 "));
    EXPECT_TRUE(table.IsId("ｘ"));
    EXPECT_FALSE(table.IsId(" 广告 "));
    EXPECT_FALSE(table.IsId("a一"));
}

}  // namespace
