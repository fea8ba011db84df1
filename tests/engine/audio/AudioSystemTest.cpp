/*
 * Exercises the audio system against SDL's dummy driver, from playing single items up to loading
 * whole catalogs. One fixture registers four items by hand, backed by a long silent file, and
 * tests counts, volumes, pausing and stopping through the system's own queries. The other fixture
 * loads catalog files, either the shipped one or files written into a temporary folder. Expected
 * failures are checked through captured log messages as well as return values.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/SilentWav.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// The silent file is written once and shared by the suite, while a fresh AudioSystem is built for
// each test, so counts and volumes do not carry over.
class AudioSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        temp = std::make_unique<TempFolder>();
        folder = temp->path();
        writeSilentWav(folder / "Long.wav");
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override {
        // Has to be set before the AudioSystem is built, since SDL reads it when it picks a
        // driver; the tests then need no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<AudioSystem>();
        ASSERT_TRUE(audio->deviceOpen());
        // Both categories start at 1, so a volume other than 1 in a test comes from that test.
        audio->addCategory("Music", 1);
        audio->addCategory("Sound", 1);
        const std::string wav = (folder / "Long.wav").string();
        // All four items use the same file, so the counts below must tell instances apart by item
        // id and not by file.
        audio->addItem("Click", "Sound", wav);
        audio->addItem("Chime", "Sound", wav);
        audio->addItem("Tune", "Music", wav);
        audio->addItem("Anthem", "Music", wav);
    }

    static inline std::unique_ptr<TempFolder> temp;
    static inline std::filesystem::path folder;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioSystemTest, CountsTheUnfinishedInstancesOfEachItem) {
    EXPECT_TRUE(audio->play("Click", nullptr));
    EXPECT_TRUE(audio->play("Click", nullptr, 0.3f));
    EXPECT_TRUE(audio->play("Chime", nullptr));
    EXPECT_EQ(audio->playingCount("Click"), 2);
    EXPECT_EQ(audio->playingCount("Chime"), 1);
    EXPECT_EQ(audio->playingCount("Tune"), 0);

    // One call ends both "Click" instances, taking the count from 2 to 0, and leaves the other
    // item of the same category alone.
    audio->stop("Click");
    EXPECT_EQ(audio->playingCount("Click"), 0);
    EXPECT_EQ(audio->playingCount("Chime"), 1);
}

TEST_F(AudioSystemTest, UnknownItemPlaysNothingAndIsLogged) {
    LogCapture log;
    EXPECT_FALSE(audio->play("Nope", nullptr));
    EXPECT_FALSE(audio->playMusic("Nope", nullptr));
    EXPECT_EQ(audio->playingCount("Nope"), 0);
    // play and playMusic log the same text, hence two entries for the two calls.
    EXPECT_EQ(log.count("Audio: no item \"Nope\""), 2u);
}

struct VolumeCase {
    float instance;
    float category;
    float heard;
    // GoogleTest finds this by argument-dependent lookup, so a failing case prints its inputs
    // instead of raw bytes.
    friend void PrintTo(const VolumeCase& c, std::ostream* os) {
        *os << "instance " << c.instance << ", category " << c.category;
    }
};

class AudioVolumeTest : public AudioSystemTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolumeTest, InstanceVolumeIsScaledByItsCategory) {
    ASSERT_TRUE(audio->setCategoryVolume("Sound", GetParam().category));
    audio->play("Click", nullptr, GetParam().instance);
    ASSERT_EQ(audio->playingVolumes("Click").size(), 1u);
    // The tolerance is about 0.0078, so an expected 0.25 accepts roughly 0.242 to 0.258.
    EXPECT_NEAR(audio->playingVolumes("Click")[0], GetParam().heard, 1.0f / 128);
}

// The heard volume is the product, as in 0.5 * 0.5 = 0.25. The last two cases leave the range on
// purpose: 2 is heard as 1 and -1 as 0, so out-of-range volumes are clamped.
INSTANTIATE_TEST_SUITE_P(Volumes, AudioVolumeTest,
                         ::testing::Values(VolumeCase{1, 1, 1}, VolumeCase{0.5f, 1, 0.5f}, VolumeCase{1, 0.5f, 0.5f},
                                           VolumeCase{0.5f, 0.5f, 0.25f}, VolumeCase{1, 0, 0}, VolumeCase{2, 1, 1},
                                           VolumeCase{-1, 1, 0}));

TEST_F(AudioSystemTest, CategoryVolumeAppliesAtOnceToWhatIsPlaying) {
    audio->play("Click", nullptr, 1.0f);
    audio->play("Chime", nullptr, 0.5f);
    audio->playMusic("Tune", nullptr);

    ASSERT_TRUE(audio->setCategoryVolume("Sound", 0));
    // Exact comparison works here because 0, 0.5 and 1 have exact float values. Both sounds drop
    // to 0 whatever their own volume was, while "Tune" stays at 1 because it belongs to "Music".
    EXPECT_EQ(audio->playingVolumes("Click"), std::vector<float>{0});
    EXPECT_EQ(audio->playingVolumes("Chime"), std::vector<float>{0});
    EXPECT_EQ(audio->playingVolumes("Tune"), std::vector<float>{1});
    EXPECT_EQ(audio->categoryVolume("Sound"), 0.0f);

    audio->setCategoryVolume("Music", 0.5f);
    EXPECT_EQ(audio->playingVolumes("Tune"), std::vector<float>{0.5f});
    // Setting an unknown category is refused and does not create it, as the empty result on the
    // next line confirms.
    EXPECT_FALSE(audio->setCategoryVolume("Voice", 1));
    EXPECT_EQ(audio->categoryVolume("Voice"), std::nullopt);
}

TEST_F(AudioSystemTest, MusicTrackIsReplacedPausedAndStopped) {
    EXPECT_TRUE(audio->playMusic("Tune", nullptr));
    EXPECT_EQ(audio->playingCount("Tune"), 1);
    // There is one music track, so starting "Anthem" ends "Tune" without a stop call.
    EXPECT_TRUE(audio->playMusic("Anthem", nullptr));
    EXPECT_EQ(audio->playingCount("Tune"), 0);
    EXPECT_EQ(audio->playingCount("Anthem"), 1);

    audio->pauseMusic();
    EXPECT_TRUE(audio->musicPaused());
    EXPECT_EQ(audio->pausedCount("Anthem"), 1);
    // A paused instance is unfinished, so it counts as playing and as paused at the same time.
    EXPECT_EQ(audio->playingCount("Anthem"), 1);
    audio->resumeMusic();
    EXPECT_FALSE(audio->musicPaused());

    audio->stopMusic();
    EXPECT_EQ(audio->playingCount("Anthem"), 0);
}

TEST_F(AudioSystemTest, StopByIdAlsoStopsThatMusic) {
    // The same id runs once as the music track and once as an ordinary instance, which makes the
    // count 2. Stopping by id has to reach both.
    audio->playMusic("Tune", nullptr);
    audio->play("Tune", nullptr);
    EXPECT_EQ(audio->playingCount("Tune"), 2);
    audio->stop("Tune");
    EXPECT_EQ(audio->playingCount("Tune"), 0);
}

TEST_F(AudioSystemTest, PausingACategoryLeavesTheOthersPlaying) {
    audio->play("Click", nullptr);
    audio->play("Chime", nullptr);
    audio->playMusic("Tune", nullptr);

    audio->pauseCategory("Sound");
    EXPECT_EQ(audio->pausedCount("Click"), 1);
    EXPECT_EQ(audio->pausedCount("Chime"), 1);
    EXPECT_FALSE(audio->musicPaused());
    audio->resumeCategory("Sound");
    EXPECT_EQ(audio->pausedCount("Click"), 0);

    // Pausing the category the track belongs to is reported by musicPaused as well, just as
    // pauseMusic would be.
    audio->pauseCategory("Music");
    EXPECT_TRUE(audio->musicPaused());
    // "Click" was resumed above and must not be caught by a pause of the other category.
    EXPECT_EQ(audio->pausedCount("Click"), 0);
    audio->resumeCategory("Music");
    EXPECT_FALSE(audio->musicPaused());
}

TEST_F(AudioSystemTest, PauseResumeAndStopEverything) {
    audio->play("Click", nullptr);
    audio->playMusic("Tune", nullptr);
    audio->pauseAll();
    EXPECT_EQ(audio->pausedCount("Click"), 1);
    EXPECT_TRUE(audio->musicPaused());
    audio->resumeAll();
    EXPECT_EQ(audio->pausedCount("Click"), 0);
    EXPECT_FALSE(audio->musicPaused());

    audio->stopAll();
    EXPECT_EQ(audio->playingCount("Click"), 0);
    EXPECT_EQ(audio->playingCount("Tune"), 0);
}

TEST_F(AudioSystemTest, InstanceStopsWithItsParentObject) {
    GameObject* parent = GameObject::create("parent");
    audio->play("Click", parent);
    audio->play("Click", nullptr);
    audio->playMusic("Tune", parent);
    // A frame with the parent still alive stops nothing, so the drop in the counts further down is
    // due to the destroyed parent.
    Runtime::get().runFrame(Time::fixedDeltaTime);
    EXPECT_EQ(audio->playingCount("Click"), 2);

    destroyImmediate(parent);
    Runtime::get().runFrame(Time::fixedDeltaTime);
    // Of the two clicks, the one started without a parent survives. Music given a parent ends with
    // it too.
    EXPECT_EQ(audio->playingCount("Click"), 1);
    EXPECT_EQ(audio->playingCount("Tune"), 0);
}

TEST_F(AudioSystemTest, BusyVoicesRefuseAnotherInstance) {
    // Takes up all channels. The log capture starts after this loop, so it sees just the refused
    // play.
    for (int i = 0; i < AudioDevice::ChannelCount; ++i) ASSERT_TRUE(audio->play("Click", nullptr));
    LogCapture log;
    EXPECT_FALSE(audio->play("Chime", nullptr));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Audio: every voice is busy, \"Chime\" not played"));
    // All voices were playing "Click", so this frees them together and the next play finds room.
    audio->stop("Click");
    EXPECT_TRUE(audio->play("Chime", nullptr));
}

TEST_F(AudioSystemTest, RuntimeResetStopsEverythingAndRestoresVolumes) {
    // The fixture never registers the system with the runtime; building it is enough for the
    // lookup to find it.
    EXPECT_EQ(Runtime::get().findSystem<AudioSystem>(), audio.get());
    audio->play("Click", nullptr);
    audio->setCategoryVolume("Sound", 0.2f);
    Runtime::get().reset();
    EXPECT_EQ(audio->playingCount("Click"), 0);
    // The 0.2 set above is gone after the reset and the category is back at 1.
    EXPECT_EQ(audio->categoryVolume("Sound"), 1.0f);
}

// The shipped catalog, or a catalog file of the test's own in a folder used
// as the assets folder.
class AudioCatalogTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The system under test is built inside the tests, after this has run, so the driver
        // setting is in place in time.
        std::filesystem::create_directories(folder / "Audio");
    }

    // Loads Audio/<name> from the test's folder, then puts the assets folder back.
    bool load(AudioSystem& audio, const std::string& name) {
        // Kept as a copy because setRoot changes the process-wide value. Without putting it back,
        // a later test that loads the shipped catalog would look in the temporary folder.
        const std::string root = Resources::root();
        Resources::setRoot(folder.string());
        const bool loaded = audio.loadCatalog("Audio/" + name);
        Resources::setRoot(root);
        return loaded;
    }

    // Must stay above folder, which is initialised from it; members are initialised in declaration
    // order.
    const TempFolder temp;
    const std::filesystem::path& folder = temp.path();
};

TEST_F(AudioCatalogTest, ShippedItemsLoadIntoTheirCategoriesAndDecode) {
    AudioSystem audio;
    LogCapture log;
    ASSERT_TRUE(audio.loadCatalog());
    EXPECT_TRUE(audio.hasCategory("Music"));
    EXPECT_TRUE(audio.hasCategory("Sound"));
    // Silencing "Sound" shows which items belong to it.
    audio.setCategoryVolume("Sound", 0);
    for (const char* sound : {"Button", "Diamond", "Fail"}) {
        ASSERT_TRUE(audio.play(sound, nullptr)) << sound;
        EXPECT_EQ(audio.playingVolumes(sound), std::vector<float>{0}) << sound;
    }
    EXPECT_TRUE(audio.playMusic("BGM", nullptr));
    // Still at 1 with "Sound" silenced, so this item is not in that category.
    EXPECT_EQ(audio.playingVolumes("BGM"), std::vector<float>{1});
    // The streamed part is evaluated only on failure, when the log has at least one text, so
    // front() is never called on an empty list.
    EXPECT_TRUE(log.entries().empty()) << log.texts().front();
}

TEST_F(AudioCatalogTest, BadEntriesAreNamedAndSkipped) {
    writeSilentWav(folder / "Audio" / "Good.wav");
    // Four faults in one file: a volume given as text, an id with no sound file, a number in place
    // of an id, and a category without a name. The temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    std::ofstream(folder / "Audio" / "Bad.json")
        << R"({"categories": [{"name": "Sound", "volume": "loud", "items": ["Good", "Missing", 7]}, {"volume": 1}]})";

    AudioSystem audio;
    LogCapture log;
    // False means that something was wrong, not that nothing was loaded: the category and its good
    // item are usable, as the last two checks show.
    EXPECT_FALSE(load(audio, "Bad"));

    const std::string file = (folder / "Audio" / "Bad.json").string();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio: " + file + ": categories[0].volume: expected a number"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio: " + file + ": categories[0].items[1]: no file " +
                                                  (folder / "Audio").string() + "/Missing.wav or .ogg"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio: " + file + ": categories[0].items[2]: expected an item id"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio: " + file + ": categories[1].name: expected a non-empty text"));
    EXPECT_TRUE(audio.hasCategory("Sound"));
    EXPECT_TRUE(audio.play("Good", nullptr));
}

// The catalog is read by the asset reader, which refuses a key given twice.
TEST_F(AudioCatalogTest, AKeyGivenTwiceRefusesTheCatalog) {
    std::ofstream(folder / "Audio" / "Twice.json")
        << R"({"categories": [{"name": "Sound"}], "categories": [{"name": "Music"}]})";
    AudioSystem audio;
    LogCapture log;
    EXPECT_FALSE(load(audio, "Twice"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Audio/Twice.json: duplicate key \"categories\""));
    // "Music" is the later of the two values, so it would exist if the last key simply won.
    EXPECT_FALSE(audio.hasCategory("Music"));
}

}  // namespace
