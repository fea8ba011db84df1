#pragma once
// Loaded scenes, the build order, scene loads after the current frame, and
// the searches by tag, name and component type over everything loaded.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class SceneManager {
public:
    // Fills a new, empty scene with the content of the scene file at `path`
    // (the asset loader installs it). Returns false when the scene is missing.
    using SceneBuilder = std::function<bool(Scene& scene, const std::string& path)>;
    using LoadedListener = std::function<void(Scene& scene, LoadSceneMode mode)>;

    SceneManager();
    ~SceneManager();

    void setBuildOrder(std::vector<std::string> scenePaths) { buildOrder_ = std::move(scenePaths); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Requests scene `buildIndex`, replacing every loaded scene (kept objects
    // survive); carried out after the current frame.
    void loadScene(int buildIndex);
    bool loadPending() const { return pendingLoad_ >= 0; }

    int addLoadedListener(LoadedListener listener);
    void removeLoadedListener(int id);

    // Where new root objects go: the most recently loaded scene (one is made
    // when none exists).
    Scene& activeScene();
    Scene& keptScene() { return *kept_; }
    const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return loaded_; }

    // Moves the object's root, with its subtree, into the kept scene.
    void dontDestroyOnLoad(GameObject* object);

    // First object active in the hierarchy, depth first over the loaded
    // scenes in load order and then the kept objects.
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const;

    // Calls `visit` for every object, depth first, in the order above;
    // `visit` returns false to stop.
    void forEachObject(const std::function<bool(GameObject*)>& visit) const;

    // Carries out a pending load (the runtime calls it at the end of a frame).
    void processPendingLoad();
    // Destroys every scene and kept object (tests, shutdown).
    void clear();

private:
    std::vector<std::string> buildOrder_;
    SceneBuilder builder_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListenerId_ = 1;
    int pendingLoad_ = -1;
};

template <class T>
T* SceneManager::findObjectOfType() const {
    T* found = nullptr;
    forEachObject([&](GameObject* object) {
        if (!object->activeInHierarchy()) return true;
        for (const auto& c : object->components()) {
            if (!c->enabled()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return false;
            }
        }
        return true;
    });
    return found;
}

}  // namespace engine
