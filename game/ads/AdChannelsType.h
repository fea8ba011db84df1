#pragma once
// The distribution channel of a build. The member names head the columns of
// the ad table; there is no member 0, and the host may set any number.
#include <cstdint>
#include <string>
#include <string_view>

enum class AdChannelsType : int32_t {
    VIVO = 1,
    OPPO = 2,
    DOUYIN = 3,
    XIAOMI = 4,
};

// The member name, or the value in decimal (no table column has such a name).
std::string ToString(AdChannelsType channel);
// Raises ConfigValueError for text that names no member.
AdChannelsType ParseAdChannelsType(std::string_view text);
