#pragma once
// The desktop host's analytics SDK, the object behind "com.lumerix.UMEvent":
// every call is appended as one JSON line to "analytics.jsonl" in the data
// folder: {"time": wall clock (UTC, ISO 8601), "gameTime": seconds,
// "method": name, "arguments": [values as the game passed them]}. Past
// SizeLimit the file starts afresh and the older lines move to
// "analytics.jsonl.1". A line that cannot be written is not left half
// written: the call fails (as a phone SDK's call raises) and the first
// failure in a row is logged as an error.
#include <chrono>
#include <string>

#include "engine/platform/HostObjectImplementation.h"

class DesktopAnalytics : public engine::HostObjectImplementation {
public:
    static constexpr const char* ClassName = "com.lumerix.UMEvent";
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr long SizeLimit = 1 << 20;

    DesktopAnalytics() : HostObjectImplementation(ClassName) {}

    engine::HostValue call(const std::string& method, engine::HostArgs args) override;

    // The "time" of a line: 2026-03-01T12:00:05.250Z.
    static std::string timeStamp(std::chrono::system_clock::time_point time);

private:
    bool failing_ = false;
};
