#pragma once
#include "app/CommandLine.h"

namespace cinch {

// Sets up the engine for a windowed or headless run and drives the frames.
class GameApp {
public:
    explicit GameApp(const CommandLine& options) : options_(options) {}
    int run();

private:
    int runHeadless();
    int runWindowed();
    const CommandLine& options_;
};

}  // namespace cinch
