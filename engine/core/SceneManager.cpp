/*
 * Keeps loaded scenes and the kept scene as lists of owned root objects, and replaces the loaded
 * ones in two steps. A load request only stores an index; processPendingLoad() later destroys the
 * old objects, builds the new scene and tells the listeners. Searches share one walk,
 * forEachObject(), whose visitor ends it by returning false. Objects are destroyed through the
 * runtime, while moving one to the kept scene only transfers its ownership.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Defined here because Scene.h only forward-declares GameObject, and destroying the owned roots
// needs the complete type.
Scene::~Scene() = default;

SceneManager::SceneManager() : kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() = default;

void SceneManager::loadScene(int buildIndex) {
    // -1 means no load pending; a negative index would be dropped unseen.
    assert(buildIndex >= 0 && "a build index counts from 0");
    // A second request before the load is carried out overwrites the first, so the last one wins.
    pendingLoad_ = buildIndex;
}

int SceneManager::addLoadedListener(LoadedListener listener) {
    // The entry takes the current id and the return advances it, so the first listener gets 1 and
    // the next 2.
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

Scene& SceneManager::activeScene() {
    // An empty list is normal before the first load and after clear(), so callers get a scene on
    // demand.
    if (loaded_.empty()) loaded_.push_back(std::make_unique<Scene>("Untitled", -1));
    return *loaded_.back();
}

void SceneManager::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform()->root();
    GameObject* rootObject = root->gameObject();
    Scene* from = rootObject->scene();
    // Past this check the two root lists differ, so the push_back below cannot invalidate `it`.
    if (from == kept_.get()) return;
    auto it =
        std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == rootObject; });
    assert(it != from->roots_.end() && "a root object is owned by its scene");
    kept_->roots_.push_back(std::move(*it));
    // The slot holds null after the move and has to go, since walks dereference each root.
    from->roots_.erase(it);
    rootObject->rootScene_ = kept_.get();
}

void SceneManager::forEachObject(const std::function<bool(GameObject*)>& visit) const {
    // A std::function rather than a plain lambda so that it can call itself; a false from any
    // depth unwinds the whole walk.
    std::function<bool(GameObject*)> walk = [&](GameObject* object) {
        if (!visit(object)) return false;
        Transform* t = object->transform();
        // The child count is read again on each step, after the visitor has run on the earlier
        // children.
        for (size_t i = 0; i < t->childCount(); ++i) {
            if (!walk(t->child(i)->gameObject())) return false;
        }
        return true;
    };
    auto walkScene = [&](const Scene& scene) {
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            if (!walk(scene.root(i))) return false;
        }
        return true;
    };
    for (const auto& scene : loaded_) {
        if (!walkScene(*scene)) return;
    }
    walkScene(*kept_);
}

GameObject* SceneManager::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject* o) {
        // Inactive objects are visited too, so each search filters them itself and returns true to
        // go on.
        if (o->activeInHierarchy() && o->compareTag(tag)) {
            found = o;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* SceneManager::findByName(std::string_view name) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject* o) {
        if (o->activeInHierarchy() && o->name() == name) {
            found = o;
            return false;
        }
        return true;
    });
    return found;
}

void SceneManager::processPendingLoad() {
    if (pendingLoad_ < 0) return;
    const int index = pendingLoad_;
    // Cleared before any callback can run, so a loadScene() made during destruction, building or a
    // listener stays pending instead of being wiped.
    pendingLoad_ = -1;
    Runtime& runtime = Runtime::get();
    // Roots go last to first, with the count read afresh each time; the loop ends only because
    // destroying a root takes it off the list.
    for (auto& scene : loaded_) {
        while (scene->rootCount() > 0) runtime.destroyImmediate(scene->root(scene->rootCount() - 1));
    }
    loaded_.clear();
    // The old scenes are already gone here, so a bad index leaves none loaded and activeScene()
    // makes an untitled one when next asked.
    if (index >= int(buildOrder_.size())) {
        Log::error("Scene with build index " + std::to_string(index) + " is not in the build order");
        return;
    }
    const std::string& path = buildOrder_[index];
    // Added to the list before the builder runs, so activeScene() already returns this scene while
    // its objects are created.
    loaded_.push_back(std::make_unique<Scene>(path, index));
    Scene& scene = *loaded_.back();
    if (!builder_ || !builder_(scene, path)) {
        Log::error("Scene '" + path + "' could not be loaded");
    }
    // Listeners may add or remove listeners while being told.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(scene, LoadSceneMode::Single);
}

void SceneManager::clear() {
    Runtime& runtime = Runtime::get();
    for (auto& scene : loaded_) {
        while (scene->rootCount() > 0) runtime.destroyImmediate(scene->root(scene->rootCount() - 1));
    }
    while (kept_->rootCount() > 0) runtime.destroyImmediate(kept_->root(kept_->rootCount() - 1));
    loaded_.clear();
    listeners_.clear();
    // Reset last, so a load requested while the objects were being destroyed is dropped too. The
    // build order, the builder and the next listener id are kept.
    pendingLoad_ = -1;
}

}  // namespace engine
