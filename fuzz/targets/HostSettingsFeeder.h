#pragma once
// The host's setting messages as they arrive: a message name and one text to
// the object "PlatformSetting". The first byte picks one of the messages (or
// takes the text up to the first line feed as the name), the rest is the text.
#include <span>

#include "engine/core/Runtime.h"
#include "fuzz/targets/FuzzWorld.h"
#include "game/ads/PlatformSetting.h"

namespace fuzzing {

inline void feedHostSettings(std::span<const std::uint8_t> input) {
    FuzzWorld::get();
    static const char* const kMessages[] = {"SetAllAdsEnable",      "SetAdsDefaultEnable", "SetIsShowMoreGame",
                                            "IsShowCompanyInfo",    "IsShowVeltoToast",    "SetAdChannel",
                                            "SetExchangeCodeState", "SetCompanyInfoState"};
    constexpr size_t kMessageCount = std::size(kMessages);
    if (input.empty()) return;
    PlatformSetting::Instance()->Init();
    std::string text = textOf(input.subspan(1));
    std::string message;
    if (input[0] % (kMessageCount + 1) < kMessageCount) {
        message = kMessages[input[0] % (kMessageCount + 1)];
    } else {
        const size_t end = text.find('\n');
        message = text.substr(0, end);
        text = end == std::string::npos ? "" : text.substr(end + 1);
    }
    engine::sendMessage(PlatformSetting::ObjectName, message, text);
}

}  // namespace fuzzing
