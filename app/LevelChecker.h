#pragma once
// `cinch --headless --check-levels [--levels truck:3,car:7-9]`: plays every
// level of both level lists headless through the real game code and checks
// that its recorded solution (assets/Prefabs/Level/<name>.solution.json) wins with
// every strapped piece and every dummy near where it was at Go, that the
// level is lost with no belt buckled, that careless input before the solution
// moves nothing before Go, and reports where a level is still won with one
// solution belt left out. It also lays the solution in four drag styles
// (lifted, straight, looped, wrong buckle first), each with Go at two
// moments (and with each solution belt left out in each style), and with the belts in other buckles, and reports what
// fails there (lost, launched, a rope inside a body at Go, a piece off its place): reported, not broken. Each play is
// judged by its trace (app/RunTrace). Levels run in child processes spread over every core; the table comes out in
// level order, the truck levels first, each row keyed by its mode and level ("truck:4"), so a new level of one mode
// changes no row of the other.
//
// `--golden FILE` compares the outcomes with a committed table: the same
// table without the seconds each level took (which vary from run to run).
// A physics change that changes which levels are won, how or when they are
// lost, fails the check until the table is written again on purpose with
// `--update-golden`.
#include <string>
#include <vector>

#include "app/ModeLevel.h"

namespace cinch {

struct GoldenTable {
    std::string path;     // empty: no comparison
    bool update = false;  // write the outcomes to `path` instead of comparing
};

// `levels` names levels of a mode (number 0: all of that mode); empty checks
// them all. Returns 0 when every checked level wins with its solution and is
// lost without belts, 1 otherwise (also when a level cannot be loaded or
// played, when the game would refuse the level list, and when the outcomes
// differ from `golden`), 2 (and nothing played) when a level is outside its
// list or the trace cannot be written, 128 + N when signal N stopped the
// check (its children killed with it). With a `tracePath` every
// play's trace is written there, level after level.
int runLevelChecker(const std::vector<ModeLevel>& levels, const GoldenTable& golden = {},
                    const std::string& tracePath = "");

}  // namespace cinch
