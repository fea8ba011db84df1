#include "game/ads/AdConfigData.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/ads/BuildSetting.h"

ADType AdConfigData::GetADType(ADSpot adspot) { return GetADType(adspot, BuildSetting::Instance()->adChannel); }

ADType AdConfigData::GetADType(ADSpot adspot, AdChannelsType adChannels) {
    return GetADType(ToString(adspot), ToString(adChannels));
}

ADType AdConfigData::GetADType(const std::string& adspot, const std::string& adChannels) {
    // Without a column every placement of the channel has no ad: the skips
    // and hints it refuses should not go unexplained.
    if (!HasColumn(adChannels) && _channelsWarned.insert(adChannels).second) {
        engine::Log::warning(engine::format(
            "Ad table {0} has no column for channel {1}: every placement resolves to NoAd", TableName, adChannels));
    }
    const std::string cell = GetProperty(adChannels, adspot);
    if (cell.empty()) return ADType::NoAd;
    return ParseADType(cell);
}
