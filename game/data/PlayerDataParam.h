#pragma once
// Everything the game remembers about the player between runs. The field
// order is the member order of the save file, so new fields go where the
// save format wants them, not where they read nicely.
#include <cstdint>
#include <map>
#include <string>

struct PlayerDataParam {
    bool _isA = true;
    std::int32_t _level = 1;
    std::int32_t _PlayGameTotalTime = 0;
    std::int32_t _TotalTime = 0;
    bool _IsInCar = false;
    std::int32_t _InCarLevel = 1;
    std::int32_t _OutCarLevel = 1;
    bool _isFirstPlayGameAndLoadHomePanel = true;
    bool _isFirstPlayGameAndLoadGamePanel = true;
    bool _isFirstPlayGameAndLoadWinPanel = true;
    bool _isFirstPlayGameAndLoadFailPanel = true;
    bool _isFirstPlayGameAndLoadRewardPanel = true;
    std::map<std::string, std::string> TimeEventDict;
    std::map<std::string, std::int32_t> LevelStartOnceDict;
    bool _isFirstPlayGameAndStart = true;
    std::int32_t _ADSkipCurLevelClick = 0;
    std::int32_t _ADSkipCurLevelFinish = 0;
    std::int32_t _ADSkipCurLevelShow = 0;
    std::int32_t _ADSkipLevelWhenFailClick = 0;
    std::int32_t _ADSkipLevelWhenFailFinish = 0;
    std::int32_t _ADTipsClick = 0;
    std::int32_t _ADTipsShow = 0;
    std::int32_t _ADTipsFinish = 0;
    std::string Causeofdeath;
};
