#pragma once
// The level list asset's text for tests: the out-car and in-car lists of
// level template names, in order.
#include <string>
#include <vector>

inline std::string levelListJson(const std::vector<std::string>& outCar, const std::vector<std::string>& inCar) {
    auto entries = [](const std::vector<std::string>& names) {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) list += ", ";
            list += "{\"id\": " + std::to_string(i + 1) + ", \"name\": \"" + names[i] + "\"}";
        }
        return "[" + list + "]";
    };
    return R"({"type": "LevelConfig_DataConfig", "fields": {"OutCarLevelList": )" + entries(outCar) +
           R"(, "InCarLevelList": )" + entries(inCar) + "}}";
}
