#pragma once
// A CSV table as the ad table: loaded through ICSVData with the ad table's
// rules (every placement on every channel resolves to an ad kind or a
// ConfigValueError), every accepted cell converted, and the same text read by
// the stand-alone CSVFileTool.
#include <span>

#include "fuzz/targets/FuzzWorld.h"
#include "game/ads/AdConfigData.h"
#include "game/data/CSVFileTool.h"
#include "game/framework/ConfigValueError.h"

namespace fuzzing {

inline void feedCsvTable(std::span<const std::uint8_t> input) {
    FuzzWorld& world = FuzzWorld::get();
    const std::string path = world.assetsFolder() + "Data/CSV/" + AdConfigData::TableName + ".csv";
    FuzzWorld::write(path, textOf(input));

    AdConfigData::ResetInstance();
    AdConfigData& table = *AdConfigData::Instance();
    check(table.GetDataRow() == static_cast<int>(table.GetIDList().size()), "one data row per id");
    for (int spot = 0; spot <= static_cast<int>(ADSpot::Banner); ++spot) {
        for (int channel = 0; channel <= static_cast<int>(AdChannelsType::XIAOMI) + 1; ++channel) {
            try {
                table.GetADType(ADSpot(spot), AdChannelsType(channel));
            } catch (const ConfigValueError&) {
            }
        }
    }
    const std::string columns[] = {"VIVO", "OPPO", "DOUYIN", "XIAOMI", ""};
    for (const std::string& id : table.GetIDList()) {
        for (const std::string& column : columns) {
            try {
                table.GetPropertyToInt(column, id);
            } catch (const CSVValueError&) {
            }
            try {
                table.GetPropertyToFloat(column, id);
            } catch (const CSVValueError&) {
            }
            try {
                table.GetPropertyToBool(column, id);
            } catch (const CSVValueError&) {
            }
        }
    }
    AdConfigData::ResetInstance();

    CSVFileTool file(path);
    // The edges are what matters; a wide table would only slow the run down.
    for (int row = -1; row <= std::min(file.rowCount + 1, 8); ++row) {
        for (int column = -1; column <= std::min(file.colCount + 1, 8); ++column) file.GetValue(row, column);
        file.GetValue(row, "VIVO");
    }
}

}  // namespace fuzzing
