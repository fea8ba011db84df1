#pragma once
// Assets by resource path: a path without extension under the shipped
// assets folder, for example "Data/CSV/AdConfigData" for
// assets/Data/CSV/AdConfigData.csv. Typed assets (data assets, templates and
// scenes, and the kinds other subsystems add a loader for) are loaded once
// and cached; a failed load logs why, returns a null handle and is tried
// again on the next request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class Resources {
public:
    // Makes the asset at a resource path; logs and returns nullptr on failure.
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& path)>;

    // The assets folder. Defaults to $CINCH_ASSETS, else the source tree's assets/.
    static void setRoot(std::string folder);
    static const std::string& root();

    // A text asset (.csv or .txt), or nothing when no such asset exists.
    static std::optional<std::string> loadText(std::string_view path);

    // The asset of type T at `path`, loaded on first use.
    template <class T>
    static Handle<T> load(std::string_view path) {
        static_assert(std::is_base_of_v<Asset, T>);
        return Handle<T>(static_cast<T*>(loadAsset(typeid(T), path)));
    }
    static Asset* loadAsset(std::type_index type, std::string_view path);

    // How assets of `type` are made (data assets and templates are built in).
    static void setLoader(std::type_index type, Loader loader);

    // assets/<path>.json parsed (comments allowed), or nothing after logging
    // that the file is missing or malformed, nests deeper than 256 levels or
    // gives a key twice in one object (the file, the object and the key).
    // Every JSON asset is read through here.
    static std::optional<nlohmann::json> loadJson(std::string_view path);

    // Why the file at `file` (a path under the root, extension included)
    // cannot be read: missing, or there but not to be had (too many open
    // files, permissions); empty when it can.
    static std::string whyUnreadable(std::string_view file);

    // Destroys every cached asset; their handles turn null. For tests and
    // tools that change asset files under a running process.
    static void unloadAll();
};

}  // namespace engine
