#pragma once
// Back to a game that has never started, in the same engine context: the
// runtime reset (every object, routine and timer gone), the game's own state
// dropped (every service singleton, cached host handle and listener), and
// the loaded assets unloaded. A fresh engine context needs none of this; the
// level run calls it between two runs in one context. With `keepAssets` the
// assets already loaded stay loaded: a process whose asset files cannot
// change between runs (the level checker's) need not decode every picture again.
void forgetGameProcessState(bool keepAssets = false);
