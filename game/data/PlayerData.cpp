#include "game/data/PlayerData.h"

#include "game/data/PlayerDataJson.h"

namespace {
constexpr const char* kSaveFileName = "PlayerData";
}

PlayerData::PlayerData() {
    auto text = InitData(kSaveFileName, true, false);
    if (!text) {
        KeepDamagedFile("the file could not be read; starting from a new record");
        return;
    }
    std::string problem;
    if (auto record = PlayerDataJson::read(*text, problem)) {
        playerData = std::move(*record);
    } else {
        KeepDamagedFile(problem + "; starting from a new record");
    }
}

void PlayerData::SavePlayerData() { SaveData(PlayerDataJson::write(playerData)); }

void PlayerData::ComputeTotalTime() { playerData._PlayGameTotalTime = playerData._TotalTime / 60; }

int PlayerData::PlayGameTotalTime() {
    ComputeTotalTime();
    return playerData._PlayGameTotalTime;
}
