#pragma once
// A level of the level list as the level checker and the soak play it: its
// place in the list, the mode and level number that select it, and its
// recorded solution (assets/Prefabs/Level/<name>.solution.json).
#include <string>
#include <vector>

namespace cinch {

// One belt end plugged into one buckle, both as object paths below the level root.
struct Plug {
    std::string belt, buckle;
};

struct LevelCase {
    int entry = 0;  // 1-based position in the level list
    std::string name;
    bool inCar = false;
    int levelNumber = 0;  // the player's level of that mode that selects the entry
    std::vector<Plug> solution;
    std::string error;  // the case could not be set up
    bool outsideList = false;  // no such entry (then `error` says so)

    // The level list as the game reads it, and the cases of the wanted
    // 1-based entries (empty: every entry). An entry outside the list or
    // without a readable solution is a case with `error` set; a list that
    // cannot be loaded gives no cases and `listError`.
    static std::vector<LevelCase> readList(const std::vector<int>& wanted, std::string& listError);
};

}  // namespace cinch
