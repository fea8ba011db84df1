/*
 * Writes each call the game makes as one line of JSON in the data folder. call() converts the
 * arguments with toJson, adds wall clock and game time, and appends the line under the size limit.
 * A failed append is thrown to the caller, while failing_ remembers it between calls so that a run
 * of failures is logged once.
 */
#include "game/host/DesktopAnalytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostProxy.h"
#include "engine/platform/Storage.h"

namespace {

nlohmann::json toJson(const engine::HostValue& value) {
    using Kind = engine::HostValue::Kind;
    switch (value.kind()) {
        case Kind::Bool: return value.asBool();
        case Kind::Int: return value.asInt();
        case Kind::Float: return value.asFloat();
        case Kind::Text: return value.asText();
        case Kind::Object: return "<" + value.asObject().className() + ">";
        case Kind::Proxy: return "<" + value.asProxy()->interfaceName() + ">";
        case Kind::None: break;
    }
    // An argument without a value becomes null, which keeps the later ones at their positions.
    return nullptr;
}

}  // namespace

std::string DesktopAnalytics::timeStamp(std::chrono::system_clock::time_point time) {
    // Rounded down to the second, not toward 1970: a time before then has
    // its milliseconds counted on from the second before it.
    const auto second = std::chrono::floor<std::chrono::seconds>(time);
    // The floor leaves 0 to 999 here: 250 ms before 1970 gives second -1 and 750 ms, written as
    // 23:59:59.750Z.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - second).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(second);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Starts on strftime's terminator, so the 19 characters of date and time run straight on into
    // ".250Z".
    std::snprintf(text + length, sizeof text - length, ".%03dZ", int(millis));
    return text;
}

engine::HostValue DesktopAnalytics::call(const std::string& method, engine::HostArgs args) {
    // Made an array explicitly, so a call without arguments is written as [] and not null.
    nlohmann::json arguments = nlohmann::json::array();
    for (const engine::HostValue& value : args) arguments.push_back(toJson(value));
    const nlohmann::json line = {{"time", timeStamp(std::chrono::system_clock::now())},
                                 {"gameTime", engine::Time::time()},
                                 {"method", method},
                                 {"arguments", arguments}};

    const std::string file = engine::Paths::dataFolder() + "/" + FileName;
    std::string reason;
    if (!engine::AtomicFile::append(file, line.dump() + "\n", SizeLimit, reason)) {
        if (!failing_) {
            engine::Log::error("DesktopAnalytics: could not append to " + file + " (" + reason +
                               "); events are lost until it can");
        }
        failing_ = true;
        throw std::runtime_error("could not append to " + file + ": " + reason);
    }
    // A success ends the run of failures, so the next one is logged again.
    failing_ = false;
    return {};
}
