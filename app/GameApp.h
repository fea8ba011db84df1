#pragma once
#include <optional>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"

namespace cinch {

// Sets up the engine for a windowed or headless run and drives the frames.
class GameApp {
public:
    explicit GameApp(const CommandLine& options) : options_(options) {}
    int run();

private:
    using Script = std::optional<std::vector<ScriptStep>>;
    int runHeadless(Script script);
    int runWindowed(Script script);
    // The exit code of a run that ended in its own time, or of one a signal stopped.
    static int exitCode(int stopSignal, const std::optional<ScriptPlayer>& player);
    const CommandLine& options_;
};

}  // namespace cinch
