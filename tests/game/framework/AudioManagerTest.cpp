#include "game/framework/AudioManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "tests/engine/audio/SilentWav.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

// The game's categories, with its items made long enough to be counted.
class AudioManagerTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        temp = std::make_unique<TempFolder>();
        folder = temp->path();
        writeSilentWav(folder / "Long.wav");
    }
    static void TearDownTestSuite() { temp.reset(); }

    void SetUp() override {
        EngineTest::SetUp();
        // Has to be set before the AudioSystem is built, because SDL reads the variable when it
        // picks its driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<engine::AudioSystem>();
        audio->addCategory("Music", 1);
        audio->addCategory("Sound", 1);
        const std::string wav = (folder / "Long.wav").string();
        // All items share one silent file. The tests tell them apart by item name, never by what
        // is heard.
        for (const char* sound : {"Button", "Diamond", "Fail"}) audio->addItem(sound, "Sound", wav);
        audio->addItem("BGM", "Music", wav);
    }
    void TearDown() override {
        // The base class goes first, while the audio system still exists. The system is released
        // only afterwards.
        EngineTest::TearDown();
        audio.reset();
    }

    AudioManager* createManager() { return engine::GameObject::create("AudioManager")->addComponent<AudioManager>(); }

    static inline std::unique_ptr<TempFolder> temp;
    static inline std::filesystem::path folder;
    std::unique_ptr<engine::AudioSystem> audio;
};

TEST_F(AudioManagerTest, CreationStoresTheInstanceAndItsObject) {
    AudioManager* manager = createManager();
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(AudioManager::AudioPool.get(), manager->gameObject());
    // The instance must be gone at once, without a frame in between.
    engine::destroyImmediate(manager->gameObject());
    EXPECT_EQ(AudioManager::Instance(), nullptr);
}

TEST_F(AudioManagerTest, PlayingBeforeTheComponentExistsFails) {
    // The audio system and the item are both there, so the error comes from the missing component
    // alone. Asking for a count is allowed without it and gives 0.
    EXPECT_THROW(AudioManager::PlaySoundByName("Button"), std::logic_error);
    EXPECT_THROW(AudioManager::PlayMusic(MusicName::BGM), std::logic_error);
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Button"), 0);
}

TEST_F(AudioManagerTest, PlayerSoundsAreLouderThanOthers) {
    createManager();
    AudioManager::PlaySoundByName("Button");
    // The flag sets the loudness: false gives 0.5, while a sound played by name alone gets the
    // full 1.0. The text overload on the next line takes its volume directly.
    AudioManager::PlaySound(SoundName::Diamond, false);
    AudioManager::PlaySound("Fail", 0.25f, 3.0f);
    EXPECT_EQ(audio->playingVolumes("Button"), std::vector<float>{1.0f});
    EXPECT_EQ(audio->playingVolumes("Diamond"), std::vector<float>{0.5f});
    // The delay is not applied: it plays at once.
    EXPECT_EQ(audio->playingVolumes("Fail"), std::vector<float>{0.25f});
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Button"), 1);
}

TEST_F(AudioManagerTest, EmptyNamesDoNothingAndUnknownNamesFail) {
    createManager();
    AudioManager::PlaySoundByName("");
    AudioManager::PlayMusicByName("");
    AudioManager::StopSoundByName("");
    // Names are case-sensitive, so "button" does not find "Button".
    EXPECT_THROW(AudioManager::PlaySoundByName("button"), std::invalid_argument);
    // The audio system does have this item, and PlaySound("Fail", ...) plays it in another test.
    // The refusal therefore comes from the by-name lookup and not from a missing item.
    EXPECT_THROW(AudioManager::PlaySoundByName("Fail"), std::invalid_argument);
    EXPECT_THROW(AudioManager::PlayMusicByName("Button"), std::invalid_argument);
    for (const char* id : {"Button", "Diamond", "Fail", "BGM"}) EXPECT_EQ(AudioManager::GetPlayingAudioNumber(id), 0);
}

TEST_F(AudioManagerTest, SoundVolumeSilencesPlayingSoundsAtOnce) {
    createManager();
    AudioManager::PlaySound(SoundName::Button, true);
    AudioManager::PlayMusicByName("BGM");
    // With an argument SoundVolume sets the category's volume, without one it reads it. The sound
    // already playing drops from 1.0 to 0.0, and the music, being in the other category, keeps its
    // 1.0.
    AudioManager::SoundVolume(0);
    EXPECT_EQ(AudioManager::SoundVolume(), 0.0f);
    EXPECT_EQ(audio->playingVolumes("Button"), std::vector<float>{0.0f});
    EXPECT_EQ(audio->playingVolumes("BGM"), std::vector<float>{1.0f});

    AudioManager::MusicVolume(0.5f);
    EXPECT_EQ(AudioManager::MusicVolume(), 0.5f);
    EXPECT_EQ(audio->playingVolumes("BGM"), std::vector<float>{0.5f});
}

TEST_F(AudioManagerTest, VolumeOfAMissingCategoryFails) {
    // Released first because assigning directly would build the new system while the old one was
    // still alive. The new one gets no categories.
    audio.reset();
    audio = std::make_unique<engine::AudioSystem>();
    EXPECT_THROW(AudioManager::MusicVolume(), std::runtime_error);
    EXPECT_THROW(AudioManager::SoundVolume(1), std::runtime_error);
}

TEST_F(AudioManagerTest, WithoutAnAudioSystemEveryOperationFails) {
    audio.reset();
    // The manager can be created without an audio system. With the component in place, the calls
    // below get past that check and fail on the system.
    createManager();
    EXPECT_THROW(AudioManager::PlaySound(SoundName::Button, true), std::runtime_error);
    EXPECT_THROW(AudioManager::StopAll(), std::runtime_error);
}

TEST_F(AudioManagerTest, StopsByNameOrMember) {
    createManager();
    AudioManager::PlaySound(SoundName::Button, true);
    // The same sound plays twice at different loudness, and one StopSound has to end both.
    AudioManager::PlaySound(SoundName::Button, false);
    AudioManager::PlaySound("Fail", 1, 0);
    AudioManager::StopSound(SoundName::Button);
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Button"), 0);
    // Stopping by name accepts "Fail", although playing it by name is refused.
    AudioManager::StopSoundByName("Fail");
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Fail"), 0);
}

TEST_F(AudioManagerTest, PausesSoundsMusicAndEverything) {
    createManager();
    AudioManager::PlaySound(SoundName::Diamond, true);
    AudioManager::PlayMusic(MusicName::BGM);

    // Pausing sounds must leave the music running, and PauseMusic further down handles the music
    // by itself. PauseAll then has to reach both.
    AudioManager::PauseSound();
    EXPECT_EQ(audio->pausedCount("Diamond"), 1);
    EXPECT_FALSE(audio->musicPaused());
    AudioManager::UnPauseSound();
    EXPECT_EQ(audio->pausedCount("Diamond"), 0);

    AudioManager::PauseMusic();
    EXPECT_TRUE(audio->musicPaused());
    AudioManager::UnPauseMusic();
    EXPECT_FALSE(audio->musicPaused());

    AudioManager::PauseAll();
    EXPECT_EQ(audio->pausedCount("Diamond"), 1);
    EXPECT_TRUE(audio->musicPaused());
    AudioManager::UnPauseAll();
    EXPECT_EQ(audio->pausedCount("Diamond"), 0);
    EXPECT_FALSE(audio->musicPaused());

    AudioManager::StopMusic();
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("BGM"), 0);
    // Music is started again so that StopAll has something to stop in each category. Diamond has
    // been playing since the start of the test.
    AudioManager::PlayMusic("BGM");
    AudioManager::StopAll();
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("BGM"), 0);
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Diamond"), 0);
}

TEST_F(AudioManagerTest, WhatItPlaysEndsWithItsObject) {
    AudioManager* manager = createManager();
    AudioManager::PlaySound(SoundName::Button, true);
    AudioManager::PlayMusic(MusicName::BGM);
    // Unlike destroyImmediate, destroy waits for the frame to run, hence the steps before the
    // checks. Afterwards playing fails just as it did before the component was created.
    engine::destroy(manager->gameObject());
    step();
    step();
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("Button"), 0);
    EXPECT_EQ(AudioManager::GetPlayingAudioNumber("BGM"), 0);
    EXPECT_THROW(AudioManager::PlaySound(SoundName::Button, true), std::logic_error);
}

}  // namespace
