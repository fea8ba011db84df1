#pragma once
// Simulates the ropes among its object's descendants at every physics step
// while it is enabled. Switching it off freezes every one of its ropes where
// it lies (the game does this when the run starts).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rope;

class RopeSolver final : public Component {
public:
    Vec3 gravity{0, -9.81f, 0};  // m/s², in the solver's space
    int iterations = 12;         // per substep (RopeChain::iterations)

    const std::vector<Handle<Rope>>& ropes() const { return ropes_; }
    void simulate(float dt);  // dt in s

    void onEnable() override;
    void onDisable() override;

private:
    friend class Rope;
    void adopt(Rope* rope);
    void release(Rope* rope);
    std::vector<Handle<Rope>> ropes_;
};

}  // namespace engine
