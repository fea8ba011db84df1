#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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
    {"--levels", "LIST", "the levels --check-levels plays or --level-sheet shows, e.g. truck:3,car:7-9 or car"},
    {"--golden", "FILE", "with --check-levels: fail when the outcomes differ from the table in FILE"},
    {"--update-golden", nullptr, "with --golden: write this run's outcomes to FILE instead"},
    {"--soak", "[N]", "play N levels (default 1000) in one process, print memory every 100, fail if it grows"},
    {"--level-sheet", "FILE", "render every level's home view into one contact sheet (PNG), print the framing"},
    {"--level", "MODE:N", "start at level N of a mode, truck:N or car:N (car levels without the truck-5 lock)"},
    {"--script", "FILE", "play a script of pointer and key input (see docs/scripting.md), then quit"},
    {"--screenshot-dir", "DIR", "save the script's screenshots there (the window's frames; headless, 1080x1920)"},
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

// A whole number from `least` to `most`, nothing around it.
bool parseWhole(std::string_view text, long least, long most, long& out) {
    const std::string digits(text);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end || errno == ERANGE || value < least || value > most) return false;
    out = value;
    return true;
}

// "truck:3,car:7-9" as truck:3, car:7, car:8, car:9; a mode alone ("car")
// is every level of it, number 0. False for anything else. A range spans at
// most 10,000 levels.
bool parseLevelList(std::string_view text, std::vector<ModeLevel>& out) {
    constexpr long kMostLevel = std::numeric_limits<int>::max();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t colon = item.find(':');
        const std::string_view mode = item.substr(0, colon);
        if (mode != ModeLevel::modeName(false) && mode != ModeLevel::modeName(true)) return false;
        const bool inCar = mode == ModeLevel::modeName(true);
        if (colon == std::string_view::npos) {
            out.push_back({inCar, 0});
            continue;
        }
        const std::string_view range = item.substr(colon + 1);
        const size_t dash = range.find('-');
        long first = 0;
        if (!parseWhole(range.substr(0, dash), 1, kMostLevel, first)) return false;
        long last = first;
        if (dash != std::string_view::npos && !parseWhole(range.substr(dash + 1), first, kMostLevel, last)) return false;
        if (last - first > 10000) return false;
        // Counted in long: an int counter would overflow past the last level.
        for (long level = first; level <= last; ++level) out.push_back({inCar, int(level)});
    }
    return !out.empty();
}

// "1080x1920" as its two sides; false for anything else.
bool parseScreen(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Wider than any GL texture limit the renderer can rely on is a typo.
    long w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), 16, 8192, w) || !parseWhole(text.substr(x + 1), 16, 8192, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool parseCount(const char* text, long& out) {
    return parseWhole(text, 0, std::numeric_limits<long>::max(), out);
}

}  // namespace

void CommandLine::printHelp() {
    std::printf("usage: cinch [flags]\n\n");
    for (const Flag& f : kFlags) {
        std::string left = f.name;
        if (f.argument) left += std::string(" ") + f.argument;
        std::printf("  %-22s %s\n", left.c_str(), f.help);
    }
    std::printf("\nexit codes: 1 a script check, a level or a tool failed (a file it could not write), 2 a bad flag,\n"
                "3 no display, 4 another copy of the game is running with the data folder (or its lock cannot be\n"
                "opened), 5 (headless) progress could not be saved, 6 out of memory, 7 the game's assets cannot be\n"
                "loaded or its level list is broken, 128 + N stopped by signal N (after saving)\n");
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
        // An empty path would quietly mean the default folder, or no script.
        auto path = [&]() -> const char* {
            const char* v = value();
            if (v && !*v) {
                std::fprintf(stderr, "cinch: %s wants a path, not an empty text\n", argv[i - 1]);
                return nullptr;
            }
            return v;
        };
        if (arg == "--help" || arg == "-h") {
            printHelp();
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--data-dir") {
            const char* v = path();
            if (!v) return 2;
            dataDir = v;
        } else if (arg == "--frames") {
            const char* v = value();
            long n = 0;
            if (!v) return 2;
            if (!parseCount(v, n)) {
                std::fprintf(stderr, "cinch: --frames wants a whole number of frames from 0 to %ld, not '%s'\n",
                             std::numeric_limits<long>::max(), v);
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
                std::fprintf(stderr, "cinch: --levels wants levels of a mode such as truck:3,car:7-9 or car, not '%s'\n", v);
                return 2;
            }
        } else if (arg == "--level") {
            const char* v = value();
            if (!v) return 2;
            startLevel = ModeLevel::parse(v);
            if (!startLevel) {
                std::fprintf(stderr, "cinch: --level wants truck:N or car:N with N from 1, not '%s'\n", v);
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
            const char* v = path();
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
            if (!*v || *end || !(seconds > 0) || !std::isfinite(seconds)) {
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
    if (!script.empty() && (checkLevels || soakLevels)) {
        std::fprintf(stderr, "cinch: --script plays a session of the game, not with --check-levels or --soak\n");
        return 2;
    }
    if (startLevel && (checkLevels || soakLevels || !levelSheet.empty())) {
        std::fprintf(stderr, "cinch: --level starts the game at a level; --check-levels and --level-sheet take --levels\n");
        return 2;
    }
    if (!trace.empty() && soakLevels) {
        std::fprintf(stderr, "cinch: --trace does not go with --soak\n");
        return 2;
    }
    return -1;
}

}  // namespace cinch
