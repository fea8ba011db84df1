#pragma once
// Makes the objects of a loaded template or scene file inside one creation
// batch: first a file's whole tree with its components, then that file's
// fields (so object paths find the copies just made; a nested template's
// fields before the overrides of the file that nests it), and last the batch
// ends and the components are created with their fields set.
#include <deque>
#include <string>
#include <vector>

#include "engine/assets/Template.h"

namespace engine {

class GameObject;
class Transform;

class TemplateBuilder {
public:
    explicit TemplateBuilder(const Template& file) : file_(file) {}

    // The template's root under `parent` (a scene root when null) with the
    // template's own local pose; nullptr when the file is no template.
    GameObject* instantiate(Transform* parent);
    // Every root of a scene file into the active scene.
    bool buildScene();

private:
    // One file's objects: where its object paths are read from.
    struct Scope {
        const Template* file;
        std::vector<GameObject*> roots;
    };
    struct Assignment {
        Component* component;
        const Template::ComponentEntry* entry;
        const Scope* scope;
        std::string location;
    };

    // `scopeRoot`: the object is a root of `scope`'s file.
    GameObject* build(const Template::Node& node, Transform* parent, Scope& scope, bool scopeRoot);
    void apply(GameObject* object, const Template::Properties& properties, const Scope& scope,
               const std::string& location, bool addComponents);
    // Reads the pending fields (of one scope's file only, when given).
    void assignFields(const Scope* only = nullptr);

    const Template& file_;
    std::deque<Scope> scopes_;  // a deque: assignments point into it
    std::vector<Assignment> assignments_;
};

}  // namespace engine
