// Sounds and opening animations on top of the panels: what they add, and
// that the panels' own flows stay as they were.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "game/framework/AudioManager.h"
#include "game/ui/PanelAnimator.h"
#include "game/ui/UISounds.h"
#include "tests/engine/audio/SilentWav.h"
#include "tests/game/ui/PanelFlowFixture.h"

namespace {

// Runs the panel flows with sound and animation components attached and compares what they add
// with what the panels do anyway. The sound tests build a real AudioSystem on SDL's dummy driver
// and count the playing items by name, so nothing is heard and no device is needed. The animator
// tests need no audio and read colours and scales at chosen moments of the opening. In both, the
// components are added after startGame(), to the panels it has set up.
class UISoundsTest : public PanelFlowFixture {
protected:
    void SetUp() override {
        PanelFlowFixture::SetUp();
        // Must be set before the AudioSystem is created, so that SDL finds it when it picks a
        // driver; the 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        writeSilentWav(data.path() / "Long.wav");
        audio = std::make_unique<engine::AudioSystem>();
        audio->addCategory("Music", 1);
        audio->addCategory("Sound", 1);
        const std::string wav = (data.path() / "Long.wav").string();
        // The three sounds share one file but keep their own names, which is what lets
        // playingCount() tell them apart. The tune sits in the other category, so the mute test
        // has to see both volumes fall.
        for (const char* sound : {"Button", "Diamond", "Fail"}) audio->addItem(sound, "Sound", wav);
        audio->addItem("BGM", "Music", wav);
        engine::GameObject::create("AudioManager")->addComponent<AudioManager>();
    }
    // The base teardown runs while the AudioSystem still exists, the reverse of the order in
    // SetUp.
    void TearDown() override {
        PanelFlowFixture::TearDown();
        audio.reset();
    }

    // The game scene with the sounds on the interface's root, as shipped.
    void startWithSounds() {
        startGame();
        // The references are filled in before the step() at the end, so the component has them all
        // when its first frame runs.
        sounds = manage->gameObject()->addComponent<UISounds>();
        sounds->WinPanel = win->gameObject();
        sounds->FailPanel = fail->gameObject();
        auto* speaker = button(*home->gameObject(), "Btn_Sound");
        sounds->SpeakerButton = speaker;
        sounds->SpeakerIcon = speaker->gameObject()->getComponent<engine::ui::Image>();
        sounds->SoundOnSprite = sprite("SoundOn");
        sounds->SoundOffSprite = sprite("SoundOff");
        step();
    }

    std::unique_ptr<engine::AudioSystem> audio;
    // Null until startWithSounds() has run; the scene's object owns the component.
    UISounds* sounds = nullptr;
};

TEST_F(UISoundsTest, ButtonsClickWinChimesFailGroansAndTheTuneLoops) {
    startWithSounds();
    EXPECT_EQ(audio->playingCount("BGM"), 1);
    EXPECT_EQ(audio->playingCount("Button"), 0);

    home->Btn_Bulb->click();  // the hint panel was inactive at load
    hint->Btn_Close->click();
    // Two clicks give 2 only because the first sound is still playing when the second starts.
    EXPECT_EQ(audio->playingCount("Button"), 2);
    EXPECT_FALSE(shown(hint));  // its own handler still ran

    fail->OpenPanel();
    home->ClosePanel();
    step();
    EXPECT_EQ(audio->playingCount("Fail"), 1);
    fail->Btn_Retry->click();
    step();
    EXPECT_EQ(audio->playingCount("Fail"), 1);  // once per opening

    LevelService::Instance()->AddLevel();
    win->OpenPanel();
    step();
    EXPECT_EQ(audio->playingCount("Diamond"), 1);
}

TEST_F(UISoundsTest, SpeakerMutesEverythingAndTheNextRunRemembers) {
    startWithSounds();
    EXPECT_FALSE(sounds->muted());
    EXPECT_EQ(sounds->SpeakerIcon->sprite, sprite("SoundOn"));

    sounds->SpeakerButton->click();
    EXPECT_TRUE(sounds->muted());
    EXPECT_EQ(audio->categoryVolume("Sound"), 0.0f);
    EXPECT_EQ(audio->categoryVolume("Music"), 0.0f);
    EXPECT_EQ(sounds->SpeakerIcon->sprite, sprite("SoundOff"));

    // A new run reads the choice back from the preference file.
    engine::Preferences::reload();
    // Both volumes go back to full so that the 0 found below can only come from the new component
    // applying the stored choice.
    audio->setCategoryVolume("Sound", 1);
    audio->setCategoryVolume("Music", 1);
    // This one has no speaker button, icon or panels set: remembering the mute must not depend on
    // them.
    auto* next = engine::GameObject::create("NextRun")->addComponent<UISounds>();
    step();
    EXPECT_TRUE(next->muted());
    EXPECT_EQ(audio->categoryVolume("Music"), 0.0f);

    next->setMuted(false);
    EXPECT_EQ(audio->categoryVolume("Sound"), 1.0f);
    EXPECT_EQ(engine::Preferences::getString(UISounds::MutedKey), "0");
}

class PanelAnimatorTest : public PanelFlowFixture {};

TEST_F(PanelAnimatorTest, OpeningFadesAndGrowsQuicklyWithoutHoldingTheButtons) {
    startGame();
    auto* card = child(*win->gameObject(), "Card");
    auto* background = win->gameObject()->addComponent<engine::ui::Image>();
    // A resting alpha other than 1 shows that the fade ends at the panel's own value, 0.6, and not
    // at fully opaque.
    background->color = {0, 0, 0, 0.6f};
    auto* animator = win->gameObject()->addComponent<PanelAnimator>();
    // Only the content grows; the background sits on the panel's own object and just fades.
    animator->Content = card;
    win->LevelNum->color = {1, 1, 1, 1};
    home->GameUIShow(true);

    LevelService::Instance()->AddLevel();
    win->OpenPanel();
    // Checked before any frame has run: the opening state is applied within OpenPanel(), so the
    // panel doesn't flash at its full look first.
    EXPECT_FLOAT_EQ(background->color.a, 0.0f);
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, animator->StartScale);
    // Next works at once, in the middle of the opening.
    step(2);
    EXPECT_GT(background->color.a, 0.0f);
    EXPECT_LT(background->color.a, 0.6f);
    // Comes on top of the two frames already run, so the animation is past its end when the final
    // values are compared.
    runSeconds(animator->Duration);
    EXPECT_FLOAT_EQ(background->color.a, 0.6f);
    EXPECT_FLOAT_EQ(win->LevelNum->color.a, 1.0f);
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, 1.0f);

    // Closed half-way, the panel keeps its full look for the next opening.
    win->Btn_Next->click();
    LevelService::Instance()->AddLevel();
    win->OpenPanel();
    // A single frame, so that the click below closes the panel with the animation still under way.
    step();
    win->Btn_Next->click();
    EXPECT_FALSE(shown(win));
    EXPECT_TRUE(shown(home));
    // No frame runs after the click, so closing itself must put the alpha and the scale back.
    EXPECT_FLOAT_EQ(background->color.a, 0.6f);
    EXPECT_FLOAT_EQ(card->transform()->localScale().x, 1.0f);
}

}  // namespace
