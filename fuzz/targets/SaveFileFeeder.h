#pragma once
// The save file "PlayerData" as the game reads it at start-up: the text form
// on its own (which must survive a save and a reload unchanged), then the
// whole load through the store, which must start from a new record, keep a
// damaged file aside and never crash.
#include <filesystem>
#include <span>

#include "fuzz/targets/FuzzWorld.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataJson.h"

namespace fuzzing {

inline void feedSaveFile(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    const std::string text = textOf(input);

    std::string problem;
    const auto record = PlayerDataJson::read(text, problem);
    if (record) {
        const std::string saved = PlayerDataJson::write(*record);
        std::string again;
        const auto reread = PlayerDataJson::read(saved, again);
        check(reread.has_value(), "a saved record reads back");
        check(PlayerDataJson::write(*reread) == saved, "a saved record reads back unchanged");
    } else {
        check(!problem.empty(), "a refused save says why");
    }

    FuzzWorld::write(world.dataFolder() + "PlayerData", text);
    PlayerData::ResetInstance();
    PlayerData& data = *PlayerData::Instance();
    if (!record) check(data.CurLevel() == 1 && data.InCarCurLevel() == 1, "a damaged save starts a new record");
    PlayerData::ResetInstance();
    // Damaged copies would pile up over millions of runs.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(world.dataFolder(), error)) {
        if (entry.path().filename().string().starts_with("PlayerData.damaged-")) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace fuzzing
