#include "engine/assets/Resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/assets/Template.h"
#include "engine/core/EngineContext.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

std::string defaultRoot() {
    if (const char* env = std::getenv("CINCH_ASSETS"); env && *env) return env;
#ifdef CINCH_SOURCE_DIR
    return std::string(CINCH_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

struct RootFolder {
    std::string folder = defaultRoot();
};

std::string& rootFolder() { return context().part<RootFolder>().folder; }

// `error` is the open's errno on failure: ENOENT is a missing asset, the
// rest (EMFILE, EACCES) an asset that is there but cannot be had now.
std::optional<std::string> readFile(const std::string& path, int& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = errno;
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string whyNotRead(int error) {
    return error == ENOENT ? "no such asset under " + Resources::root()
                           : "cannot be read under " + Resources::root() + ": " + std::strerror(error);
}

using AssetKey = std::pair<std::type_index, std::string>;

struct Cache {
    std::unordered_map<std::type_index, Resources::Loader> loaders{{typeid(Template), &Template::load}};
    std::map<AssetKey, std::unique_ptr<Asset>> assets;
    // Loads under way, so that an asset that needs itself is refused, not recursed into.
    std::set<AssetKey> loading;
};

Cache& cache() { return context().part<Cache>(); }

}  // namespace

void Resources::setRoot(std::string folder) { rootFolder() = std::move(folder); }

const std::string& Resources::root() { return rootFolder(); }

std::optional<std::string> Resources::loadText(std::string_view path) {
    for (const char* extension : {".csv", ".txt"}) {
        int error = 0;
        if (auto text = readFile(root() + "/" + std::string(path) + extension, error)) return text;
    }
    return std::nullopt;
}

Asset* Resources::loadAsset(std::type_index type, std::string_view path) {
    Cache& c = cache();
    AssetKey key{type, std::string(path)};
    if (auto it = c.assets.find(key); it != c.assets.end()) return it->second.get();
    auto loader = c.loaders.find(type);
    if (loader == c.loaders.end()) {
        Log::error("Resources: no loader for the asset type asked for at '" + key.second + "'");
        return nullptr;
    }
    if (c.loading.count(key)) {
        Log::error(key.second + ".json: refers to itself (through nested templates or asset fields)");
        return nullptr;
    }
    c.loading.insert(key);
    std::unique_ptr<Asset> asset = loader->second(key.second);
    c.loading.erase(key);
    if (!asset) return nullptr;
    asset->resourcePath_ = key.second;
    Asset* raw = asset.get();
    c.assets[key] = std::move(asset);
    return raw;
}

void Resources::setLoader(std::type_index type, Loader loader) { cache().loaders[type] = std::move(loader); }

std::optional<nlohmann::json> Resources::loadJson(std::string_view path) {
    const std::string file = std::string(path) + ".json";
    int error = 0;
    auto text = readFile(root() + "/" + file, error);
    if (!text) {
        Log::error(file + ": " + whyNotRead(error));
        return std::nullopt;
    }
    // Loading copies values, and a JSON copy recurses once per level: a file
    // nested far deeper than any asset needs would overflow the stack. A key
    // given twice is refused rather than letting the last one win unseen.
    std::string problem;
    auto json = JsonReader::read(*text, {.deepest = 256, .comments = true, .duplicateKeys = false}, problem);
    if (!json) Log::error(file + ": " + problem);
    return json;
}

std::string Resources::whyUnreadable(std::string_view file) {
    int error = 0;
    return readFile(root() + "/" + std::string(file), error) ? "" : whyNotRead(error);
}

void Resources::unloadAll() {
    // Move the assets out first: destroying one must not touch a half-cleared map.
    auto assets = std::move(cache().assets);
    cache().assets.clear();
    assets.clear();
}

}  // namespace engine
