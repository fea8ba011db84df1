#pragma once
// The step of a gift or purchase prompt that a gift report counts.
#include <cstdint>

enum class GiftEventType : int32_t {
    Activate = 0,
    Auto = 1,
    Show = 2,
    Click = 3,
    Pay = 4,
};
