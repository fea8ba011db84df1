/*
 * Checks the file helpers on real files in a temporary data folder. Text and byte helpers take
 * names relative to RootPath, while CreateFile, DeleteAllFile, CopyFolder and CopyFile are given
 * full paths here. The tests prepare and inspect files with the fixture's own readFile and
 * writeFile, so a fault in one helper can't hide behind another. Several also capture the log,
 * because the level and the path in a message are part of the expected behaviour.
 */
#include "game/data/FileTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "tests/game/data/DataFolderTest.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using FileToolTest = DataFolderTest;

TEST_F(FileToolTest, RootIsTheDataFolderWithASlashOnDesktop) {
    engine::Device::setPlatform(engine::PlatformKind::LinuxDesktop);
    EXPECT_EQ(FileTool::RootPath(), root());
    // On desktop the folder is worked out without leaving a "DataPath" preference behind.
    EXPECT_FALSE(engine::Preferences::hasKey("DataPath"));
    EXPECT_EQ(FileTool::ServerExtensionDataPath(), root() + "ServerExtensionData/");
}

TEST_F(FileToolTest, PhoneRemembersTheDataFolderUnderDataPath) {
    engine::Device::setPlatform(engine::PlatformKind::Android);
    EXPECT_EQ(FileTool::RootPath(), root());
    // The preference holds the folder without the final slash that RootPath adds.
    EXPECT_EQ(engine::Preferences::getString("DataPath") + "/", root());
}

TEST_F(FileToolTest, WriteCreatesNestedFoldersAndEndsWithALineFeed) {
    auto path = FileTool::createORwriteFile("outer/inner/note.txt", "hi");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, root() + "outer/inner/note.txt");
    EXPECT_TRUE(FileTool::IsFolderExists("outer"));
    EXPECT_TRUE(FileTool::IsFolderExists("outer/inner"));
    // The line feed is added by the write, so a reader of the whole file gets one character more
    // than was passed in.
    EXPECT_EQ(readFile(*path), "hi\n");
}

TEST_F(FileToolTest, WriteReplacesTheWholeContent) {
    FileTool::createORwriteFile("note.txt", "a much longer first text");
    FileTool::createORwriteFile("note.txt", "short");
    EXPECT_EQ(readFile(root() + "note.txt"), "short\n");
}

TEST_F(FileToolTest, LeftoverTemporaryFileFromACrashDoesNotDisturbTheWrite) {
    writeFile(root() + "note.txt", "old\n");
    // The leftover carries the target's name plus ".tmp". Reading must ignore it, and the next
    // successful write must leave no such file.
    writeFile(root() + "note.txt.tmp", "half-written garbage");
    EXPECT_EQ(FileTool::ReadAllFile("note.txt"), "old\n");
    ASSERT_TRUE(FileTool::createORwriteFile("note.txt", "new"));
    EXPECT_EQ(readFile(root() + "note.txt"), "new\n");
    EXPECT_FALSE(exists(root() + "note.txt.tmp"));
}

TEST_F(FileToolTest, FailedWriteLogsPathAndReasonAndKeepsThePreviousFile) {
    writeFile(root() + "note.txt", "old\n");
    engine::LogCapture log;
    {
        // With the line feed "new" needs 4 bytes, so a limit of 2 makes the write fail partway.
        // The block ends the limit before the checks below run.
        FileSizeLimit diskFull(2);  // a full disk stops root too
        EXPECT_FALSE(FileTool::createORwriteFile("note.txt", "new"));
    }
    // The old text survives because a failed write must not touch the target; truncating it first
    // would lose the content here.
    EXPECT_EQ(readFile(root() + "note.txt"), "old\n");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.texts()[0].find(root() + "note.txt"), std::string::npos);
    // This is the system's text for the error EFBIG, so the log must carry the cause and not just
    // the path.
    EXPECT_NE(log.texts()[0].find("File too large"), std::string::npos);
}

TEST_F(FileToolTest, ReadDropsAByteOrderMark) {
    writeFile(root() + "bom.txt", "\xEF\xBB\xBF{}\n");
    // The three bytes of the mark go, but the final line feed stays.
    EXPECT_EQ(FileTool::ReadAllFile("bom.txt"), "{}\n");
}

TEST_F(FileToolTest, ReadOfAMissingFileLogsAnErrorAndGivesNoText) {
    engine::LogCapture log;
    EXPECT_FALSE(FileTool::IsFileExists("missing"));
    EXPECT_EQ(FileTool::ReadAllFile("missing"), std::nullopt);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.texts()[0].find(root() + "missing"), std::string::npos);
}

TEST_F(FileToolTest, ReadFileGivesTheFirstLineAndLogsFailuresAsInformation) {
    writeFile(root() + "lines.txt", "first\r\nsecond\n");
    // The carriage return is dropped along with the line feed.
    EXPECT_EQ(FileTool::ReadFile("lines.txt"), "first");
    engine::LogCapture log;
    EXPECT_EQ(FileTool::ReadFile("missing"), std::nullopt);
    ASSERT_EQ(log.entries().size(), 1u);
    // ReadAllFile logs the same failure as an error.
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Info);
}

TEST_F(FileToolTest, BytesRoundTripAndDelete) {
    // A zero byte, 0xFF and a final line feed would show up text handling: the bytes must come
    // back unchanged, with no line feed added as for text.
    const std::vector<std::uint8_t> bytes{0, 1, 0xFF, '\n'};
    ASSERT_TRUE(FileTool::createORwriteBytesFile("blob.bin", bytes));
    EXPECT_EQ(FileTool::ReadFileBytes("blob.bin"), bytes);
    EXPECT_TRUE(FileTool::DelectFile("blob.bin"));
    EXPECT_FALSE(FileTool::IsFileExists("blob.bin"));
}

TEST_F(FileToolTest, CreateFileTakesAFullPathAndReplacesTheFile) {
    writeFile(root() + "full.bin", "previous content");
    ASSERT_TRUE(FileTool::CreateFile(root() + "full.bin", {'o', 'k'}));
    // The shorter content replaces all of the old one, and no line feed follows.
    EXPECT_EQ(readFile(root() + "full.bin"), "ok");
}

TEST_F(FileToolTest, DeleteAllFileKeepsTheFolders) {
    writeFile(root() + "tree/a.txt", "a");
    writeFile(root() + "tree/sub/b.txt", "b");
    EXPECT_TRUE(FileTool::DeleteAllFile(root() + "tree"));
    // Files are removed at every depth of this tree, but the emptied subfolder remains.
    EXPECT_TRUE(std::filesystem::is_empty(root() + "tree/sub"));
    EXPECT_FALSE(exists(root() + "tree/a.txt"));
}

TEST_F(FileToolTest, CopyFolderOverwritesAndCopyFileHonoursOverWrite) {
    writeFile(root() + "from/a.txt", "new a");
    writeFile(root() + "from/sub/b.txt", "b");
    writeFile(root() + "to/a.txt", "old a");
    // The target is given with a final slash and the source without; its missing subfolder "sub"
    // is created on the way.
    EXPECT_TRUE(FileTool::CopyFolder(root() + "from", root() + "to/"));
    EXPECT_EQ(readFile(root() + "to/a.txt"), "new a");
    EXPECT_EQ(readFile(root() + "to/sub/b.txt"), "b");

    engine::LogCapture log;
    // With false as the last argument an existing target makes the copy fail and keeps its
    // content.
    EXPECT_FALSE(FileTool::CopyFile(root() + "from/sub/b.txt", root() + "to/a.txt", false));
    EXPECT_EQ(readFile(root() + "to/a.txt"), "new a");
    EXPECT_TRUE(FileTool::CopyFile(root() + "from/sub/b.txt", root() + "to/a.txt", true));
    EXPECT_EQ(readFile(root() + "to/a.txt"), "b");
}

TEST_F(FileToolTest, KeepAsideNeverOverwritesAnEarlierDamagedCopy) {
    writeFile(root() + "save", "first");
    auto first = FileTool::KeepAside("save");
    writeFile(root() + "save", "second");
    // The two calls follow each other at once, so a coarse time stamp alone would not keep the
    // names apart.
    auto second = FileTool::KeepAside("save");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->starts_with("save.damaged-"));
    // The returned name is relative to the root, like the argument.
    EXPECT_EQ(readFile(root() + *first), "first");
    EXPECT_EQ(readFile(root() + *second), "second");
    EXPECT_FALSE(exists(root() + "save"));
}

}  // namespace
