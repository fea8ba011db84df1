#pragma once
// The level key names the level in play in every analytics event:
// "CarInSide" + the in-car level in in-car mode, else "CarOutSide" + the
// out-car level (CarOutSide7). It is read from the player record at each use.
#include <string>

#include "game/data/PlayerData.h"

inline std::string CurrentLevelKey() {
    PlayerData* player = PlayerData::Instance();
    return player->IsInCar() ? "CarInSide" + std::to_string(player->InCarCurLevel())
                             : "CarOutSide" + std::to_string(player->OutCarCurLevel());
}
