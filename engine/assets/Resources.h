#pragma once
// Assets by resource path: a path without extension under the shipped
// assets folder, for example "Data/CSV/AdConfigData" for
// assets/Data/CSV/AdConfigData.csv.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    // The assets folder. Defaults to $CINCH_ASSETS, else the source tree's assets/.
    static void setRoot(std::string folder);
    static const std::string& root();

    // A text asset (.csv or .txt), or nothing when no such asset exists.
    static std::optional<std::string> loadText(std::string_view path);
};

}  // namespace engine
