/*
 * These tests feed argument lists to the command line parser in-process and compare its return
 * code and the screen size it stored. No window or game is started. A helper puts the program name
 * in front, builds the argument array and swallows what the parser prints.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

struct Parsed {
    // -1 means the line was accepted and the run may go on; 2 means it was refused.
    int code;
    cinch::CommandLine options;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "cinch");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // parse is over.
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p{0, {}};
    testing::internal::CaptureStderr();
    p.code = p.options.parse(int(argv.size()), argv.data());
    testing::internal::GetCapturedStderr();
    return p;
}

TEST(CommandLineTest, ScreenDefaultsToThePortraitPhoneAndTakesEveryShapeOfHeadlessRun) {
    const Parsed plain = parse({"--headless"});
    EXPECT_EQ(plain.code, -1);
    EXPECT_EQ(plain.options.screenWidth, 1080);
    EXPECT_EQ(plain.options.screenHeight, 1920);

    const struct {
        std::vector<std::string> args;
        int width, height;
    } accepted[] = {
        {{"--headless", "--screen", "1080x2340"}, 1080, 2340},
        {{"--screen", "1536x2048", "--headless"}, 1536, 2048},
        {{"--check-levels", "--screen", "1536x2048"}, 1536, 2048},
        {{"--soak", "--screen", "540x960"}, 540, 960},
    };
    for (const auto& c : accepted) {
        const Parsed p = parse(c.args);
        EXPECT_EQ(p.code, -1) << c.args[1];
        EXPECT_EQ(p.options.screenWidth, c.width) << c.args[1];
        EXPECT_EQ(p.options.screenHeight, c.height) << c.args[1];
    }
}

TEST(CommandLineTest, ScreenRefusesMalformedSizesAndWindowedRuns) {
    const std::vector<std::vector<std::string>> refused = {
        {"--headless", "--screen", "1080"},         {"--headless", "--screen", "1080x"},
        {"--headless", "--screen", "x1920"},        {"--headless", "--screen", "1080x1920x3"},
        {"--headless", "--screen", "0x1920"},       {"--headless", "--screen", "-1080x1920"},
        {"--headless", "--screen", "100000x1920"},  {"--headless", "--screen"},
        {"--screen", "1080x1920"},  // a window has the size of the window
    };
    for (const auto& args : refused) {
        EXPECT_EQ(parse(args).code, 2) << args.back();
    }
}

}  // namespace
