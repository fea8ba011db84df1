#pragma once
// The hint colour of a buckle, set in the level template.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TXColor : public engine::Component {
public:
    engine::Color Color{1, 1, 1, 1};
};
