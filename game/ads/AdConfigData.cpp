#include "game/ads/AdConfigData.h"

#include "game/ads/BuildSetting.h"

ADType AdConfigData::GetADType(ADSpot adspot) { return GetADType(adspot, BuildSetting::Instance()->adChannel); }

ADType AdConfigData::GetADType(ADSpot adspot, AdChannelsType adChannels) {
    return GetADType(ToString(adspot), ToString(adChannels));
}

ADType AdConfigData::GetADType(const std::string& adspot, const std::string& adChannels) {
    const std::string cell = GetProperty(adChannels, adspot);
    if (cell.empty()) return ADType::NoAd;
    return ParseADType(cell);
}
