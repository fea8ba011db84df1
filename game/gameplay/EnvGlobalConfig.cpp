/*
 * Loads the tuning asset on first use and keeps either the asset or the failure for later calls.
 */
#include "game/gameplay/EnvGlobalConfig.h"

#include "engine/assets/Resources.h"
#include "game/framework/GameState.h"

namespace {
struct Stored {
    engine::Handle<EnvGlobalConfig> asset;
    bool loadFailed = false;
    EnvGlobalConfig defaults;
};
}  // namespace

EnvGlobalConfig* EnvGlobalConfig::Instance() {
    Stored& s = gameState<Stored>();
    if (!s.asset && !s.loadFailed) {
        s.asset = engine::Resources::load<EnvGlobalConfig>("ConfigData/EnvGlobalConfig");
        s.loadFailed = !s.asset;
    }
    return s.asset ? s.asset.get() : &s.defaults;
}

// Clears only the failure flag: an asset that did load stays cached and is not read again.
void EnvGlobalConfig::RetryLoad() { gameState<Stored>().loadFailed = false; }
