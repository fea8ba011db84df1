#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    {"--help", nullptr, "print this list"},
};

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
        std::printf("  %-18s %s\n", left.c_str(), f.help);
    }
}

int CommandLine::parse(int argc, char** argv) {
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
        } else {
            std::fprintf(stderr, "cinch: unknown flag '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    return -1;
}

}  // namespace cinch
