#include "engine/assets/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::string& rootFolder() {
    static std::string root = defaultRoot();
    return root;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

void Resources::setRoot(std::string folder) { rootFolder() = std::move(folder); }

const std::string& Resources::root() { return rootFolder(); }

std::optional<std::string> Resources::loadText(std::string_view path) {
    for (const char* extension : {".csv", ".txt"}) {
        if (auto text = readFile(root() + "/" + std::string(path) + extension)) return text;
    }
    return std::nullopt;
}

}  // namespace engine
