#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace cinch {
namespace {

struct Flag {
    const char* name;
    const char* argument;
    const char* help;
};

constexpr Flag kFlags[] = {
    {"--headless", nullptr, "run without a window, GPU or sound device, on a fixed 0.02 s clock"},
    {"--data-dir", "DIR", "keep the save file, preferences and logs in DIR"},
    {"--frames", "N", "quit cleanly after N frames"},
    {"--check-levels", nullptr, "play every level with its solution and without belts, print the table"},
    {"--levels", "LIST", "the levels --check-levels plays or --level-sheet shows, e.g. 3,7-9 (entries of the level list)"},
    {"--golden", "FILE", "with --check-levels: fail when the outcomes differ from the table in FILE"},
    {"--update-golden", nullptr, "with --golden: write this run's outcomes to FILE instead"},
    {"--soak", "[N]", "play N levels (default 1000) in one process, print memory every 100, fail if it grows"},
    {"--level-sheet", "FILE", "render every level's home view into one contact sheet (PNG), print the framing"},
    {"--script", "FILE", "play a script of pointer and key input (see docs/scripting.md), then quit"},
    {"--screenshot-dir", "DIR", "save the script's screenshots there (off-screen when headless)"},
    {"--screen", "WxH", "canvas size of a headless run in pixels (default 1080x1920), e.g. 1080x2340, 1536x2048"},
    {"--trace", "FILE", "write every physics step of a placed level to FILE as JSON Lines (docs/scripting.md)"},
    {"--channel", "NAME|N", "ad channel the host announces (VIVO, OPPO, DOUYIN, XIAOMI or a number)"},
    {"--ads", "on|off", "whether the host allows ads"},
    {"--ads-granted", "on|off", "grant every ad at once without showing it"},
    {"--company-info", "on|off", "show the company information on the start screen"},
    {"--toasts", "on|off", "let the game show host toasts"},
    {"--ad-seconds", "S", "length of a simulated full-screen ad"},
    {"--help", nullptr, "print this list"},
};

std::optional<bool> parseSwitch(std::string_view text) {
    if (text == "on" || text == "true" || text == "1") return true;
    if (text == "off" || text == "false" || text == "0") return false;
    return std::nullopt;
}

// "3,7-9" as {3, 7, 8, 9}; false for anything else.
bool parseLevelList(std::string_view text, std::vector<int>& out) {
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string item(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        int first = 0, last = 0;
        char rest = 0;
        if (std::sscanf(item.c_str(), "%d-%d%c", &first, &last, &rest) == 2) {
        } else if (std::sscanf(item.c_str(), "%d%c", &first, &rest) == 1) {
            last = first;
        } else {
            return false;
        }
        if (first < 1 || last < first || last - first > 10000) return false;
        for (int level = first; level <= last; ++level) out.push_back(level);
    }
    return !out.empty();
}

// "1080x1920" as its two sides; false for anything else.
bool parseScreen(const char* text, int& width, int& height) {
    char rest = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &rest) != 2) return false;
    // Wider than any GL texture limit the renderer can rely on is a typo.
    return width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

bool parseCount(const char* text, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0) return false;
    out = value;
    return true;
}

}  // namespace

void CommandLine::printHelp() {
    std::printf("usage: cinch [flags]\n\n");
    for (const Flag& f : kFlags) {
        std::string left = f.name;
        if (f.argument) left += std::string(" ") + f.argument;
        std::printf("  %-22s %s\n", left.c_str(), f.help);
    }
    std::printf("\nexit codes: 1 a script check or a level failed, 2 a bad flag, 3 no display, 4 another copy of\n"
                "the game is running with the data folder, 5 (headless) progress could not be saved\n");
}

int CommandLine::parse(int argc, char** argv) {
    bool screenGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cinch: %s needs a value (see --help)\n", argv[i]);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v) return 2;
            dataDir = v;
        } else if (arg == "--frames") {
            const char* v = value();
            long n = 0;
            if (!v) return 2;
            if (!parseCount(v, n)) {
                std::fprintf(stderr, "cinch: --frames wants a whole number of frames, not '%s'\n", v);
                return 2;
            }
            frames = n;
        } else if (arg == "--check-levels") {
            checkLevels = true;
        } else if (arg == "--levels") {
            const char* v = value();
            if (!v) return 2;
            levels.clear();
            if (!parseLevelList(v, levels)) {
                std::fprintf(stderr, "cinch: --levels wants level numbers and ranges such as 3,7-9, not '%s'\n", v);
                return 2;
            }
        } else if (arg == "--golden") {
            const char* v = value();
            if (!v) return 2;
            golden = v;
        } else if (arg == "--update-golden") {
            updateGolden = true;
        } else if (arg == "--soak") {
            long n = 1000;
            if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
                const char* v = argv[++i];
                if (!parseCount(v, n) || n < 1) {
                    std::fprintf(stderr, "cinch: --soak wants a whole number of levels, not '%s'\n", v);
                    return 2;
                }
            }
            soakLevels = n;
        } else if (arg == "--level-sheet") {
            const char* v = value();
            if (!v) return 2;
            levelSheet = v;
        } else if (arg == "--script" || arg == "--screenshot-dir" || arg == "--trace") {
            const char* v = value();
            if (!v) return 2;
            (arg == "--script" ? script : arg == "--trace" ? trace : screenshotDir) = v;
        } else if (arg == "--screen") {
            const char* v = value();
            if (!v) return 2;
            if (!parseScreen(v, screenWidth, screenHeight)) {
                std::fprintf(stderr, "cinch: --screen wants a size such as 1080x1920 (16 to 8192 pixels a side), not '%s'\n", v);
                return 2;
            }
            screenGiven = true;
        } else if (arg == "--channel") {
            const char* v = value();
            if (!v) return 2;
            host.channel = DesktopHostSettings::parseChannel(v);
            if (!host.channel) {
                std::fprintf(stderr, "cinch: --channel wants VIVO, OPPO, DOUYIN, XIAOMI or a number, not '%s'\n", v);
                return 2;
            }
        } else if (arg == "--ads" || arg == "--ads-granted" || arg == "--company-info" || arg == "--toasts") {
            const char* v = value();
            if (!v) return 2;
            const auto on = parseSwitch(v);
            if (!on) {
                std::fprintf(stderr, "cinch: %s wants on or off, not '%s'\n", std::string(arg).c_str(), v);
                return 2;
            }
            if (arg == "--ads") host.adsEnabled = on;
            if (arg == "--ads-granted") host.adsGrantedByDefault = on;
            if (arg == "--company-info") host.showCompanyInfo = on;
            if (arg == "--toasts") host.showToasts = on;
        } else if (arg == "--ad-seconds") {
            const char* v = value();
            if (!v) return 2;
            char* end = nullptr;
            const float seconds = std::strtof(v, &end);
            if (!*v || *end || !(seconds > 0)) {
                std::fprintf(stderr, "cinch: --ad-seconds wants a positive number of seconds, not '%s'\n", v);
                return 2;
            }
            host.adSeconds = seconds;
        } else {
            std::fprintf(stderr, "cinch: unknown flag '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    if (!levels.empty() && !checkLevels && levelSheet.empty()) {
        std::fprintf(stderr, "cinch: --levels goes with --check-levels or --level-sheet\n");
        return 2;
    }
    if (screenGiven && !headless && !checkLevels && !soakLevels && levelSheet.empty()) {
        std::fprintf(stderr, "cinch: --screen goes with --headless (a window takes the size it is given)\n");
        return 2;
    }
    if (!golden.empty() && !checkLevels) {
        std::fprintf(stderr, "cinch: --golden goes with --check-levels\n");
        return 2;
    }
    if (!golden.empty() && !levels.empty()) {
        std::fprintf(stderr, "cinch: --golden holds the whole level list; leave out --levels\n");
        return 2;
    }
    if (updateGolden && golden.empty()) {
        std::fprintf(stderr, "cinch: --update-golden goes with --golden FILE\n");
        return 2;
    }
    if (!screenshotDir.empty() && script.empty()) {
        std::fprintf(stderr, "cinch: --screenshot-dir goes with --script\n");
        return 2;
    }
    if (!trace.empty() && soakLevels) {
        std::fprintf(stderr, "cinch: --trace does not go with --soak\n");
        return 2;
    }
    return -1;
}

}  // namespace cinch
