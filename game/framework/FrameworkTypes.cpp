/*
 * Binds component types to the names scenes use; PoolRoot is the one field a scene can fill, and
 * PoolManager makes its own when it is null.
 */
#include "game/framework/FrameworkTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/framework/AudioManager.h"
#include "game/framework/EventID.h"
#include "game/framework/PoolManager.h"

void registerFrameworkTypes() {
    engine::ComponentRegistry::add<PoolManager>("PoolManager").field("PoolRoot", &PoolManager::PoolRoot);
    engine::ComponentRegistry::add<AudioManager>("AudioManager");
    engine::ComponentRegistry::add<EventID>("EventID");
}
