#pragma once
// Where in the game an ad is asked for. The member names are the row keys of
// the ad table and travel to the host and to analytics.
#include <cstdint>
#include <string>
#include <string_view>

enum class ADSpot : int32_t {
    SkipCurLevel = 0,
    SkipLevelWhenFail = 1,
    RestartLevel = 2,
    UIWinPanel = 3,
    UIFailPanel = 4,
    UIHomePanel = 5,
    UIOpenTipPanel = 6,
    UIOpenSkipPanel = 7,
    UseTip = 8,
    LoopNativeL = 9,
    Banner = 10,
};

// The member name, or the value in decimal.
std::string ToString(ADSpot spot);
// Raises ConfigValueError for text that names no member.
ADSpot ParseADSpot(std::string_view text);
