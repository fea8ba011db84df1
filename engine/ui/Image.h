#pragma once
// A picture or a plain colour (optionally with rounded corners) filling its
// widget rectangle. The colour tints the sprite; without a sprite it is the
// fill. A raycast target catches pointer presses in its rectangle, so a panel
// background keeps presses from reaching the level behind it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Component {
public:
    Handle<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float cornerRadius = 0;  // canvas units
    bool raycastTarget = true;

    void setSprite(Handle<Sprite> s) { sprite = s; }
};

}  // namespace engine::ui
