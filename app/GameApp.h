#pragma once
#include "app/CommandLine.h"

namespace cinch {

// Sets up the engine for a windowed or headless run and drives the frames.
// Exit codes besides 0: 1 a script check failed, 2 a bad flag, 3 no display,
// 4 another copy of the game holds the data folder, 5 (headless) progress
// could not be saved.
class GameApp {
public:
    static constexpr int FolderInUse = 4;
    static constexpr int ProgressNotSaved = 5;

    explicit GameApp(const CommandLine& options) : options_(options) {}
    int run();

private:
    bool takeDataFolder();
    int runHeadless();
    int runWindowed();
    const CommandLine& options_;
    bool folderUnusable_ = false;
};

}  // namespace cinch
