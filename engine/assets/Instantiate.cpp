/*
 * Makes new objects out of a template or a live object. A template goes straight to
 * TemplateBuilder; a live object is copied in two passes inside one creation batch. The first pass
 * walks a snapshot of the subtree, creates objects and components, and notes each original with
 * its copy in a remap. The second pass copies the registered fields through that remap, which by
 * then knows the whole new tree, so references may point forwards, backwards or upwards in it.
 */
#include "engine/assets/Instantiate.h"

#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// The original subtree as it was before the copy began, so that a copy put
// inside its own original is not copied again.
struct Source {
    GameObject* object;
    std::vector<Source> children;
};

Source snapshot(GameObject* object) {
    Source source{object, {}};
    Transform* t = object->transform();
    for (size_t i = 0; i < t->childCount(); ++i) source.children.push_back(snapshot(t->child(i)->gameObject()));
    return source;
}

class ObjectCopier {
public:
    GameObject* copy(const Source& source, Transform* parent) {
        GameObject* original = source.object;
        GameObject* copy = GameObject::create(original->name(), parent);
        if (original->tag() != copy->tag()) copy->setTag(original->tag());
        copy->setLayer(original->layer());
        if (!original->activeSelf()) copy->setActive(false);
        Transform* from = original->transform();
        Transform* to = copy->transform();
        to->setLocalPosition(from->localPosition());
        to->setLocalRotation(from->localRotation());
        to->setLocalScale(from->localScale());
        remap_.add(original, copy);
        remap_.add(from, to);
        for (const auto& component : original->components()) {
            // The new object already has a transform, and its pose and remap entry were dealt with
            // above; adding this one would repeat it.
            if (component.get() == from) continue;
            const ComponentType* type = ComponentRegistry::typeOf(*component);
            if (!type) {
                Log::warning("instantiate: a component of an unregistered type on '" + original->name() +
                             "' is not copied");
                continue;
            }
            Component* added = type->addTo(copy);
            added->setEnabled(component->enabled());
            remap_.add(component.get(), added);
            pairs_.emplace_back(component.get(), added, type);
        }
        for (const Source& child : source.children) this->copy(child, to);
        return copy;
    }

    // After the whole tree exists, so that references can be remapped.
    void copyFields() {
        for (auto& [from, to, type] : pairs_) type->fields().copy(type->fieldOwner(from), type->fieldOwner(to), remap_);
    }

private:
    ObjectRemap remap_;
    std::vector<std::tuple<Component*, Component*, const ComponentType*>> pairs_;
};

}  // namespace

GameObject* instantiate(Handle<Template> original, Transform* parent) {
    if (!original) {
        Log::error("instantiate: the template is null");
        return nullptr;
    }
    return TemplateBuilder(*original).instantiate(parent);
}

GameObject* instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::error("instantiate: the original object is null");
        return nullptr;
    }
    const Source source = snapshot(original);
    Runtime& runtime = Runtime::get();
    runtime.beginCreationBatch();
    ObjectCopier copier;
    GameObject* copy = copier.copy(source, parent);
    // The copy holds the original's local pose, which means something else at scene level. With an
    // unrotated, unscaled parent at x = 10 and the original at local x = 1, the copy would sit at
    // 1 instead of 11, so the world pose is written over it.
    if (!parent) {
        copy->transform()->setPositionAndRotation(original->transform()->position(), original->transform()->rotation());
    }
    // Has to come before the batch ends, because onCreate is held back until then and expects
    // filled fields.
    copier.copyFields();
    runtime.endCreationBatch();
    return copy;
}

}  // namespace engine
