#include <gtest/gtest.h>

#include <string>

#include "app/ScriptPlayer.h"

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
        "jump 3",             // unknown command
        "wait",               // missing seconds
        "wait soon",          // not a number
        "press",              // missing point
        "press 10",           // half a point
        "move @A +x,3",       // bad offset
        "key f13",            // unknown key
        "wait-for Panel",     // missing limit
        "screenshot",         // missing name
    };
    for (const char* line : bad) {
        std::string error;
        const auto steps = ScriptPlayer::parse(std::string("wait 1\n") + line + "\n", "bad.txt", error);
        EXPECT_FALSE(steps) << line;
        EXPECT_EQ(error.rfind("bad.txt:2: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(ScriptPlayerTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(ScriptPlayer::load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace
