/*
 * Tears the game down in order: live objects first, then the state their callbacks use, then
 * assets.
 */
#include "game/gameplay/GameProcessState.h"

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "game/framework/GameState.h"

void forgetGameProcessState(bool keepAssets) {
    engine::Runtime::get().reset();
    engine::context().parts().drop<GameState>();
    if (!keepAssets) engine::Resources::unloadAll();
}
