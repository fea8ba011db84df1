#pragma once
// `cinch --headless --soak [N]`: plays N levels (default 1000) one after
// another in one game scene of one process, as a player going from level to
// level would: each level of the list with its solution and then without
// belts, over and over. Every `reportEvery` levels it prints the resident
// memory, the heap in use and the number of live engine objects, and fails
// when any of them grows once every level has been played both ways.
struct DesktopHostSettings;

namespace cinch {

struct SoakSettings {
    long levels = 1000;
    long reportEvery = 100;
};

// Returns 0 when memory stayed flat, no level left an object behind,
// and every level was won with its solution and lost without belts; 1
// otherwise (also when the level list or the game scene cannot be loaded);
// 128 + N when signal N stopped it between two plays.
int runSoak(const SoakSettings& settings, const DesktopHostSettings& host);

}  // namespace cinch
