#pragma once
// How a surface looks: for our flat-coloured low-poly style, one colour
// (sRGB as picked, alpha below 1 draws see-through). A Material is an
// Object, so a colour tween can hold it by handle and ends when it goes.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Material final : public Object {
public:
    explicit Material(Color color = {}) : color_(color) {}

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

private:
    Color color_;
};

}  // namespace engine
