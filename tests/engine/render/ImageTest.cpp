// Pictures read where the game expects a PNG, and written where a disk may
// be full.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Image;

// Every decoder stb has was built; these went through the PNM, JPEG and GIF
// ones (a heap over-read, an index past a table, gigabytes for 10 bytes).
TEST(ImageTest, AnythingButAPngIsRefusedByItsSignature) {
    TempFolder folder;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"pnm", std::string("P5\n3 1\n65535\n\x00\x01", 15)},
        {"jpeg", std::string("\xFF\xD8\xFF\xDB\x00\x43\x00", 7)},
        {"gif", std::string("GIF89a\x01\x00\x01\x00", 10)},
        {"bmp", "BM"},
        {"png cut in its signature", "\x89PNG\r\n"},
    };
    for (const auto& c : cases) {
        folder.write(c.name, c.bytes);
        const std::string file = (folder.path() / c.name).string();
        engine::LogCapture log;
        EXPECT_TRUE(Image::readFile(file).empty()) << c.name;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[render] cannot read image " + file + ": not a PNG file"))
            << c.name;
    }
}

// A zero-length IDAT chunk is allowed and holds nothing; stb copied from a
// null buffer for it.
TEST(ImageTest, APngWithAnEmptyDataChunkIsRead) {
    const std::filesystem::path file =
        std::filesystem::path(CINCH_SOURCE_DIR) / "tests/regression/inputs/sprite/empty-data-chunk.png";
    const Image image = Image::readFile(file.string());
    ASSERT_EQ(image.width(), 1);
    ASSERT_EQ(image.height(), 1);
    EXPECT_EQ(image.pixel(0, 0), glm::u8vec4(255, 0, 0, 255));
}

// stb reserved what a chunk claims before reading it: 2 GB for this file of
// 240 bytes (the fuzzer's find).
TEST(ImageTest, AChunkRunningPastTheEndOfTheFileIsRefusedBeforeDecoding) {
    const std::string file =
        (std::filesystem::path(CINCH_SOURCE_DIR) / "tests/regression/inputs/sprite/chunk-claims-a-gigabyte").string();
    engine::LogCapture log;
    EXPECT_TRUE(Image::readFile(file).empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "[render] cannot read image " + file + ": a chunk runs past the end of the file"));
}

// stb ignored the errors of its writes: a full disk left a cut file, reported written.
TEST(ImageTest, AWriteToAFullDiskFailsNamingTheFile) {
    ASSERT_TRUE(std::filesystem::is_character_file("/dev/full"));
    Image image(64, 64);
    std::string error;
    EXPECT_FALSE(image.writePng("/dev/full", error));
    EXPECT_EQ(error, "/dev/full: cannot be written (No space left on device)");
}

}  // namespace
