/*
 * Feeds cinch::CommandLine made-up argument lists and checks the code it returns, the options it
 * fills in and the errors it writes. Each test goes through parse(), where -1 means the arguments
 * were accepted, 0 that help was asked for and 2 that they were refused. The last test also reads
 * the printed help back as records, then holds help and parser against each other: what help lists
 * must be taken, and near misses must be turned down.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

struct Parsed {
    int code;
    cinch::CommandLine options;
    std::string errors;
};

Parsed parse(std::vector<std::string> args) {
    // The program name goes in before any pointer is taken: inserting moves the strings and would
    // leave argv dangling.
    args.insert(args.begin(), "cinch");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p{0, {}, {}};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.code = p.options.parse(int(argv.size()), argv.data());
    p.errors = testing::internal::GetCapturedStderr();
    // Stdout's text is thrown away, but it has to be fetched: gtest allows one capture per stream
    // at a time, and the next parse() starts another.
    testing::internal::GetCapturedStdout();
    return p;
}

TEST(CommandLineTest, ScreenDefaultsToThePortraitPhoneAndTakesEveryShapeOfHeadlessRun) {
    const Parsed plain = parse({"--headless"});
    EXPECT_EQ(plain.code, -1);
    EXPECT_EQ(plain.options.screenWidth, 1080);
    EXPECT_EQ(plain.options.screenHeight, 1920);

    // The second row puts --screen ahead of --headless, so whether a size is allowed cannot depend
    // on the order of the flags.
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
        {"--headless", "--screen", "1080"},
        {"--headless", "--screen", "1080x"},
        {"--headless", "--screen", "x1920"},
        {"--headless", "--screen", "1080x1920x3"},
        {"--headless", "--screen", "0x1920"},
        {"--headless", "--screen", "-1080x1920"},
        {"--headless", "--screen", "100000x1920"},
        {"--headless", "--screen"},
        {"--screen", "1080x1920"},  // a window has the size of the window
    };
    for (const auto& args : refused) {
        EXPECT_EQ(parse(args).code, 2) << args.back();
    }
}

struct Listed {
    std::string name;
    std::string argument;  // empty for a flag without a value
    std::string help;
};

// The flags as --help lists them: "  NAME [ARGUMENT]" padded to a column, then the help.
std::vector<Listed> listedFlags() {
    testing::internal::CaptureStdout();
    cinch::CommandLine::printHelp();
    std::istringstream help(testing::internal::GetCapturedStdout());
    std::vector<Listed> listed;
    for (std::string line; std::getline(help, line);) {
        // A prefix test: searching backwards from position 0 can match only at the start of the
        // line. Headings and continuation lines are skipped.
        if (line.rfind("  --", 0) != 0) continue;
        // Name and argument fill columns 2 to 23 and the help starts at column 25, so "  --screen
        // WxH" gives "--screen" and "WxH". A flag line shorter than 25 characters would make
        // substr(25) throw.
        std::string left = line.substr(2, 22);
        left.erase(left.find_last_not_of(' ') + 1);
        const size_t space = left.find(' ');
        listed.push_back(
            {left.substr(0, space), space == std::string::npos ? "" : left.substr(space + 1), line.substr(25)});
    }
    return listed;
}

TEST(CommandLineTest, HelpListsEveryFlagTheParserTakesWithTheValueItTakes) {
    // A value each of help's placeholders stands for.
    const std::map<std::string, std::string> samples = {
        {"DIR", "folder"},   {"FILE", "file"},   {"N", "3"},         {"[N]", "3"},     {"LIST", "car"},
        {"MODE:N", "car:1"}, {"WxH", "540x960"}, {"NAME|N", "VIVO"}, {"on|off", "on"}, {"S", "2"},
    };
    const std::vector<Listed> listed = listedFlags();
    // Without this, a changed help layout could yield an empty list and every loop below would
    // pass unseen.
    ASSERT_GT(listed.size(), 10u);
    std::set<std::string> names;
    for (const Listed& flag : listed) {
        SCOPED_TRACE(flag.name);
        EXPECT_TRUE(names.insert(flag.name).second) << "listed twice";
        if (flag.name == "--help") {
            // Help wins over a bad flag after it: 0, not the 2 of a refusal.
            EXPECT_EQ(parse({flag.name, "--no-such-flag"}).code, 0);
        } else if (flag.argument.empty()) {
            // Taken, and the next word is not eaten as its value.
            EXPECT_EQ(parse({flag.name}).errors.find("unknown flag"), std::string::npos);
            EXPECT_NE(parse({flag.name, "stray"}).errors.find("unknown flag 'stray'"), std::string::npos);
        } else {
            // A new placeholder in the help text fails here until it gets a sample above.
            ASSERT_TRUE(samples.count(flag.argument)) << "no sample for " << flag.argument;
            const bool optional = flag.argument.front() == '[';
            // Checks both ways: a bracketed argument such as [N] may be left out, any other must
            // be asked for.
            EXPECT_EQ(parse({flag.name}).errors.find("needs a value") != std::string::npos, !optional);
            // The value is taken; the flag may still want others with it.
            const std::string errors = parse({flag.name, samples.at(flag.argument)}).errors;
            for (const char* refused : {"unknown flag", "needs a value", " wants "}) {
                EXPECT_EQ(errors.find(refused), std::string::npos) << errors;
            }
        }
    }
    // Nothing else: the flags help's texts name are listed, and near spellings
    // of a listed flag are refused. -h is --help's one short spelling.
    for (const Listed& flag : listed) {
        const std::string& text = flag.help;
        for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
            size_t end = at + 2;
            // The cast matters: islower is undefined for a negative char, which a non-ASCII byte
            // in the help can be.
            while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            if (end == at + 2) continue;
            const std::string named = text.substr(at, end - at);
            EXPECT_TRUE(names.count(named)) << flag.name << "'s help names " << named;
            // The loop adds 2 again, so the search resumes right at the end of the name: one
            // ending at 20 sets 18 and continues from 20.
            at = end - 2;
        }
        // For "--soak" these are "--soaks", "--soa", "-soak" and "--soak=".
        const std::string nearly[] = {flag.name + "s", flag.name.substr(0, flag.name.size() - 1), flag.name.substr(1),
                                      flag.name + "="};
        for (const std::string& spelling : nearly) {
            // A near spelling may be a listed flag in its own right, which the parser rightly
            // takes.
            if (names.count(spelling)) continue;
            EXPECT_NE(parse({spelling}).errors.find("unknown flag '" + spelling + "'"), std::string::npos) << spelling;
        }
    }
    EXPECT_EQ(parse({"-h"}).code, 0);
}

}  // namespace
