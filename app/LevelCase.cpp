/*
 * Turns requested mode and level numbers into playable cases by looking each up in the game's
 * level lists and loading the solution recorded beside its prefab. Trouble with the lists ends the
 * whole read, while trouble with one level stays in that case's error.
 */
#include "app/LevelCase.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "game/gameplay/LevelService.h"

namespace cinch {
namespace {

// The throw for an absent file and the JSON library's own exceptions end in the same catch. Plugs
// read before a bad entry are still returned, so go by `error`, not by an empty result.
std::vector<Plug> readSolution(const std::string& path, std::string& error) {
    const auto file = engine::Resources::loadJson(path);
    std::vector<Plug> plugs;
    try {
        if (!file) throw std::runtime_error("missing or malformed");
        for (const nlohmann::json& p : file->at("solution")) {
            plugs.push_back({p.at("belt").get<std::string>(), p.at("buckle").get<std::string>()});
        }
    } catch (const std::exception& e) {
        error = engine::format("{0}.json: no solution ({1})", path, e.what());
    }
    return plugs;
}

}  // namespace

std::vector<LevelCase> LevelCase::readList(const std::vector<ModeLevel>& wanted, std::string& listError) {
    // Must come first: the list is a data asset whose type is registered here.
    registerAssetTypes();
    listError = LevelService::ListProblem();
    if (!listError.empty()) return {};
    const auto list = LevelService::LevelListAsset();
    std::vector<ModeLevel> levels;
    for (const ModeLevel& w : wanted.empty() ? std::vector<ModeLevel>{{false, 0}, {true, 0}} : wanted) {
        const int count = int(list->LevelList(w.inCar).size());
        if (w.number != 0) levels.push_back(w);
        // Number 0 stands for the whole mode: with three levels listed it becomes 1, 2, 3.
        for (int n = 1; w.number == 0 && n <= count; ++n) levels.push_back({w.inCar, n});
    }
    std::vector<LevelCase> cases;
    for (const ModeLevel& level : levels) {
        const std::vector<LevelConfig_DefaultConfig>& entries = list->LevelList(level.inCar);
        LevelCase c;
        c.inCar = level.inCar;
        c.levelNumber = level.number;
        if (level.number > int(entries.size())) {
            c.outsideList = true;
            c.error = engine::format("no {0}: the {1} list has {2} levels", level.text(),
                                     ModeLevel::modeName(level.inCar), entries.size());
        } else {
            // Level numbers count from 1, entries from 0.
            c.name = entries[size_t(level.number - 1)].name;
            c.solution = readSolution("Prefabs/Level/" + c.name + ".solution", c.error);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace cinch
