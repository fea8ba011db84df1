/*
 * Runs the game, unless parsing gives a non-negative code to exit with.
 */
#include "app/CommandLine.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    cinch::CommandLine options;
    if (int code = options.parse(argc, argv); code >= 0) return code;
    return cinch::GameApp(options).run();
}
