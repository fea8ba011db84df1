#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace cinch {
namespace {

// The match is exact and case-sensitive: "On" gives nullopt, which keeps an unreadable value apart
// from a plain false.
std::optional<bool> parseSwitch(std::string_view text) {
    if (text == "on" || text == "true" || text == "1") return true;
    if (text == "off" || text == "false" || text == "0") return false;
    return std::nullopt;
}

// A whole number from `least` to `most`, nothing around it.
bool parseWhole(std::string_view text, long least, long most, long& out) {
    // strtol needs a terminated string, and `text` may be a slice of a longer one, such as the "3"
    // in "3,7-9".
    const std::string digits(text);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // Empty text has to be refused by name, since strtol reads it as 0 with nothing left over.
    // `*end` catches trailing characters ("12a"), and ERANGE catches overflow, where strtol
    // returns a clamped value that a bound of LONG_MAX would let through.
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
        if (dash != std::string_view::npos && !parseWhole(range.substr(dash + 1), first, kMostLevel, last))
            return false;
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
    // Splitting at the first 'x' turns "1080x1920x2" into "1080" and "1920x2", and the second half
    // fails as a number. The caller's sizes are written only once both sides have passed.
    if (!parseWhole(text.substr(0, x), 16, 8192, w) || !parseWhole(text.substr(x + 1), 16, 8192, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool parseCount(const char* text, long& out) { return parseWhole(text, 0, std::numeric_limits<long>::max(), out); }

// What follows a flag's name on the command line.
enum class Takes {
    Nothing,
    Value,
    // A value that must not be empty: an empty path would quietly mean the
    // default folder, or no script.
    Path,
    // The next argument unless it is another flag.
    OptionalValue,
};

// Everything about one flag: what --help shows, what the parser takes after
// it, how the value is read and checked, and which other flags it needs.
struct Flag {
    const char* name;
    const char* argument;  // as --help shows the value; nullptr when it takes none
    const char* help;
    Takes takes;
    // Keeps the value (nullptr for a flag without one, or an optional value
    // left out). Returns what the flag wants instead when the value is wrong,
    // empty when it was taken.
    std::string (*take)(CommandLine& options, const char* value);
    // Once the whole command line is read: why the flag does not go with the
    // others given, or nullptr when it does.
    const char* (*misfit)(const CommandLine& options) = nullptr;
};

std::string turnOn(bool& out) {
    out = true;
    return "";
}

std::string takeText(const char* value, std::string& out) {
    out = value;
    return "";
}

std::string takeSwitch(const char* value, std::optional<bool>& out) {
    out = parseSwitch(value);
    return out ? "" : "on or off";
}

constexpr const char* kHelp = "--help";

constexpr Flag kFlags[] = {
    {"--headless", nullptr, "run without a window, GPU or sound device, on a fixed 0.02 s clock", Takes::Nothing,
     [](CommandLine& o, const char*) { return turnOn(o.headless); }},
    {"--data-dir", "DIR", "keep the save file, preferences and logs in DIR", Takes::Path,
     [](CommandLine& o, const char* v) { return takeText(v, o.dataDir); }},
    {"--frames", "N", "quit cleanly after N frames", Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         long n = 0;
         if (!parseCount(v, n)) {
             return "a whole number of frames from 0 to " + std::to_string(std::numeric_limits<long>::max());
         }
         o.frames = n;
         return "";
     }},
    {"--check-levels", nullptr, "play every level with its solution and without belts, print the table", Takes::Nothing,
     [](CommandLine& o, const char*) { return turnOn(o.checkLevels); }},
    {"--levels", "LIST", "the levels --check-levels plays or --level-sheet shows, e.g. truck:3,car:7-9 or car",
     Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         o.levels.clear();
         return parseLevelList(v, o.levels) ? "" : "levels of a mode such as truck:3,car:7-9 or car";
     },
     [](const CommandLine& o) -> const char* {
         return !o.checkLevels && o.levelSheet.empty() ? "--levels goes with --check-levels or --level-sheet" : nullptr;
     }},
    {"--golden", "FILE", "with --check-levels: fail when the outcomes differ from the table in FILE", Takes::Value,
     [](CommandLine& o, const char* v) { return takeText(v, o.golden); },
     // An empty FILE is no table, as if the flag were not given.
     [](const CommandLine& o) -> const char* {
         if (o.golden.empty()) return nullptr;
         if (!o.checkLevels) return "--golden goes with --check-levels";
         if (!o.levels.empty()) return "--golden holds the whole level list; leave out --levels";
         return nullptr;
     }},
    {"--update-golden", nullptr, "with --golden: write this run's outcomes to FILE instead", Takes::Nothing,
     [](CommandLine& o, const char*) { return turnOn(o.updateGolden); },
     [](const CommandLine& o) -> const char* {
         return o.golden.empty() ? "--update-golden goes with --golden FILE" : nullptr;
     }},
    {"--soak", "[N]", "play N levels (default 1000) in one process, print memory every 100, fail if it grows",
     Takes::OptionalValue,
     [](CommandLine& o, const char* v) -> std::string {
         long n = 1000;
         if (v && (!parseCount(v, n) || n < 1)) return "a whole number of levels";
         o.soakLevels = n;
         return "";
     }},
    {"--level-sheet", "FILE", "render every level's home view into one contact sheet (PNG), print the framing",
     Takes::Value, [](CommandLine& o, const char* v) { return takeText(v, o.levelSheet); }},
    {"--level", "MODE:N", "start at level N of a mode, truck:N or car:N (car levels without the truck-5 lock)",
     Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         o.startLevel = ModeLevel::parse(v);
         return o.startLevel ? "" : "truck:N or car:N with N from 1";
     },
     [](const CommandLine& o) -> const char* {
         return o.checkLevels || o.soakLevels || !o.levelSheet.empty()
                    ? "--level starts the game at a level; --check-levels and --level-sheet take --levels"
                    : nullptr;
     }},
    {"--script", "FILE", "play a script of pointer and key input (see docs/scripting.md), then quit", Takes::Path,
     [](CommandLine& o, const char* v) { return takeText(v, o.script); },
     [](const CommandLine& o) -> const char* {
         return o.checkLevels || o.soakLevels
                    ? "--script plays a session of the game, not with --check-levels or --soak"
                    : nullptr;
     }},
    {"--screenshot-dir", "DIR", "save the script's screenshots there (the window's frames; headless, 1080x1920)",
     Takes::Path, [](CommandLine& o, const char* v) { return takeText(v, o.screenshotDir); },
     [](const CommandLine& o) -> const char* {
         return o.script.empty() ? "--screenshot-dir goes with --script" : nullptr;
     }},
    {"--screen", "WxH", "canvas size of a headless run in pixels (default 1080x1920), e.g. 1080x2340, 1536x2048",
     Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         return parseScreen(v, o.screenWidth, o.screenHeight) ? ""
                                                              : "a size such as 1080x1920 (16 to 8192 pixels a side)";
     },
     [](const CommandLine& o) -> const char* {
         return !o.headless && !o.checkLevels && !o.soakLevels && o.levelSheet.empty()
                    ? "--screen goes with --headless (a window takes the size it is given)"
                    : nullptr;
     }},
    {"--trace", "FILE", "write every physics step of a placed level to FILE as JSON Lines (docs/scripting.md)",
     Takes::Path, [](CommandLine& o, const char* v) { return takeText(v, o.trace); },
     [](const CommandLine& o) -> const char* { return o.soakLevels ? "--trace does not go with --soak" : nullptr; }},
    {"--channel", "NAME|N", "ad channel the host announces (VIVO, OPPO, DOUYIN, XIAOMI or a number)", Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         o.host.channel = DesktopHostSettings::parseChannel(v);
         return o.host.channel ? "" : "VIVO, OPPO, DOUYIN, XIAOMI or a number";
     }},
    {"--ads", "on|off", "whether the host allows ads", Takes::Value,
     [](CommandLine& o, const char* v) { return takeSwitch(v, o.host.adsEnabled); }},
    {"--ads-granted", "on|off", "grant every ad at once without showing it", Takes::Value,
     [](CommandLine& o, const char* v) { return takeSwitch(v, o.host.adsGrantedByDefault); }},
    {"--company-info", "on|off", "show the company information on the start screen", Takes::Value,
     [](CommandLine& o, const char* v) { return takeSwitch(v, o.host.showCompanyInfo); }},
    {"--toasts", "on|off", "let the game show host toasts", Takes::Value,
     [](CommandLine& o, const char* v) { return takeSwitch(v, o.host.showToasts); }},
    {"--ad-seconds", "S", "length of a simulated full-screen ad", Takes::Value,
     [](CommandLine& o, const char* v) -> std::string {
         char* end = nullptr;
         const float seconds = std::strtof(v, &end);
         if (!*v || *end || !(seconds > 0) || !std::isfinite(seconds)) return "a positive number of seconds";
         o.host.adSeconds = seconds;
         return "";
     }},
    {kHelp, nullptr, "print this list", Takes::Nothing, nullptr},
};

// --help shows a value exactly for the flags that take one.
static_assert([] {
    for (const Flag& f : kFlags) {
        if ((f.argument == nullptr) != (f.takes == Takes::Nothing)) return false;
    }
    return true;
}());

// The flag spelt `arg`, or nullptr. -h is the short spelling of --help.
const Flag* findFlag(std::string_view arg) {
    if (arg == "-h") arg = kHelp;
    for (const Flag& f : kFlags) {
        if (arg == f.name) return &f;
    }
    return nullptr;
}

}  // namespace

void CommandLine::printHelp() {
    std::printf("usage: cinch [flags]\n\n");
    for (const Flag& f : kFlags) {
        std::string left = f.name;
        if (f.argument) left += std::string(" ") + f.argument;
        std::printf("  %-22s %s\n", left.c_str(), f.help);
    }
    std::printf(
        "\nexit codes: 1 a script check, a level or a tool failed (a file it could not write), 2 a bad flag,\n"
        "3 no display, 4 another copy of the game is running with the data folder (or its lock cannot be\n"
        "opened), 5 (headless) progress could not be saved, 6 out of memory, 7 the game's assets cannot be\n"
        "loaded or its level list is broken, 128 + N stopped by signal N (after saving)\n");
}

int CommandLine::parse(int argc, char** argv) {
    std::vector<const Flag*> given;
    for (int i = 1; i < argc; ++i) {
        const char* typed = argv[i];
        const Flag* flag = findFlag(typed);
        if (!flag) {
            std::fprintf(stderr, "cinch: unknown flag '%s' (see --help)\n", typed);
            return 2;
        }
        if (std::string_view(flag->name) == kHelp) {
            printHelp();
            return 0;
        }
        const char* value = nullptr;
        if (flag->takes == Takes::OptionalValue) {
            if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) value = argv[++i];
        } else if (flag->takes != Takes::Nothing) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cinch: %s needs a value (see --help)\n", typed);
                return 2;
            }
            value = argv[++i];
            if (flag->takes == Takes::Path && !*value) {
                std::fprintf(stderr, "cinch: %s wants a path, not an empty text\n", typed);
                return 2;
            }
        }
        const std::string wants = flag->take(*this, value);
        if (!wants.empty()) {
            std::fprintf(stderr, "cinch: %s wants %s, not '%s'\n", typed, wants.c_str(), value);
            return 2;
        }
        given.push_back(flag);
    }
    // In the order of the list, so a command line that breaks two rules
    // always hears of the same one first.
    for (const Flag& f : kFlags) {
        if (!f.misfit || std::find(given.begin(), given.end(), &f) == given.end()) continue;
        if (const char* why = f.misfit(*this)) {
            std::fprintf(stderr, "cinch: %s\n", why);
            return 2;
        }
    }
    return -1;
}

}  // namespace cinch
