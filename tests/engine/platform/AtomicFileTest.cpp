#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "LogLines.h"
#include "TempDataFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

size_t entryCount(const std::string& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()));
}

class AtomicFileModes : public testing::TestWithParam<mode_t> {};

TEST_P(AtomicFileModes, ReplacesTheContentWithTheAskedMode) {
    TempDataFolder folder;
    std::string path = folder.file("data.txt");
    TempDataFolder::write(path, "old content that is longer than the new one");
    ::chmod(path.c_str(), 0666);

    ASSERT_TRUE(engine::AtomicFile::write(path, "new", GetParam()));
    EXPECT_EQ(TempDataFolder::read(path), "new");
    EXPECT_EQ(modeOf(path), GetParam());
    EXPECT_EQ(entryCount(folder.path()), 1u) << "no temporary file may stay behind";
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileModes, testing::Values(mode_t(0600), mode_t(0644)));

TEST(AtomicFile, ARenameTargetThatCannotBeReplacedFailsCleanly) {
    TempDataFolder folder;
    std::string target = folder.file("taken");
    std::filesystem::create_directories(target + "/inside");
    engine::LogCapture log;

    EXPECT_FALSE(engine::AtomicFile::write(target, "content"));
    EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
    EXPECT_EQ(entryCount(folder.path()), 1u) << "the temporary file must be removed";
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.entries()[0].text.find(target), std::string::npos);
}

TEST(AtomicFile, AMissingFolderFailsWithALoggedReason) {
    TempDataFolder folder;
    engine::LogCapture log;
    EXPECT_FALSE(engine::AtomicFile::write(folder.file("missing/data.txt"), "content"));
    EXPECT_EQ(linesContaining(log, folder.file("missing/data.txt")), 1u);
}

}  // namespace

namespace {

// What the browser's data folder syncs on: only writes that completed.
TEST(AtomicFile, TheWrittenHookHearsEachCompletedWriteAndNoFailedOne) {
    TempDataFolder folder;
    std::vector<std::string> written;
    engine::AtomicFile::setWrittenHook([&](const std::string& path) { written.push_back(path); });
    engine::LogCapture log;

    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "one"));
    EXPECT_FALSE(engine::AtomicFile::write(folder.file("missing/b.txt"), "two"));
    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "three"));
    engine::AtomicFile::setWrittenHook({});
    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "after"));

    EXPECT_EQ(written, (std::vector<std::string>{folder.file("a.txt"), folder.file("a.txt")}));
}

}  // namespace
