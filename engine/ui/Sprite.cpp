/*
 * Loads a PNG under the resource root as a sprite. A missing file and an unreadable one are logged
 * with different messages and both return null, so a sprite returned from here has pixels.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine::ui {

std::unique_ptr<Asset> Sprite::load(const std::string& path) {
    const std::string file = Resources::root() + "/" + path + ".png";
    if (!std::filesystem::exists(file)) {
        Log::error(path + ".png: no such sprite under " + Resources::root());
        return nullptr;
    }
    engine::Image pixels = engine::Image::readFile(file);
    if (pixels.empty()) {
        Log::error(path + ".png: not a readable picture");
        return nullptr;
    }
    return std::make_unique<Sprite>(std::move(pixels));
}

}  // namespace engine::ui
