#pragma once
// Owns and advances every tween. It takes part in the frame as an engine
// system, made and added to the runtime with the first tween of the engine
// context. Tweens advance in game time after the
// timed routines, oldest first. A tween of d seconds ends d seconds of game
// time after it was made, in the same frame as a routine's wait of d seconds
// begun with it, and after older tweens in that frame: a tween made as
// another completes starts from what that completion left.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The engine context's tweens.
    static TweenSystem& current() { return context().part<TweenSystem>(); }

    Tween* add(std::unique_ptr<Tween> tween);
    // The tween ends at once; its handle tests null unless it is the tween
    // whose value or completion is being set right now, which ends after that.
    void kill(Tween* tween);
    size_t activeCount() const { return tweens_.size(); }

    // Seeds for the shakes' random offsets: the same sequence after every
    // reset, so that a run repeats exactly.
    uint32_t nextRandomSeed() { return seeds_(); }

    void advance(float dt) override;
    void reset() override;

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
    Tween* running_ = nullptr;
    bool advancing_ = false;
    std::mt19937 seeds_;
};

}  // namespace engine
