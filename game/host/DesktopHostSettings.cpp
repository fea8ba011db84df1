/*
 * Turns JSON text into a set of optional host settings, and that set into the method and text
 * pairs sent to the game. loadFile reads the settings file and passes its text to fromJson, which
 * throws on the first problem it meets; loadFile catches that, logs it and returns an empty set.
 * mergedWith then lays a second set over the first, and messages lists what is set. A field nobody
 * gave stays an empty optional through all these steps, which is how "not given" differs from
 * false or 0.
 */
#include "game/host/DesktopHostSettings.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/Storage.h"
#include "game/ads/AdChannelsType.h"
#include "game/framework/ConfigValueError.h"

namespace {

const char* boolText(bool value) { return value ? "True" : "False"; }

bool readBool(const nlohmann::json& value, const std::string& key) {
    if (!value.is_boolean()) throw std::invalid_argument(key + " must be true or false");
    return value.get<bool>();
}

}  // namespace

std::optional<int32_t> DesktopHostSettings::parseChannel(std::string_view text) {
    // The name lookup gets an upper-cased copy, changed for ASCII letters only. The number is read
    // further down from the untouched text, once the lookup has thrown ConfigValueError.
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    try {
        return int32_t(ParseAdChannelsType(upper));
    } catch (const ConfigValueError&) {
    }
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number: "12x" stops before the end, "3000000000" is out of range
    // for int32_t, and a leading space or "+" is refused by from_chars. A leading minus is
    // accepted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

DesktopHostSettings DesktopHostSettings::fromJson(std::string_view text) {
    nlohmann::json root;
    // A number too large for a double (1e400) throws out_of_range, not parse_error.
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("not valid JSON: ") + error.what());
    }
    if (!root.is_object()) throw std::invalid_argument("expected an object");
    DesktopHostSettings settings;
    for (const auto& [key, value] : root.items()) {
        if (key == "channel") {
            std::optional<int32_t> channel;
            if (value.is_string()) channel = parseChannel(value.get<std::string>());
            // Going through text applies the 32-bit check of parseChannel, so 3000000000 leaves
            // channel empty and throws below. 5.0 is not an integer to the JSON library and ends
            // the same way.
            if (value.is_number_integer()) channel = parseChannel(std::to_string(value.get<int64_t>()));
            if (!channel) throw std::invalid_argument("channel must be a channel name or a 32-bit number");
            settings.channel = channel;
        } else if (key == "adsEnabled") {
            settings.adsEnabled = readBool(value, key);
        } else if (key == "adsGrantedByDefault") {
            settings.adsGrantedByDefault = readBool(value, key);
        } else if (key == "showCompanyInfo") {
            settings.showCompanyInfo = readBool(value, key);
        } else if (key == "showToasts") {
            settings.showToasts = readBool(value, key);
        } else if (key == "adSeconds") {
            // The type test must come first: get<double>() on a string throws the library's own
            // exception, which loadFile does not catch.
            if (!value.is_number() || value.get<double>() < 0) {
                throw std::invalid_argument("adSeconds must be a number of seconds, 0 or more");
            }
            settings.adSeconds = value.get<float>();
        } else {
            // One misspelt key rejects the whole document, including the settings already read
            // from it.
            throw std::invalid_argument(key + ": unknown setting");
        }
    }
    return settings;
}

DesktopHostSettings DesktopHostSettings::loadFile() {
    const std::string file = engine::Paths::dataFolder() + "/" + FileName;
    std::string reason;
    bool missing = false;
    const auto text = engine::RegularFile::read(file, reason, missing);
    if (!text) {
        if (!missing) engine::Log::error(file + ": " + reason + "; the host settings of this file are ignored");
        return {};
    }
    try {
        return fromJson(*text);
    } catch (const std::invalid_argument& error) {
        engine::Log::error(file + ": " + error.what() + "; the host settings of this file are ignored");
        return {};
    }
}

DesktopHostSettings DesktopHostSettings::mergedWith(const DesktopHostSettings& overrides) const {
    DesktopHostSettings merged = *this;
    // Tests whether a value is present, not what it is, so an override of false still replaces
    // true.
    if (overrides.channel) merged.channel = overrides.channel;
    if (overrides.adsEnabled) merged.adsEnabled = overrides.adsEnabled;
    if (overrides.adsGrantedByDefault) merged.adsGrantedByDefault = overrides.adsGrantedByDefault;
    if (overrides.showCompanyInfo) merged.showCompanyInfo = overrides.showCompanyInfo;
    if (overrides.showToasts) merged.showToasts = overrides.showToasts;
    if (overrides.adSeconds) merged.adSeconds = overrides.adSeconds;
    return merged;
}

std::vector<std::pair<std::string, std::string>> DesktopHostSettings::messages() const {
    std::vector<std::pair<std::string, std::string>> messages;
    // adSeconds has no message here; it stays a value for the host side to read.
    if (channel) messages.emplace_back("SetAdChannel", std::to_string(*channel));
    if (adsEnabled) messages.emplace_back("SetAllAdsEnable", boolText(*adsEnabled));
    if (adsGrantedByDefault) messages.emplace_back("SetAdsDefaultEnable", boolText(*adsGrantedByDefault));
    if (showCompanyInfo) messages.emplace_back("IsShowCompanyInfo", boolText(*showCompanyInfo));
    if (showToasts) messages.emplace_back("IsShowVeltoToast", boolText(*showToasts));
    return messages;
}
