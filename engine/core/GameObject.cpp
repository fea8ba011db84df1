/*
 * Builds scene objects, places them in the ownership tree and keeps their flags. An object is
 * owned by its parent's Transform or by the active scene's root list, and the raw pointer create
 * returns owns nothing. Added components and changes of effective activity are passed on to the
 * Runtime, so a current EngineContext is needed throughout.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"

namespace engine {
namespace {
// Kept as a context part, so numbering starts at 1 in each context.
struct InstanceIds {
    int next = 1;
};
}  // namespace

// The Transform is added directly rather than through attachComponent, so componentAdded is not
// called for it. It is always components_[0], which is why the destructor, popping from the back,
// reaches it last.
GameObject::GameObject(std::string name) : name_(std::move(name)), instanceId_(context().part<InstanceIds>().next++) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->gameObject_ = this;
    transform->created_ = true;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition, so that
    // the Transform (which owns the children) goes last.
    transform_->children_.clear();
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->transform_->parent_ = parent;
        // A child made under an inactive parent starts inactive in the hierarchy although its own
        // flag is true.
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
        parent->children_.push_back(std::move(object));
    } else {
        Scene& scene = Runtime::get().scenes().activeScene();
        raw->rootScene_ = &scene;
        scene.roots_.push_back(std::move(object));
    }
    return raw;
}

// Only roots store their scene, so the walk goes up to the topmost ancestor.
Scene* GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject()->rootScene_;
}

void GameObject::setTag(const std::string& tag) {
    if (!TagsAndLayers::isTag(tag)) {
        Log::error("Tag: " + tag + " is not defined (object " + name_ + ")");
        return;
    }
    tag_ = tag;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("Layer " + std::to_string(layer) + " is out of range (object " + name_ + ")");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_->parent();
    const bool inHierarchy = active && (!parent || parent->gameObject()->activeInHierarchy());
    // The runtime hears only of a change in effective activity. Under an inactive parent,
    // setActive(true) records the flag, but inHierarchy stays false and nothing is sent.
    if (inHierarchy != activeInHierarchy_) Runtime::get().objectActivated(this, inHierarchy);
}

// The owner and call mask are set and the component is stored before the runtime is told, so
// componentAdded gets a component already in place.
void GameObject::attachComponent(std::unique_ptr<Component> component, uint32_t calls) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->calls_ = calls;
    components_.push_back(std::move(component));
    Runtime::get().componentAdded(raw);
}

}  // namespace engine
