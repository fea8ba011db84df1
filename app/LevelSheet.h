#pragma once
// `cinch --headless --level-sheet FILE [--levels LIST] [--screen WxH]`:
// renders every level of the lists (or the listed ones) as the player first sees it (the level placed and settled
// under the home panel) and lays the pictures out on one contact sheet, the
// out-car levels in the top rows and the in-car levels under them, so a
// designer sees all of them at once. It prints one line per level with
// where the vehicle sits on the canvas and what breaks the framing rule.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/ModeLevel.h"

namespace cinch {

// Returns 0 when the sheet was written and every level is framed as it
// must be; 1 when a level breaks the rule or cannot be placed; 3 without a
// GL context.
int runLevelSheet(const std::string& path, const std::vector<ModeLevel>& levels, glm::ivec2 screen);

}  // namespace cinch
