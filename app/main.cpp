/*
 * Runs the game inside one engine context, unless parsing the options yields an exit code of zero
 * or more.
 */
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/EngineContext.h"

int main(int argc, char** argv) {
    engine::EngineContext context;
    cinch::CommandLine options;
    if (int code = options.parse(argc, argv); code >= 0) return code;
    return cinch::GameApp(options).run();
}
