/*
 * Turns entry numbers into playable cases in one pass. The list is loaded once, then each number
 * is checked against it, split into mode and level, and paired with the plugs from its own
 * solution file. A bad entry doesn't stop the others, so cases match the requested numbers one for
 * one, in order and with duplicates kept.
 */
#include "app/LevelCase.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/LevelConfig_DataConfig.h"

namespace cinch {
namespace {

// Missing files, absent keys and wrong types all end in the one catch. Plugs read before a bad
// element are still returned, so check `error` rather than emptiness; an empty "solution" array is
// no error.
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

std::vector<LevelCase> LevelCase::readList(const std::vector<int>& wanted, std::string& listError) {
    engine::AssetSystem::initialise();
    registerGameplayTypes();
    const auto list = engine::Resources::load<LevelConfig_DataConfig>("Data/AssetConfig/LevelConfig");
    if (!list) {
        listError = "the level list Data/AssetConfig/LevelConfig cannot be loaded";
        return {};
    }
    const std::vector<LevelConfig_DefaultConfig>& entries = list->LevelConfig_DefaultConfigList;
    // The first half is out-car, the second in-car. With 7 entries half is 3, so 1 to 6 are
    // playable and the seventh is left out.
    const int half = int(entries.size() / 2);
    std::vector<int> numbers = wanted;
    if (numbers.empty()) {
        for (int i = 1; i <= 2 * half; ++i) numbers.push_back(i);
    }
    std::vector<LevelCase> cases;
    for (int entry : numbers) {
        LevelCase c;
        c.entry = entry;
        if (entry < 1 || entry > 2 * half) {
            c.outsideList = true;
            c.error = engine::format("no entry {0}: the list plays entries 1 to {1}", entry, 2 * half);
        } else {
            c.name = entries[size_t(entry - 1)].name;
            c.inCar = entry > half;
            // With half = 3, entry 5 is in-car level 2 and entry 3 is out-car level 3.
            c.levelNumber = c.inCar ? entry - half : entry;
            c.solution = readSolution("Prefabs/Level/" + c.name + ".solution", c.error);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace cinch
