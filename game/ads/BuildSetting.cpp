#include "game/ads/BuildSetting.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/ads/ConfigValueError.h"

namespace {

bool readBool(const nlohmann::json& value, const std::string& field) {
    if (!value.is_boolean()) throw ConfigValueError(engine::format("field {0} must be true or false", field));
    return value.get<bool>();
}

// A member name ("XIAOMI") or a number, as the host's SetAdChannel gives it.
AdChannelsType readChannel(const nlohmann::json& value) {
    if (value.is_string()) return ParseAdChannelsType(value.get<std::string>());
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number >= INT32_MIN && number <= INT32_MAX) return AdChannelsType(int32_t(number));
    }
    throw ConfigValueError("field adChannel must be a channel name or a 32-bit integer");
}

}  // namespace

BuildSetting* BuildSetting::Instance() {
    if (!_instance) _instance = std::make_unique<BuildSetting>(Load());
    return _instance.get();
}

void BuildSetting::ResetInstance() { _instance.reset(); }

BuildSetting BuildSetting::Load() {
    const std::string file = engine::Resources::root() + "/" + ResourcePath + ".json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::warning(engine::format("BuildSetting: {0} not found; using the default settings", file));
        return BuildSetting();
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJson(text.str());
    } catch (const std::exception& error) {
        engine::Log::error(engine::format("BuildSetting: {0}: {1}; using the default settings", file, error.what()));
        return BuildSetting();
    }
}

BuildSetting BuildSetting::FromJson(std::string_view text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ConfigValueError(engine::format("not valid JSON ({0})", error.what()));
    }
    if (!root.is_object()) throw ConfigValueError("the settings must be a JSON object");

    BuildSetting setting;
    for (const auto& [field, value] : root.items()) {
        if (field == "adEnable") setting.adEnable = readBool(value, field);
        else if (field == "adDefaultEnable") setting.adDefaultEnable = readBool(value, field);
        else if (field == "isVeltoShowToast") setting.isVeltoShowToast = readBool(value, field);
        else if (field == "showMoreGame") setting.showMoreGame = readBool(value, field);
        else if (field == "showCompanyInfo") setting.showCompanyInfo = readBool(value, field);
        else if (field == "adChannel") setting.adChannel = readChannel(value);
        // A misspelt field would otherwise silently ship its default.
        else throw ConfigValueError(engine::format("unknown field {0}", field));
    }
    return setting;
}

void BuildSetting::EventChange() {
    // A snapshot, so a listener may add or remove listeners.
    const std::vector<ChangeListener> listeners = eventChange;
    for (const ChangeListener& listener : listeners) listener.callback();
}

void BuildSetting::AddEventChange(const void* owner, std::function<void()> callback) {
    eventChange.push_back({owner, std::move(callback)});
}

void BuildSetting::RemoveEventChange(const void* owner) {
    std::erase_if(eventChange, [owner](const ChangeListener& listener) { return listener.owner == owner; });
}
