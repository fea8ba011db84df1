/*
 * Keeps idle copies of one template for reuse. Spawn hands out the copy parked last, or makes a
 * new one when none is left; Recycle parks it again or destroys it when the pool is full. Both run
 * their callback, if set, on the object.
 */
#include "game/framework/BasePool.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

BasePool::BasePool(std::string name, int initCount, int maxCount, engine::Transform* poolRoot, std::string path)
    : PoolRoot(poolRoot),
      m_name(std::move(name)),
      m_initCount(initCount),
      m_maxCount(maxCount),
      m_path(std::move(path)) {
    Init();
}

void BasePool::Init() {
    // With an initial count of 5 and a maximum of 3, three are made. The first failure ends the
    // filling.
    for (int i = 0; i < std::min(m_initCount, m_maxCount); ++i) {
        engine::GameObject* go = CreateObject();
        if (!go) return;
        m_goStack.push_back(go);
    }
}

engine::GameObject* BasePool::CreateObject() {
    // Loaded on first need and then kept; after a failed load the next call tries again.
    if (!m_template) m_template = engine::Resources::load<engine::Template>(m_path);
    if (!m_template) return nullptr;
    root();
    engine::GameObject* go = engine::instantiate(m_template);
    if (go) park(go);
    return go;
}

engine::GameObject* BasePool::Spawn() {
    engine::GameObject* go = nullptr;
    if (!m_goStack.empty()) {
        go = m_goStack.back().get();
        m_goStack.pop_back();
    }
    // Reached with an empty stack, but also when the popped handle's object was destroyed
    // elsewhere. The result is null if creation fails too.
    if (!go) go = CreateObject();
    if (go && m_callBack_Spawn) m_callBack_Spawn(go);
    return go;
}

void BasePool::Recycle(engine::GameObject* go) {
    if (!go) return;
    // Parked twice, one object would be handed out twice.
    if (std::find(m_goStack.begin(), m_goStack.end(), engine::Handle<engine::GameObject>(go)) != m_goStack.end()) {
        engine::Log::error("对象已经在池中了 ===== " + m_name);
        return;
    }
    if (m_callBack_Recycle) m_callBack_Recycle(go);
    // The maximum limits parked objects, not those in use: at 2, a third one returned is
    // destroyed, after its callback has run.
    if (static_cast<int>(m_goStack.size()) >= m_maxCount) {
        engine::destroy(go);
        return;
    }
    park(go);
    m_goStack.push_back(go);
}

// Made on first need, under the common root; made again if it was destroyed.
engine::Transform* BasePool::root() {
    if (!BasePoolRoot) BasePoolRoot = engine::GameObject::create(m_name, PoolRoot.get())->transform();
    return BasePoolRoot.get();
}

void BasePool::park(engine::GameObject* go) {
    go->transform()->setParent(root(), true);
    // Set after the parent, as the position is relative to it. The slot is the stack size before
    // the push, so the first object gets 0.
    go->transform()->setLocalPosition(ParkingPosition(m_goStack.size()));
}
