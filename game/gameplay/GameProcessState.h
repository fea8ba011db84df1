#pragma once
// Back to a process that has never started the game, as far as the game's
// own state goes: no asset loaded, no service singleton made, no host handle
// cached. The game itself never calls it; everything that starts the game
// more than once in one process does, between runs: the tests, the level
// run and the soak, the benchmarks. The engine's runtime (scene objects,
// systems) is reset separately, before this. With `keepAssets` the assets
// already loaded stay loaded: a process whose asset files cannot change
// between runs (the level checker's) need not decode every picture again.
void forgetGameProcessState(bool keepAssets = false);
