/*
 * Converts ad kinds to names and back through one table indexed by enum value.
 */
#include "game/ads/ADType.h"

#include <array>

#include "game/framework/EnumText.h"

namespace {
// Keep the order of ADType: "NativeAD_M" is at index 10, its value; new kinds go last.
constexpr std::array<std::string_view, 15> kADTypeNames = {
    "NoAd",       "RewardVideoAD", "SceneVideoAD", "CPAD",           "NativeStartAD",
    "NativeEndAD", "BannerStartAD", "BannerEndAD", "NativeAD_L",     "InsertAD",
    "NativeAD_M", "NativeAD_S",    "NativeAD_L_End", "NativeAD_M_End", "NativeAD_S_End",
};
}

std::string ToString(ADType type) { return EnumText::name(kADTypeNames, int32_t(type)); }

ADType ParseADType(std::string_view text) { return ADType(EnumText::parse(kADTypeNames, text, "ADType")); }
