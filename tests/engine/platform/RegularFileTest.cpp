// What sits at a name the game keeps is opened only when it is a regular
// file, and the refusal never waits: a FIFO with nobody at its other end
// would otherwise block the open for ever.
#include "engine/platform/RegularFile.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDataFolder.h"
#include "engine/platform/AtomicFile.h"

namespace {

using engine::RegularFile;

struct Entry {
    const char* what;
    // Puts it at `path`; returns a descriptor the test keeps open, or -1.
    std::function<int(const std::string& path)> make;
    bool regular;
    bool missing;
    const char* appendRefusal;  // why an append fails, or nothing when it works
    friend void PrintTo(const Entry& e, std::ostream* out) { *out << e.what; }
};

class RegularFileTest : public testing::TestWithParam<Entry> {};

TEST_P(RegularFileTest, ReadsAndAppendsOnlyARegularFile) {
    TempDataFolder folder;
    const std::string path = folder.file("cinch.log");
    const int held = GetParam().make(path);

    std::string reason;
    bool missing = false;
    const auto text = RegularFile::read(path, reason, missing);
    EXPECT_EQ(text.has_value(), GetParam().regular) << reason;
    EXPECT_EQ(missing, GetParam().missing);
    if (!GetParam().regular && !GetParam().missing) {
        EXPECT_EQ(reason, "not a regular file");
    }

    std::string appendReason;
    const bool appended = engine::AtomicFile::append(path, "[info] a line\n", 1 << 20, appendReason);
    EXPECT_EQ(appended, GetParam().appendRefusal == nullptr) << appendReason;
    EXPECT_EQ(appended ? "" : appendReason, GetParam().appendRefusal ? GetParam().appendRefusal : "");
    if (held >= 0) ::close(held);
}

int fifo(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    return -1;
}

INSTANTIATE_TEST_SUITE_P(Entries, RegularFileTest,
                         testing::Values(Entry{"regular",
                                               [](const std::string& p) {
                                                   TempDataFolder::write(p, "a line\n");
                                                   return -1;
                                               },
                                               true, false, nullptr},
                                         Entry{"missing", [](const std::string&) { return -1; }, false, true, nullptr},
                                         Entry{"fifo_alone", fifo, false, false, "not a regular file"},
                                         // Both ends held here: its open never blocks, so the old
                                         // open-and-append wrote the line into it and said it was kept.
                                         Entry{"fifo_held",
                                               [](const std::string& p) {
                                                   fifo(p);
                                                   return ::open(p.c_str(), O_RDWR | O_CLOEXEC);
                                               },
                                               false, false, "not a regular file"},
                                         Entry{"folder",
                                               [](const std::string& p) {
                                                   std::filesystem::create_directory(p);
                                                   return -1;
                                               },
                                               false, false, "Is a directory"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
