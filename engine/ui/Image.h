#pragma once
// A picture or a plain colour (optionally with rounded corners).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Component {
public:
    Handle<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float cornerRadius = 0;

    void setSprite(Handle<Sprite> s) { sprite = s; }
};

}  // namespace engine::ui
