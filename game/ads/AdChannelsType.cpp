/*
 * Converts channels to names and back by table index.
 */
#include "game/ads/AdChannelsType.h"

#include <array>

#include "game/framework/EnumText.h"

namespace {
// The empty first entry fills value 0, keeping "VIVO" at 1.
constexpr std::array<std::string_view, 5> kChannelNames = {"", "VIVO", "OPPO", "DOUYIN", "XIAOMI"};
}

std::string ToString(AdChannelsType channel) { return EnumText::name(kChannelNames, int32_t(channel)); }

AdChannelsType ParseAdChannelsType(std::string_view text) {
    return AdChannelsType(EnumText::parse(kChannelNames, text, "AdChannelsType"));
}
