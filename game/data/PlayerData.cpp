#include "game/data/PlayerData.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/PlayerDataJson.h"

PlayerData::PlayerData() {
    auto text = InitData(FileName, true, false);
    if (!text) {
        _unreadable = true;
        _saveFailed = true;
        engine::Log::error(
            engine::format("{0} could not be read; it is left as it is and this run's progress is not saved over it",
                           FileTool::RootPath() + FileName));
        return;
    }
    _saveFailed = LastWriteFailed;  // a first start that could not create the file
    std::string problem;
    if (auto record = PlayerDataJson::read(*text, problem)) {
        playerData = std::move(*record);
        ClampLevelNumbers();
    } else {
        KeepDamagedFile(problem + "; starting from a new record");
    }
}

// Level numbers start at 1. A stored 0 or less would place no level on every
// start; the rest of the record is still good, so only the number is mended.
void PlayerData::ClampLevelNumbers() {
    const std::pair<const char*, std::int32_t*> levels[] = {
        {"_level", &playerData._level},
        {"_InCarLevel", &playerData._InCarLevel},
        {"_OutCarLevel", &playerData._OutCarLevel},
    };
    for (const auto& [name, level] : levels) {
        if (*level >= 1) continue;
        engine::Log::warning(engine::format("{0}: member {1} is {2}, below the first level; 1 is used instead",
                                            FileTool::RootPath() + FileName, name, *level));
        *level = 1;
    }
}

bool PlayerData::SavePlayerData() {
    if (_unreadable) return false;
    const bool saved = SaveData(PlayerDataJson::write(playerData));
    _saveFailed = _saveFailed || !saved;
    return saved;
}

void PlayerData::ComputeTotalTime() { playerData._PlayGameTotalTime = playerData._TotalTime / 60; }

int PlayerData::PlayGameTotalTime() {
    ComputeTotalTime();
    return playerData._PlayGameTotalTime;
}
