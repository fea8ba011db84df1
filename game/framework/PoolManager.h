#pragma once
// Named pools of scene objects made from templates, so that objects are taken
// and given back instead of created and destroyed. A pool made for a
// component type is also found by that type's name. Every object handed out
// is remembered with the pool it came from, so that it can only go back
// there. Misuse is logged and otherwise ignored. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/BasePool.h"
#include "game/framework/TypeName.h"

class PoolManager : public engine::Component {
public:
    // The last component created; null once it is destroyed.
    static PoolManager* Instance() { return instance.get(); }

    // Parent of every pool's root; set in the scene, else made at creation
    // (an object "PoolRoot" that survives scene loads).
    engine::Handle<engine::Transform> PoolRoot;
    std::unordered_map<std::string, std::unique_ptr<BasePool>> allPoolDict;
    // Typed pools by their component's type name; owned by allPoolDict.
    std::unordered_map<std::string, BasePool*> tPoolDict;
    // Instance id of every object ever handed out → the pool name or type
    // name it was taken by. Never pruned.
    std::unordered_map<int, std::string> objIDFromPoolDict;

    void onCreate() override;

    // T is engine::GameObject for a pool known by name only, else the
    // component type its objects carry. A second pool of one component type
    // throws std::logic_error, after it has been registered by name.
    template <class T>
    void InitPool(const std::string& poolName, int initCount, int maxCount, const std::string& path,
                  BasePool::Callback spawnCallback = nullptr, BasePool::Callback recycleCallback = nullptr);

    engine::GameObject* Spawn(const std::string& poolName);
    template <class T>
    T* Spawn();

    void Recycle(const std::string& poolName, engine::GameObject* go);
    template <class T>
    void Recycle(engine::GameObject* go);

    bool CheckRecycleIsLegal(engine::GameObject* go, const std::string& poolName);

private:
    static constexpr const char* PlainObjectError = "泛型方法不支持GameObject类型的池，请使用按池名的 Spawn / Recycle";

    BasePool* typedPool(const std::string& typeName);

    static inline engine::Handle<PoolManager> instance;
};

template <class T>
void PoolManager::InitPool(const std::string& poolName, int initCount, int maxCount, const std::string& path,
                           BasePool::Callback spawnCallback, BasePool::Callback recycleCallback) {
    if (allPoolDict.contains(poolName)) {
        engine::Log::error("已存在这个池 ====== " + poolName);
        return;
    }
    auto pool = std::make_unique<BasePool>(poolName, initCount, maxCount, PoolRoot.get(), path);
    pool->m_callBack_Spawn = std::move(spawnCallback);
    pool->m_callBack_Recycle = std::move(recycleCallback);
    BasePool* registered = allPoolDict.emplace(poolName, std::move(pool)).first->second.get();
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        engine::Log::info("创建池：  " + poolName);
    } else {
        const std::string typeName = TypeName<T>();
        engine::Log::info("创建池：  " + typeName + "    " + poolName);
        if (!tPoolDict.emplace(typeName, registered).second)
            throw std::logic_error("a pool of type " + typeName + " exists already; " + poolName +
                                   " is known by its name only");
    }
}

template <class T>
T* PoolManager::Spawn() {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        engine::Log::error(PlainObjectError);
        return nullptr;
    } else {
        const std::string typeName = TypeName<T>();
        BasePool* pool = typedPool(typeName);
        if (!pool) return nullptr;
        engine::GameObject* go = pool->Spawn();
        if (!go) return nullptr;
        objIDFromPoolDict.try_emplace(go->instanceId(), typeName);
        return go->getComponent<T>();
    }
}

template <class T>
void PoolManager::Recycle(engine::GameObject* go) {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        engine::Log::error(PlainObjectError);
    } else {
        const std::string typeName = TypeName<T>();
        if (!CheckRecycleIsLegal(go, typeName)) return;
        if (BasePool* pool = typedPool(typeName)) pool->Recycle(go);
    }
}
