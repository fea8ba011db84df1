#pragma once
// A picture for user-interface images: a PNG under assets/, by resource path
// ("Sprites/UI/BtnGo" for assets/Sprites/UI/BtnGo.png).
#include "engine/assets/Asset.h"

namespace engine::ui {

class Sprite : public Asset {};

}  // namespace engine::ui
