#pragma once
// The process-wide owner of the player record. It loads the save file
// "PlayerData" once, on first use of Instance(); the game changes the record
// in memory and SavePlayerData() writes it back (on focus changes and quit).
#include <string>

#include "game/data/IJsonData.h"
#include "game/data/PlayerDataParam.h"

class PlayerData : public IJsonData<PlayerData> {
public:
    PlayerData();

    // The record is loaded by the constructor; there is nothing to set up.
    void Init() override {}

    void SavePlayerData();
    // Refreshes the whole minutes of play from the seconds.
    void ComputeTotalTime();

    // Refreshes the minutes first, so every reader sees the current value.
    int PlayGameTotalTime();
    bool IsA() const { return playerData._isA; }
    void SetIsA(bool value) { playerData._isA = value; }
    int TotalTime() const { return playerData._TotalTime; }
    void SetTotalTime(int value) { playerData._TotalTime = value; }
    // The overall counter across both modes.
    int CurLevel() const { return playerData._level; }
    void SetCurLevel(int value) { playerData._level = value; }
    int InCarCurLevel() const { return playerData._InCarLevel; }
    void SetInCarCurLevel(int value) { playerData._InCarLevel = value; }
    int OutCarCurLevel() const { return playerData._OutCarLevel; }
    void SetOutCarCurLevel(int value) { playerData._OutCarLevel = value; }
    bool IsInCar() const { return playerData._IsInCar; }
    void SetIsInCar(bool value) { playerData._IsInCar = value; }
    int ADSkipCurLevelShow() const { return playerData._ADSkipCurLevelShow; }
    void SetADSkipCurLevelShow(int value) { playerData._ADSkipCurLevelShow = value; }
    int ADSkipCurLevelClick() const { return playerData._ADSkipCurLevelClick; }
    void SetADSkipCurLevelClick(int value) { playerData._ADSkipCurLevelClick = value; }
    int ADSkipCurLevelFinish() const { return playerData._ADSkipCurLevelFinish; }
    void SetADSkipCurLevelFinish(int value) { playerData._ADSkipCurLevelFinish = value; }
    int ADSkipLevelWhenFailClick() const { return playerData._ADSkipLevelWhenFailClick; }
    void SetADSkipLevelWhenFailClick(int value) { playerData._ADSkipLevelWhenFailClick = value; }
    int ADSkipLevelWhenFailFinish() const { return playerData._ADSkipLevelWhenFailFinish; }
    void SetADSkipLevelWhenFailFinish(int value) { playerData._ADSkipLevelWhenFailFinish = value; }
    int ADTipsClick() const { return playerData._ADTipsClick; }
    void SetADTipsClick(int value) { playerData._ADTipsClick = value; }
    int ADTipsShow() const { return playerData._ADTipsShow; }
    void SetADTipsShow(int value) { playerData._ADTipsShow = value; }
    int ADTipsFinish() const { return playerData._ADTipsFinish; }
    void SetADTipsFinish(int value) { playerData._ADTipsFinish = value; }
    const std::string& DieReason() const { return playerData.Causeofdeath; }
    void SetDieReason(const std::string& value) { playerData.Causeofdeath = value; }

    // Set once by the constructor and never replaced; callers change its
    // fields directly.
    PlayerDataParam playerData;
};
