#include <gtest/gtest.h>

#include <string>

#include "app/ScriptPlayer.h"
#include "engine/core/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace {

using cinch::ScriptPlayer;
using cinch::ScriptStep;

std::vector<ScriptStep> parsed(const std::string& text) {
    std::string error;
    auto steps = ScriptPlayer::parse(text, "t.txt", error);
    EXPECT_TRUE(steps) << error;
    return steps.value_or(std::vector<ScriptStep>{});
}

TEST(ScriptPlayerTest, ReadsEveryCommandWithItsPointsAndTimes) {
    const auto steps = parsed(R"(# a comment
wait 1.5
press @Strap1/Hook
move @Ratchet1 +0,-260 0.6
release
tap 100 200
drag 10 20 30 40 0.5
key back
screenshot home
expect Btn_Go
expect-hidden Hand
wait-for WinPanel 10
log level 1
quit
)");
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Wait);
    EXPECT_DOUBLE_EQ(steps[0].seconds, 1.5);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::Press);
    // A press or tap aims at `to`, where the pointer goes; a drag runs from `from` to `to`.
    EXPECT_EQ(steps[1].to.objectName, "Strap1/Hook");
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::Move);
    EXPECT_EQ(steps[2].to.objectName, "Ratchet1");
    EXPECT_EQ(steps[2].to.offset, engine::Vec2(0, -260));
    EXPECT_DOUBLE_EQ(steps[2].seconds, 0.6);
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::Tap);
    ASSERT_TRUE(steps[4].to.pixels);
    EXPECT_EQ(*steps[4].to.pixels, engine::Vec2(100, 200));
    EXPECT_EQ(steps[5].kind, ScriptStep::Kind::Drag);
    ASSERT_TRUE(steps[5].from.pixels && steps[5].to.pixels);
    EXPECT_EQ(*steps[5].from.pixels, engine::Vec2(10, 20));
    EXPECT_EQ(*steps[5].to.pixels, engine::Vec2(30, 40));
    EXPECT_EQ(steps[6].kind, ScriptStep::Kind::Key);
    EXPECT_EQ(steps[6].key, engine::Key::Escape) << "the back key is the Escape key";
    EXPECT_EQ(steps[7].text, "home");
    EXPECT_EQ(steps[10].kind, ScriptStep::Kind::WaitFor);
    EXPECT_DOUBLE_EQ(steps[10].seconds, 10);
    EXPECT_EQ(steps[11].text, "level 1");
    EXPECT_EQ(steps[12].kind, ScriptStep::Kind::Quit);
}

TEST(ScriptPlayerTest, MalformedLinesNameTheFileAndLine) {
    const char* bad[] = {
        "jump 3",          // unknown command
        "wait",            // missing seconds
        "wait soon",       // not a number
        "press",           // missing point
        "press 10",        // half a point
        "move @A +x,3",    // bad offset
        "key f13",         // unknown key
        "wait-for Panel",  // missing limit
        "screenshot",      // missing name
        "wait nan",        // a wait that never ends
        "wait 1e400",      // overflows to infinity
        "wait inf",        //
        "tap nan 300",     // a point nowhere
        "move @A +0,inf",  //
    };
    for (const char* line : bad) {
        std::string error;
        const auto steps = ScriptPlayer::parse(std::string("wait 1\n") + line + "\n", "bad.txt", error);
        EXPECT_FALSE(steps) << line;
        EXPECT_EQ(error.rfind("bad.txt:2: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(ScriptPlayerTest, OnlyARegularFileIsAScript) {
    TempFolder folder;
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {"/nonexistent/script.txt", "cannot be read"},
        {folder.string(), "is a folder"},     // opens, and reads as an empty script
        {"/dev/zero", "not a regular file"},  // never ends
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptPlayer::load(c.path, error)) << c.path;
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The player on the fixed 0.02 s clock, as a headless run drives it.
class ScriptPlayerFrameTest : public EngineTest {
protected:
    // Frames until the player asks the game to quit (at most 1000).
    int framesUntilQuit(const std::string& script) {
        ScriptPlayer player(parsed(script), nullptr, "");
        engine::Runtime& runtime = engine::Runtime::get();
        for (int frame = 1; frame <= 1000; ++frame) {
            player.beforeFrame();
            runtime.runFrame(engine::Time::fixedDeltaTime);
            if (runtime.quitRequested()) return frame;
        }
        return -1;
    }
};

TEST_F(ScriptPlayerFrameTest, TheGameQuitsOnceTheLastStepAndALastWaitAreOver) {
    const struct {
        const char* script;
        int frames;
    } cases[] = {
        {"log a\n", 1},
        {"log a\nwait 1\n", 51},  // 50 frames of waiting, then the quit
        {"wait 0.5\nwait 0.5\n", 51},
        {"wait 1\nlog a\n", 51},
        {"wait 1\nquit\nwait 5\n", 51},
    };
    for (const auto& c : cases) {
        engine::EngineContext run;
        EXPECT_EQ(framesUntilQuit(c.script), c.frames) << c.script;
    }
}

// Where presses reach the engine: screen pixels from the bottom left.
class PressRecorder final : public engine::EngineSystem {
public:
    bool takePointerPress(engine::Vec2 screen) override {
        presses.push_back(screen);
        return true;
    }
    std::vector<engine::Vec2> presses;
};

TEST_F(ScriptPlayerFrameTest, PixelsOfThePhoneFrameAreScaledToTheScreen) {
    const struct {
        int width, height;
        engine::Vec2 press;
    } cases[] = {
        {1080, 1920, {120, 1760}},  // headless: the phone frame itself
        {540, 960, {60, 880}},      // the default window: half of everything
        {1080, 960, {120, 880}},    // a wider window: each axis by its own scale
    };
    for (const auto& c : cases) {
        engine::EngineContext run;
        PressRecorder recorder;
        engine::Runtime::get().addSystem(&recorder);
        engine::Screen::setSize(c.width, c.height);
        // 100 px in and 200 px down, then 20 px right and 40 px up.
        framesUntilQuit("press 100 200 +20,-40\n");
        engine::Runtime::get().removeSystem(&recorder);
        ASSERT_EQ(recorder.presses.size(), 1u) << c.width << "x" << c.height;
        EXPECT_EQ(recorder.presses[0], c.press) << c.width << "x" << c.height;
    }
}

}  // namespace
