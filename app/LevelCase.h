#pragma once
// A level of the level lists as the level checker and the soak play it: the
// mode and level number that select it, and its recorded solution
// (assets/Prefabs/Level/<name>.solution.json).
#include <string>
#include <vector>

#include "app/ModeLevel.h"

namespace cinch {

// One belt end plugged into one buckle, both as object paths below the level root.
struct Plug {
    std::string belt, buckle;
};

struct LevelCase {
    std::string name;
    bool inCar = false;
    int levelNumber = 0;  // the player's level of that mode, its entry in the mode's list
    std::vector<Plug> solution;
    std::string error;         // the case could not be set up
    bool outsideList = false;  // no such entry (then `error` says so)

    // "truck:4": how the flags and the checker's table name the level.
    std::string key() const { return ModeLevel{inCar, levelNumber}.text(); }

    // The level lists as the game reads them, and the cases of the wanted
    // levels (empty: every level, the out-car ones first). A level outside
    // its list or without a readable solution is a case with `error` set; a
    // list that cannot be loaded or that the game would refuse gives no
    // cases and `listError`.
    static std::vector<LevelCase> readList(const std::vector<ModeLevel>& wanted, std::string& listError);
};

}  // namespace cinch
