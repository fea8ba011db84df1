#pragma once
// The component singleton: a service that lives as a component on a scene
// object (it needs per-frame calls or routines, or the host addresses it by
// object name). Instance() finds the first active T in the loaded scenes, or
// makes an object "(Singleton)" + the type name carrying a new T. It neither
// keeps the object across scene loads nor calls Init(): the derived class and
// its owner do that.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/framework/GameState.h"
#include "game/framework/TypeName.h"

template <class T>
class MonoSingletonBase : public engine::Component {
public:
    static T* Instance() {
        engine::Handle<T>& instance = gameState<Instance_>().instance;
        if (!instance) instance = engine::findObjectOfType<T>();
        if (!instance) {
            engine::GameObject* object = engine::GameObject::create("(Singleton)" + TypeName<T>());
            instance = object->addComponent<T>();
        }
        return instance.get();
    }

    virtual void Init() = 0;

private:
    // The engine null test applies: a component destroyed with its object
    // makes the next Instance() search again.
    struct Instance_ {
        engine::Handle<T> instance;
    };
};
