#pragma once
// `cinch --headless --check-levels [--levels 3,7-9]`: plays every level of
// the level list headless through the real game code and checks that its
// recorded solution (assets/Prefabs/Level/<name>.solution.json) wins, that
// the level is lost with no belt buckled, and reports where a level is still
// won with one solution belt left out. Levels run in child processes spread
// over every core; the table comes out in level order.
#include <string>
#include <vector>

namespace cinch {

// `levels` holds 1-based entries of the level list (1-20 out-car, 21-40
// in-car with the shipped list); empty checks them all. Returns 0 when
// every checked level wins with its solution and is lost without belts, 1
// otherwise (also when a level cannot be loaded or played). With a
// `tracePath` every play's trace is written there, level after level.
int runLevelChecker(const std::vector<int>& levels, const std::string& tracePath = "");

}  // namespace cinch
