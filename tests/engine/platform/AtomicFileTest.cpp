#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LogLines.h"
#include "TempDataFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "tests/support/FileMode.h"
#include "tests/support/FileSizeLimit.h"

namespace {

// Counts direct entries only, whatever their names, so a stray temporary shows up but the contents
// of a subfolder do not.
size_t entryCount(const std::string& folder) {
    return size_t(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()));
}

class AtomicFileModes : public testing::TestWithParam<mode_t> {};

// The old file is made 0666, which is neither of the asked modes, so a mode carried over from it
// would show. Its longer content would leave a tail if it were overwritten without being cut.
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

// A file cannot be renamed onto a directory, so the write gets as far as its last step and has to
// undo its work. The one entry left is the directory itself.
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

// The write does not create the folder it lacks, and the full path is logged on exactly one line.
TEST(AtomicFile, AMissingFolderFailsWithALoggedReason) {
    TempDataFolder folder;
    engine::LogCapture log;
    EXPECT_FALSE(engine::AtomicFile::write(folder.file("missing/data.txt"), "content"));
    EXPECT_EQ(linesContaining(log, folder.file("missing/data.txt")), 1u);
}

// A write only ever removes the fixed temporary name of older versions: the
// temporary of a write under way in another process must survive it. The
// leftovers of this version's killed writes go when the folder is taken:
// only those of the files named, beside them, never another program's file
// of a like name (`--data-dir ~` holds a user's documents).
TEST(AtomicFile, LeftoverTemporariesGoWhenTheFolderIsTakenAndNothingElseDoes) {
    TempDataFolder folder;
    for (const char* sub : {"secrets", "sub", "Documents/thesis"}) std::filesystem::create_directories(folder.file(sub));
    struct Entry {
        const char* name;
        bool goesWithAWrite;
        bool goesWhenTaken;
    };
    const Entry entries[] = {
        {"data.txt.tmp", true, false},  // the one fixed name older versions used
        {"data.txt.tmp-a1B2c3", false, true},
        {"secrets/secrets.json.tmp-Zz9y8X", false, true},
        {"other.txt.tmp-a1B2c3", false, false},  // not a file of ours
        {"sub/data.txt.tmp-a1B2c3", false, false},  // not beside ours
        {"Documents/thesis/chapter1.tex.tmp-202401", false, false},
        {"data.txt.tmpl", false, false},
        {"data.txt.tmp-ab", false, false},
        {"data.txt.tmp-a1B2c3d", false, false},
        {"data.txt.1", false, false},
    };
    for (const Entry& entry : entries) TempDataFolder::write(folder.file(entry.name), "left over");

    ASSERT_TRUE(engine::AtomicFile::write(folder.file("data.txt"), "new"));
    for (const Entry& entry : entries) {
        EXPECT_EQ(std::filesystem::exists(folder.file(entry.name)), !entry.goesWithAWrite) << entry.name;
    }
    engine::AtomicFile::removeLeftoverTemporaries(folder.path(), {"data.txt", "secrets/secrets.json"});
    for (const Entry& entry : entries) {
        EXPECT_EQ(std::filesystem::exists(folder.file(entry.name)), !entry.goesWithAWrite && !entry.goesWhenTaken)
            << entry.name;
    }
    EXPECT_EQ(TempDataFolder::read(folder.file("data.txt")), "new");
}

// A directory at that name cannot be unlinked like a file, and the write has to succeed all the
// same.
TEST(AtomicFile, WhatSitsAtTheOldTemporaryNameNoLongerStopsAWrite) {
    TempDataFolder folder;
    std::filesystem::create_directories(folder.file("data.txt.tmp"));
    EXPECT_TRUE(engine::AtomicFile::write(folder.file("data.txt"), "new"));
    EXPECT_EQ(TempDataFolder::read(folder.file("data.txt")), "new");
}

// Two processes writing one file at the same time: each write has its own
// temporary file, so every write lands whole and the file always holds one
// of the two contents. (With one shared temporary name one process renamed
// or truncated the other's half-written file.)
TEST(AtomicFile, TwoProcessesWritingOneFileNeverTearItNorFail) {
    TempDataFolder folder;
    const std::string path = folder.file("data.txt");
    // Different letters and lengths make a mixed, shortened or empty file unequal to both
    // contents.
    const std::string first(3000, 'a'), second(5000, 'b');
    constexpr int kWrites = 60;
    const auto writeAndCheck = [&](const std::string& content) {
        int failures = 0;
        for (int i = 0; i < kWrites; ++i) {
            if (!engine::AtomicFile::write(path, content)) ++failures;
            const std::string now = TempDataFolder::read(path);
            // Either content is right, even just after this process's own write, since the other
            // one may have replaced the file in between.
            if (now != first && now != second) ++failures;
        }
        return failures;
    };
    // Switched off before the fork, so that the child inherits the setting.
    engine::Log::setConsoleEnabled(false);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _Exit, which skips destructors and exit handlers, so it neither
    // cleans up objects it shares by copy with the parent nor goes on to run further tests. Its
    // exit status carries the result back.
    if (child == 0) std::_Exit(writeAndCheck(second) == 0 ? 0 : 1);
    // The parent writes before it waits, so that the two loops can overlap. The entries are
    // counted only once the child has ended, when no write is under way.
    const int failures = writeAndCheck(first);
    int status = 0;
    ::waitpid(child, &status, 0);
    engine::Log::setConsoleEnabled(true);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process saw a failed or torn write";
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

TEST(AtomicFileAppend, AddsRecordsInOrderAndKeepsTheNewestPastTheLimit) {
    TempDataFolder folder;
    const std::string path = folder.file("events.jsonl");
    std::string reason;
    for (const char* record : {"one 0123456789\n", "two 0123456789\n", "three 01234567\n"}) {
        ASSERT_TRUE(engine::AtomicFile::append(path, record, 40, reason)) << reason;
    }
    // The third record would have made 45 bytes: the first two moved aside.
    EXPECT_EQ(TempDataFolder::read(path), "three 01234567\n");
    EXPECT_EQ(TempDataFolder::read(path + engine::AtomicFile::OlderSuffix), "one 0123456789\ntwo 0123456789\n");

    // 15 + 5 = 20 bytes stay under the limit of 40, so this record joins the third one and nothing
    // is moved aside.
    ASSERT_TRUE(engine::AtomicFile::append(path, "four\n", 40, reason));
    EXPECT_EQ(TempDataFolder::read(path), "three 01234567\nfour\n");
}

// The limit passed to append is 1 MiB, far above these sizes, so moving older records aside plays
// no part and the failure comes from the file size limit alone.
TEST(AtomicFileAppend, ARecordThatDoesNotFitLeavesNoTornLine) {
    TempDataFolder folder;
    const std::string path = folder.file("events.jsonl");
    std::string reason;
    ASSERT_TRUE(engine::AtomicFile::append(path, "first line\n", 1 << 20, reason));
    {
        FileSizeLimit diskFull(16);  // room for 5 more bytes of the next record
        EXPECT_FALSE(engine::AtomicFile::append(path, "second line, longer\n", 1 << 20, reason));
    }
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(TempDataFolder::read(path), "first line\n");
    // The file grows to 11 + 6 = 17 bytes, one more than the limit of 16 allowed, so this also
    // relies on that limit having ended with its block.
    ASSERT_TRUE(engine::AtomicFile::append(path, "third\n", 1 << 20, reason));
    EXPECT_EQ(TempDataFolder::read(path), "first line\nthird\n");
}

// A directory stands where the file should be, and the system's own error text comes back through
// reason.
TEST(AtomicFileAppend, AFileThatCannotBeOpenedSaysWhy) {
    TempDataFolder folder;
    std::filesystem::create_directories(folder.file("events.jsonl"));
    std::string reason;
    EXPECT_FALSE(engine::AtomicFile::append(folder.file("events.jsonl"), "line\n", 1 << 20, reason));
    EXPECT_EQ(reason, "Is a directory");
}

}  // namespace

namespace {

// What the browser's data folder syncs on: only writes that completed.
TEST(AtomicFile, TheWrittenHookHearsEachCompletedWriteAndNoFailedOne) {
    TempDataFolder folder;
    std::vector<std::string> written;
    // The hook holds a reference to the local vector, so it must be cleared before the test
    // returns, or later writes would reach a dead object.
    engine::AtomicFile::setWrittenHook([&](const std::string& path) { written.push_back(path); });
    engine::LogCapture log;

    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "one"));
    EXPECT_FALSE(engine::AtomicFile::write(folder.file("missing/b.txt"), "two"));
    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "three"));
    engine::AtomicFile::setWrittenHook({});
    // Written with no hook set: the write still succeeds, and the list stays at two entries, both
    // naming the target rather than a temporary.
    EXPECT_TRUE(engine::AtomicFile::write(folder.file("a.txt"), "after"));

    EXPECT_EQ(written, (std::vector<std::string>{folder.file("a.txt"), folder.file("a.txt")}));
}

}  // namespace
