/*
 * Takes objects out of named pools and puts them back, with a ledger from instance id to pool key
 * deciding where each may return. Spawn writes the ledger, and CheckRecycleIsLegal reads it before
 * an object reaches its pool. InitPool has to register a pool first; a miss is logged and gives
 * null or no action.
 */
#include "game/framework/PoolManager.h"

#include "engine/core/Runtime.h"

void PoolManager::onCreate() {
    instance = this;
    if (!PoolRoot) {
        engine::GameObject* root = engine::GameObject::create("PoolRoot");
        PoolRoot = root->transform();
        engine::dontDestroyOnLoad(root);
    }
}

engine::GameObject* PoolManager::Spawn(const std::string& poolName) {
    auto found = allPoolDict.find(poolName);
    if (found == allPoolDict.end()) {
        engine::Log::error("没有这个池 ===== " + poolName);
        return nullptr;
    }
    engine::GameObject* go = found->second->Spawn();
    // A pooled object keeps its instance id when reused, so try_emplace leaves the first recorded
    // key in place.
    if (go) objIDFromPoolDict.try_emplace(go->instanceId(), poolName);
    return go;
}

void PoolManager::Recycle(const std::string& poolName, engine::GameObject* go) {
    if (!CheckRecycleIsLegal(go, poolName)) return;
    auto found = allPoolDict.find(poolName);
    if (found == allPoolDict.end()) {
        engine::Log::error("没有这个池 ===== " + poolName);
        return;
    }
    found->second->Recycle(go);
}

bool PoolManager::CheckRecycleIsLegal(engine::GameObject* go, const std::string& poolName) {
    if (!go) {
        engine::Log::error("回收的对象为空 ===== " + poolName);
        return false;
    }
    auto found = objIDFromPoolDict.find(go->instanceId());
    if (found == objIDFromPoolDict.end()) {
        engine::Log::error("没有这个ID对象，确定这个对象是从池中取出的吗？？？    " + std::to_string(go->instanceId()));
        return false;
    }
    // An object first taken through Spawn<T>() is recorded under the type name, so it goes back
    // through Recycle<T>().
    if (found->second != poolName) {
        engine::Log::error("对象放错池了！！   该对象的池是" + found->second + "  而你想放入" + poolName);
        return false;
    }
    return true;
}

BasePool* PoolManager::typedPool(const std::string& typeName) {
    auto found = tPoolDict.find(typeName);
    if (found == tPoolDict.end()) {
        engine::Log::error("不存在这个类型的池 ===== " + typeName);
        return nullptr;
    }
    return found->second;
}
