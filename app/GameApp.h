#pragma once
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"

namespace cinch {

// Sets up the engine for a windowed or headless run and drives the frames.
// Exit codes besides 0: 1 a script check failed or a file (a trace, a
// screenshot) could not be written, 2 a bad flag, 3 no display,
// 4 another copy of the game holds the data folder (or its lock cannot be
// opened), 5 (headless) progress could not be saved, 6 out of memory (no
// further save), 7 the game's assets cannot be loaded or its level list is
// broken, 128 + N stopped by signal N.
class GameApp {
public:
    static constexpr int FolderInUse = 4;
    static constexpr int ProgressNotSaved = 5;
    static constexpr int OutOfMemory = 6;
    static constexpr int AssetsMissing = 7;

    explicit GameApp(const CommandLine& options) : options_(options) {}
    int run();

private:
    using Script = std::optional<std::vector<ScriptStep>>;
    int checkStartLevel() const;
    bool takeDataFolder();
    // Sets the game up; false (said in one line) when it lacks assets it cannot start without.
    bool startGame(bool headless);
    int runHeadless(Script script);
    int runWindowed(Script script);
    // The exit code of a run that ended in its own time, or of one a signal stopped.
    static int exitCode(int stopSignal, const std::optional<ScriptPlayer>& player);
    const CommandLine& options_;
    bool folderUnusable_ = false;
};

}  // namespace cinch
