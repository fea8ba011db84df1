#pragma once
// A loaded scene: its root objects, in order. The runtime also keeps one
// scene of objects marked to survive scene loads.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Position in the build order; -1 for scenes made at run time.
    int buildIndex() const { return buildIndex_; }
    size_t rootCount() const { return roots_.size(); }
    GameObject* root(size_t index) const { return roots_[index].get(); }

private:
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    friend class Runtime;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
