/*
 * Converts placements to names and back through one table indexed by enum value.
 */
#include "game/ads/ADSpot.h"

#include <array>

#include "game/framework/EnumText.h"

namespace {
// Keep the order of ADSpot: "UseTip" is at index 8, its value.
constexpr std::array<std::string_view, 11> kSpotNames = {
    "SkipCurLevel", "SkipLevelWhenFail", "RestartLevel", "UIWinPanel",  "UIFailPanel", "UIHomePanel",
    "UIOpenTipPanel", "UIOpenSkipPanel", "UseTip",       "LoopNativeL", "Banner",
};
}

std::string ToString(ADSpot spot) { return EnumText::name(kSpotNames, int32_t(spot)); }

ADSpot ParseADSpot(std::string_view text) { return ADSpot(EnumText::parse(kSpotNames, text, "ADSpot")); }
