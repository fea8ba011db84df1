#pragma once
// The desktop host's analytics SDK, the object behind "com.lumerix.UMEvent":
// every call is appended as one JSON line to "analytics.jsonl" in the data
// folder: {"time": wall clock (UTC, ISO 8601), "gameTime": seconds,
// "method": name, "arguments": [values as the game passed them]}.
#include <string>

#include "engine/platform/HostObjectImplementation.h"

class DesktopAnalytics : public engine::HostObjectImplementation {
public:
    static constexpr const char* ClassName = "com.lumerix.UMEvent";
    static constexpr const char* FileName = "analytics.jsonl";

    DesktopAnalytics() : HostObjectImplementation(ClassName) {}

    engine::HostValue call(const std::string& method, engine::HostArgs args) override;
};
