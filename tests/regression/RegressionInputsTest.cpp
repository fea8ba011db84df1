// Inputs that once crashed, hung or leaked in a reader of outside input,
// kept under tests/regression/inputs/<reader>/ and fed again through the same
// code the fuzz targets use. Each file is one test case; a case passes when
// the reader handles the input without crashing and its checks hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "fuzz/targets/CsvTableFeeder.h"
#include "fuzz/targets/DataAssetFeeder.h"
#include "fuzz/targets/FontFeeder.h"
#include "fuzz/targets/HostSettingsFeeder.h"
#include "fuzz/targets/JsonStoreFeeder.h"
#include "fuzz/targets/SaveFileFeeder.h"
#include "fuzz/targets/SceneFeeder.h"
#include "fuzz/targets/SpriteFeeder.h"
#include "fuzz/targets/TemplateFeeder.h"

namespace {

using Feed = void (*)(std::span<const std::uint8_t>);

// Ties a folder name under the inputs root to the feeder its files go to; the name also starts
// each test's name.
struct Reader {
    const char* folder;
    Feed feed;
};

// A folder is read only if it has a row here, so a new reader needs both the folder and a row.
constexpr Reader kReaders[] = {
    {"save_file", fuzzing::feedSaveFile},
    {"json_store", fuzzing::feedJsonStore},
    {"csv_table", fuzzing::feedCsvTable},
    {"template", fuzzing::feedTemplate},
    {"scene", fuzzing::feedScene},
    {"host_settings", fuzzing::feedHostSettings},
    {"data_asset", fuzzing::feedDataAsset},
    {"sprite", fuzzing::feedSprite},
    {"font", fuzzing::feedFont},
};

struct KeptInput {
    std::string reader;
    std::filesystem::path file;
    Feed feed;
    // GoogleTest finds this by argument-dependent lookup and prints the reader and file name in
    // its reports.
    friend void PrintTo(const KeptInput& c, std::ostream* os) { *os << c.reader << " " << c.file.filename().string(); }
};

// Lists the files when the suite is instantiated, so adding a file adds a test without a code
// change.
std::vector<KeptInput> keptInputs() {
    const std::filesystem::path root = std::filesystem::path(CINCH_SOURCE_DIR) / "tests/regression/inputs";
    std::vector<KeptInput> inputs;
    for (const Reader& reader : kReaders) {
        std::error_code error;
        std::vector<std::filesystem::path> files;
        // With the error code, a folder that is absent yields an empty range instead of an
        // exception, and that reader simply has no cases.
        for (const auto& entry : std::filesystem::directory_iterator(root / reader.folder, error)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting keeps the order of the cases the same from run
        // to run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) inputs.push_back({reader.folder, file, reader.feed});
    }
    return inputs;
}

// GoogleTest takes only letters, digits and underscores here, so "a-1.bin" for scene becomes
// "scene_a_1_bin". Names must stay distinct after that: "a-1.bin" and "a_1.bin" in one folder
// would collide.
std::string testName(const KeptInput& input) {
    std::string name = input.reader + "_" + input.file.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class KeptInputTest : public ::testing::TestWithParam<KeptInput> {};

TEST_P(KeptInputTest, IsHandledWithoutACrash) {
    std::ifstream in(GetParam().file, std::ios::binary);
    // Stops before the feed, so a file that cannot be opened fails instead of passing as empty
    // input.
    ASSERT_TRUE(in) << GetParam().file;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::LogCapture log;
    GetParam().feed(bytes);
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeptInputTest, ::testing::ValuesIn(keptInputs()),
                         [](const auto& info) { return testName(info.param); });

}  // namespace
