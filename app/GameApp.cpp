#include "app/GameApp.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace cinch {

int GameApp::run() {
    if (options_.headless) return runHeadless();
    std::fprintf(stderr,
                 "cinch: no display could be opened here; use --headless (see --help for the flags that work "
                 "without a display)\n");
    return 3;
}

int GameApp::runHeadless() {
    engine::Runtime& runtime = engine::Runtime::get();
    const long frames = options_.frames.value_or(-1);
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        runtime.runFrame(engine::Time::fixedDeltaTime);
        if (runtime.quitRequested()) break;
    }
    runtime.quit();
    return 0;
}

}  // namespace cinch
