#pragma once
// A picture for user-interface images: a PNG under assets/, by resource path
// ("Sprites/UI/BtnGo" for assets/Sprites/UI/BtnGo.png). The pixels are
// decoded on load, which needs no GL context (headless runs load scenes with
// sprites all the same); the painter makes the texture when it first draws it.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine::ui {

class Sprite final : public Asset {
public:
    Sprite() = default;
    explicit Sprite(engine::Image pixels) : pixels_(std::move(pixels)) {}

    // RGBA, rows from the top; empty for a sprite made without pixels.
    const engine::Image& pixels() const { return pixels_; }
    Vec2 size() const { return {pixels_.width(), pixels_.height()}; }

    // The Resources loader: null (logged) when the PNG is missing or unreadable.
    static std::unique_ptr<Asset> load(const std::string& path);

private:
    engine::Image pixels_;
};

}  // namespace engine::ui
