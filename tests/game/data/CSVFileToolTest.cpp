/*
 * Checks a CSV table class on a small file that SetUp writes into a temporary data folder, with a
 * byte order mark and CRLF line ends. The tests load it, change the table in memory and compare
 * its counts, cells and saved bytes. For GetValue row 0 is the header, data rows and columns start
 * at 1, and rowCount leaves the header out.
 */
#include "game/data/CSVFileTool.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/data/DataFolderTest.h"

namespace {

class CSVFileToolTest : public DataFolderTest {
protected:
    std::string path() const { return root() + "tables/items.csv"; }
    void SetUp() override {
        DataFolderTest::SetUp();
        writeFile(path(), "\xEF\xBB\xBFid,name\r\n1,foo\r\n2,bar\r\n");
    }
};

TEST_F(CSVFileToolTest, ReadsHeaderAndRows) {
    CSVFileTool csv(path());
    EXPECT_EQ(csv.colCount, 2);
    EXPECT_EQ(csv.rowCount, 2);
    EXPECT_EQ(csv.GetValue(0, 2), "name");
    EXPECT_EQ(csv.GetValue(1, 1), "1");
    EXPECT_EQ(csv.GetValue(1, 2), "foo");
    EXPECT_EQ(csv.GetValue(2, "name"), "bar");
    // GetRow counts from the header as row 1, while GetValue calls the same line row 0.
    EXPECT_EQ(csv.GetRow(1), (std::vector<std::string>{"id", "name"}));
}

TEST_F(CSVFileToolTest, OutOfRangeIsLoggedAndReadsEmpty) {
    CSVFileTool csv(path());
    engine::LogCapture log;
    EXPECT_EQ(csv.GetValue(3, 1), "");
    EXPECT_EQ(csv.GetValue(1, 0), "");
    EXPECT_EQ(csv.GetValue(1, "price"), "");
    csv.SetValue(1, 3, "x");
    // Three reads and one write miss: row 3 of 2, column 0, the unknown name "price", and column 3
    // of 2.
    EXPECT_EQ(log.count("out of range"), 4u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "out of range"));

    log.clear();
    csv.SetValue(1, "price", "x");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "out of range"));
}

TEST_F(CSVFileToolTest, SaveWritesAByteOrderMarkAndNoFinalLineEnd) {
    CSVFileTool csv(path());
    csv.SetValue(1, "name", "baz");
    csv.AddNewRow({"3", "qux"});
    EXPECT_EQ(csv.rowCount, 3);
    ASSERT_TRUE(csv.SaveCSV());
    // The CRLF ends of the fixture come back as plain line feeds, with none after the last row.
    EXPECT_EQ(readFile(path()), "\xEF\xBB\xBFid,name\n1,baz\n2,bar\n3,qux");
    EXPECT_EQ(CSVFileTool(path()).GetValue(3, "name"), "qux");
}

TEST_F(CSVFileToolTest, SaveCreatesTheFolderAndPadsShortRows) {
    CSVFileTool csv(path());
    csv.filePath = root() + "new/folder/out.csv";
    csv.AddNewRow({"4"});
    ASSERT_TRUE(csv.SaveCSV());
    EXPECT_EQ(readFile(csv.filePath), "\xEF\xBB\xBFid,name\n1,foo\n2,bar\n4,");
}

TEST_F(CSVFileToolTest, RowRemovalKeepsTheCountInStep) {
    CSVFileTool csv(path());
    // The row holding "foo" goes, so "bar" moves up to row 1.
    csv.RemoveRow(1);
    EXPECT_EQ(csv.rowCount, 1);
    EXPECT_EQ(csv.GetValue(1, "name"), "bar");
    csv.DelectAllDataRow();
    EXPECT_EQ(csv.rowCount, 0);
    EXPECT_EQ(csv.GetRow(1), (std::vector<std::string>{"id", "name"}));
    csv.ClearFile();
    EXPECT_TRUE(csv.dataArray.empty());
    EXPECT_EQ(csv.rowCount, 0);
}

TEST_F(CSVFileToolTest, MissingFileGivesAnEmptyTable) {
    engine::LogCapture log;
    CSVFileTool csv(root() + "none.csv");
    EXPECT_TRUE(csv.dataArray.empty());
    EXPECT_EQ(csv.rowCount, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Could not read CSV file " + root() + "none.csv"));
}

}  // namespace
