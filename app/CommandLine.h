#pragma once
// The flags of the cinch binary. parse() prints help or an error itself.
#include <optional>
#include <string>
#include <vector>

#include "app/ModeLevel.h"
#include "game/host/DesktopHostSettings.h"

namespace cinch {

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::optional<long> frames;
    bool checkLevels = false;
    std::vector<ModeLevel> levels;        // for --check-levels and --level-sheet; empty: all
    std::optional<ModeLevel> startLevel;  // --level: the mode and level the game starts at
    std::string golden;                   // for --check-levels: the committed outcomes
    bool updateGolden = false;
    std::optional<long> soakLevels;
    std::string levelSheet;  // the contact sheet's file
    std::string script;
    std::string screenshotDir;
    std::string trace;  // JSON Lines of every physics step while a level is placed
    // The canvas of a headless run in pixels: what is rendered, what
    // screenshots hold, where pointers and projections land.
    int screenWidth = 1080;
    int screenHeight = 1920;
    // What the desktop host pushes to the game as host settings.
    DesktopHostSettings host;

    // -1 to go on, otherwise the exit code (0 after --help, 2 on a bad flag).
    int parse(int argc, char** argv);
    static void printHelp();
};

}  // namespace cinch
