#pragma once
// The kind of an ad. The member names are the cells of the ad table and
// travel to the host and to analytics.
#include <cstdint>
#include <string>
#include <string_view>

enum class ADType : int32_t {
    NoAd = 0,
    RewardVideoAD = 1,
    SceneVideoAD = 2,
    CPAD = 3,
    NativeStartAD = 4,
    NativeEndAD = 5,
    BannerStartAD = 6,
    BannerEndAD = 7,
    NativeAD_L = 8,
    InsertAD = 9,
    NativeAD_M = 10,
    NativeAD_S = 11,
    NativeAD_L_End = 12,
    NativeAD_M_End = 13,
    NativeAD_S_End = 14,
};

// The kinds that the channel rate limit and the large native timer apply to.
constexpr bool IsLimitedKind(ADType type) {
    return type == ADType::SceneVideoAD || type == ADType::NativeStartAD || type == ADType::NativeAD_L;
}

// The member name, or the value in decimal.
std::string ToString(ADType type);
// Raises ConfigValueError for text that names no member.
ADType ParseADType(std::string_view text);
