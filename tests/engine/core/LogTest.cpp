/*
 * Checks how log lines reach a file sink and how a failing sink is reported. The sink here is a
 * function that keeps lines in memory or, when a flag is set, refuses them with a reason.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class LogFileSinkTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setConsoleEnabled(false);
        Log::setFileSink([this](std::string_view line, std::string& reason) {
            if (failing) {
                reason = "No space left on device";
                return false;
            }
            // Copies the text, since the view need not stay valid after the call.
            kept.emplace_back(line);
            return true;
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        Log::setFileSink({});
        Log::setConsoleEnabled(true);
    }

    bool failing = false;
    std::vector<std::string> kept;
    LogCapture log;
};

TEST_F(LogFileSinkTest, GetsWholeLinesWithTheirLevel) {
    Log::info("场景加载完成");
    Log::error("111");
    EXPECT_EQ(kept, (std::vector<std::string>{"[info] 场景加载完成\n", "[error] 111\n"}));
}

// A full disk must not make every line say so, nor stay unsaid.
TEST_F(LogFileSinkTest, AFileThatCannotBeWrittenIsSaidOnceUntilItWorksAgain) {
    const std::string note = "The log file cannot be written (No space left on device); lines go to stderr only";
    failing = true;
    for (int i = 0; i < 5; ++i) Log::info("line");
    EXPECT_EQ(log.count(note), 1u);
    EXPECT_EQ(log.count("line"), 5u) << "the lines still reach stderr and captures";

    failing = false;
    Log::info("back");
    // Lines refused during the failure are not written later: only the new one arrives.
    EXPECT_EQ(kept, (std::vector<std::string>{"[info] back\n"}));
    failing = true;
    Log::info("again");
    // The success in between ended the silence, so the new failure is reported again, which makes
    // two notes in all.
    EXPECT_EQ(log.count(note), 2u);
}

}  // namespace
}  // namespace engine
