/*
 * Loads the tuning asset on first use and keeps its handle; after a failed load, callers share one
 * static default-valued object.
 */
#include "game/gameplay/EnvGlobalConfig.h"

#include "engine/assets/Resources.h"

EnvGlobalConfig* EnvGlobalConfig::Instance() {
    if (!_instance && !_loadFailed) {
        _instance = engine::Resources::load<EnvGlobalConfig>("ConfigData/EnvGlobalConfig");
        _loadFailed = !_instance;
    }
    if (!_instance) {
        static EnvGlobalConfig defaults;
        return &defaults;
    }
    return _instance.get();
}
