#pragma once
// A burst of paper confetti over the win panel each time it opens: pieces in
// bright colours shoot up from both bottom corners, tumble, flutter and fall
// out of the screen, then are gone. It draws above whatever comes before it
// under the same parent and catches no presses. Game time; the same burst
// every time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class Confetti : public engine::Component {
public:
    static constexpr int kPieces = 72;
    static constexpr float kSeconds = 3.2f;

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    // Pieces in the air.
    int Pieces() const { return int(pieces_.size()); }

private:
    struct Piece {
        engine::Handle<engine::GameObject> object;
        engine::Vec2 position, velocity;  // canvas units from the centre, y up; per second
        float angle, spin, flutter;
    };
    void Clear();

    std::vector<Piece> pieces_;
    float age_ = 0;
};
