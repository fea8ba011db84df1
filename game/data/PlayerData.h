#pragma once
// The process-wide owner of the player record. It loads the save file
// "PlayerData" once, on first use of Instance(); the game changes the record
// in memory and SavePlayerData() writes it back: on focus changes and quit,
// and whenever the player would mind losing a change (a level result, a mode
// switch, a reward).
//
// A save that is there but cannot be read (permissions, an I/O error) is not
// damaged: it is left as it is and nothing is written over it for the rest
// of the run. A damaged one (contents that are no record) is kept aside and
// the game starts from a new record.
#include <cstdint>
#include <limits>
#include <string>

#include "game/data/IJsonData.h"
#include "game/data/PlayerDataParam.h"

class PlayerData : public IJsonData<PlayerData> {
public:
    // The save, in the data folder.
    static constexpr const char* FileName = "PlayerData";

    PlayerData();

    // The record is loaded by the constructor; there is nothing to set up.
    void Init() override {}

    // True when the record is on the disk now; a failure is logged.
    bool SavePlayerData();
    // Whether some change of this run could not be kept: a save failed, or
    // was refused because the save could not be read at start.
    bool SaveFailed() const { return _saveFailed; }

    // One more, for the record's counters: a counter at the largest 32-bit
    // number stays there instead of wrapping around to a negative one.
    static std::int32_t OneMore(std::int32_t count) {
        return count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count;
    }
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

private:
    void ClampLevelNumbers();

    bool _unreadable = false;  // the save at start could not be read: never write over it
    bool _saveFailed = false;
};
