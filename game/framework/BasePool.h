#pragma once
// One pool of scene objects copied from a template: idle objects stay active
// and are parked far from the origin under the pool's own root object. The
// scene owns the objects; the pool keeps handles to the idle ones. Main
// thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"

class BasePool {
public:
    using Callback = std::function<void(engine::GameObject*)>;

    // Fills the pool with min(initCount, maxCount) objects.
    BasePool(std::string name, int initCount, int maxCount, engine::Transform* poolRoot, std::string path);

    void Init();
    // A new copy of the template, parked under the pool's root but not made
    // idle; nullptr (logged by the loader) when the template does not load.
    engine::GameObject* CreateObject();
    // An idle object, or a new one when none is left (or the one on top was
    // destroyed meanwhile). It is not moved.
    engine::GameObject* Spawn();
    // Parks the object as idle, or destroys it when maxCount are idle already.
    void Recycle(engine::GameObject* go);

    // Where the n-th idle object waits, in the pool root's space.
    static engine::Vec3 ParkingPosition(size_t n) { return {5000.0f + 5.0f * n, 5000.0f, 5000.0f}; }

    engine::Handle<engine::Transform> PoolRoot;
    engine::Handle<engine::Transform> BasePoolRoot;
    std::string m_name;
    int m_initCount;
    int m_maxCount;
    std::string m_path;
    Callback m_callBack_Spawn;
    Callback m_callBack_Recycle;
    // Idle objects; the last one is the next handed out.
    std::vector<engine::Handle<engine::GameObject>> m_goStack;
    engine::Handle<engine::Template> m_template;

private:
    engine::Transform* root();
    void park(engine::GameObject* go);
};
