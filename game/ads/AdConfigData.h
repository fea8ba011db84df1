#pragma once
// The ad table "AdConfigData": one row per placement (ADSpot member name),
// one column per channel (AdChannelsType member name), each cell an ADType
// member name or empty.
#include <set>
#include <string>

#include "game/ads/ADSpot.h"
#include "game/ads/ADType.h"
#include "game/ads/AdChannelsType.h"
#include "game/data/ICSVData.h"

class AdConfigData : public ICSVData<AdConfigData> {
public:
    static constexpr const char* TableName = "AdConfigData";

    AdConfigData() { RefreshData(); }

    // Reloads the table, replacing what was held.
    void RefreshData() {
        InitData(TableName);
        _channelsWarned.clear();
    }

    // The kind for the placement on the channel of BuildSetting.
    ADType GetADType(ADSpot adspot);
    ADType GetADType(ADSpot adspot, AdChannelsType adChannels);
    // NoAd for an empty or absent cell; a cell that names no ADType member
    // raises ConfigValueError. A channel without a column is warned of once.
    ADType GetADType(const std::string& adspot, const std::string& adChannels);

private:
    std::set<std::string> _channelsWarned;
};
