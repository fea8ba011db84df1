/*
 * Turns a loaded file's nodes into GameObjects. build walks the node tree depth first and recurses
 * into nested templates. apply sets names, poses and components at once but only queues component
 * fields in assignments_, which assignFields reads once the objects their paths may name exist.
 * Each file opened on the way gets its own Scope, which supplies the roots for path lookup and the
 * file name for errors. Both public entry points hold one creation batch open around all of this.
 */
#include "engine/assets/TemplateBuilder.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectPath.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Object paths read against the objects a file has just made.
class ObjectsContext final : public ReadContext {
public:
    // Keeps a reference to the vector, not a copy, so a context must not outlive the Scope whose
    // roots it reads.
    ObjectsContext(const std::vector<GameObject*>& roots, bool isScene) : roots_(roots), isScene_(isScene) {}

    FieldResult findObject(const std::string& path, GameObject*& found) const override {
        found = find(path);
        if (found) return std::nullopt;
        return fieldError("no object at path '" + path + "'");
    }

private:
    GameObject* find(const std::string& path) const {
        // A template's paths start below its root and leave the root's own name out; a scene's
        // paths begin with the name of one of its roots.
        if (!isScene_) return roots_.empty() ? nullptr : findChildByPath(roots_.front(), path);
        const std::vector<std::string> names = splitObjectPath(path);
        if (names.empty()) return nullptr;
        for (GameObject* root : roots_) {
            if (root->name() != names.front()) continue;
            // One past the name, to skip the separator. For a root "Player", the path "Player/Gun"
            // gives 7 and leaves "Gun", while "Player" alone has size 6, less than 7, and means
            // the root itself. The first root with the name settles the result.
            const size_t rest = names.front().size() + 1;
            return rest > path.size() ? root : findChildByPath(root, std::string_view(path).substr(rest));
        }
        return nullptr;
    }

    const std::vector<GameObject*>& roots_;
    bool isScene_;
};

}  // namespace

GameObject* TemplateBuilder::instantiate(Transform* parent) {
    if (file_.isScene()) {
        Log::error(file_.fileName() + ": is a scene; only templates are instantiated");
        return nullptr;
    }
    Runtime& runtime = Runtime::get();
    runtime.beginCreationBatch();
    // The reference stays valid while build adds more scopes, since growing a deque at its end
    // does not move its elements.
    Scope& scope = scopes_.emplace_back(Scope{&file_, {}});
    GameObject* root = build(file_.roots().front(), parent, scope, true);
    // Reads what is still queued, the outer file's own fields and overrides; those of nested files
    // were read during build.
    assignFields();
    runtime.endCreationBatch();
    return root;
}

bool TemplateBuilder::buildScene() {
    if (!file_.isScene()) {
        Log::error(file_.fileName() + ": is a template, not a scene ({\"objects\": [...]})");
        return false;
    }
    Runtime& runtime = Runtime::get();
    runtime.beginCreationBatch();
    Scope& scope = scopes_.emplace_back(Scope{&file_, {}});
    for (const Template::Node& root : file_.roots()) build(root, nullptr, scope, true);
    assignFields();
    runtime.endCreationBatch();
    return true;
}

GameObject* TemplateBuilder::build(const Template::Node& node, Transform* parent, Scope& scope, bool scopeRoot) {
    GameObject* object = nullptr;
    if (!node.nestedPath.empty()) {
        const Handle<Template> nested = node.nested;
        if (!nested) {  // unloaded since this file was loaded
            Log::error(scope.file->fileName() + ": " + node.location + ": template '" + node.nestedPath +
                       "' could not be loaded");
            return nullptr;
        }
        Scope& inner = scopes_.emplace_back(Scope{nested.get(), {}});
        object = build(nested->roots().front(), parent, inner, true);
        // Also skips this node's overrides and children, which would have no object to go on.
        if (!object) return nullptr;
        // The nested file's paths name its objects as that file has them,
        // before the overrides below rename any; its values come first, so
        // the overrides' values win.
        assignFields(&inner);
        // Find every override's object before any renames it.
        std::vector<GameObject*> targets;
        // A path that finds nothing is kept as nullptr, so that targets[i] still pairs with
        // node.overrides[i].
        for (const auto& [path, properties] : node.overrides) targets.push_back(findChildByPath(object, path));
        // The nested build has already added the components, so these entries only look for
        // existing ones. Their fields are queued under the outer scope, and object paths in them
        // are read from the outer file's roots.
        apply(object, node.properties, scope, node.location, false);
        for (size_t i = 0; i < targets.size(); ++i) {
            const std::string location = node.location + "/" + node.overrides[i].first;
            if (!targets[i]) {
                Log::error(scope.file->fileName() + ": " + location + ": no such object in the nested template");
                continue;
            }
            apply(targets[i], node.overrides[i].second, scope, location, false);
        }
    } else {
        object = GameObject::create(node.properties.name.value_or("GameObject"), parent);
        apply(object, node.properties, scope, node.location, true);
    }
    // A nested template's root can be in two scopes: its own, through the recursive call, and this
    // one when the node is a root here.
    if (scopeRoot) scope.roots.push_back(object);
    // Children added here belong to this file's scope even below a nested root. They come after
    // the override lookup, so an override path cannot match one of them.
    for (const Template::Node& child : node.children) build(child, object->transform(), scope, false);
    return object;
}

void TemplateBuilder::apply(GameObject* object, const Template::Properties& properties, const Scope& scope,
                            const std::string& location, bool addComponents) {
    // An absent property leaves the object as it is, which for an override means the nested file's
    // value stays.
    if (properties.name) object->setName(*properties.name);
    if (properties.tag) object->setTag(*properties.tag);
    if (properties.layer) object->setLayer(*properties.layer);
    if (properties.active) object->setActive(*properties.active);
    Transform* t = object->transform();
    if (properties.position) t->setLocalPosition(*properties.position);
    if (properties.rotation) t->setLocalEulerAngles(*properties.rotation);
    if (properties.scale) t->setLocalScale(*properties.scale);

    for (const Template::ComponentEntry& entry : properties.components) {
        Component* component = nullptr;
        if (addComponents) {
            component = entry.type->addTo(object);
        } else {
            for (const auto& existing : object->components()) {
                if (ComponentRegistry::typeOf(*existing) == entry.type) {
                    component = existing.get();
                    break;
                }
            }
        }
        if (!component) {
            Log::error(scope.file->fileName() + ": " + location + ": components[" + std::to_string(entry.index) +
                       "] (" + entry.type->name() + "): no such component to override");
            continue;
        }
        if (entry.enabled) component->setEnabled(*entry.enabled);
        // Entry and scope are kept as pointers, so the template and scopes_ must stay in place
        // until assignFields has read this.
        assignments_.push_back({component, &entry, &scope, location});
    }
}

void TemplateBuilder::assignFields(const Scope* only) {
    std::vector<Assignment> later;
    // With a scope given, the other files' assignments are put back in their old order. If two
    // entries of an outer file and three of a nested one are queued, the call for the nested scope
    // reads three and leaves two for the final call, which takes the rest.
    for (const Assignment& a : assignments_) {
        if (only && a.scope != only) {
            later.push_back(a);
            continue;
        }
        const ObjectsContext context(a.scope->roots, a.scope->file->isScene());
        std::vector<FieldError> errors;
        const ComponentType& type = *a.entry->type;
        type.fields().read(type.fieldOwner(a.component), a.entry->fields, context, errors);
        for (const FieldError& error : errors) {
            Log::error(a.scope->file->fileName() + ": " + a.location + ": components[" +
                       std::to_string(a.entry->index) + "] (" + type.name() + ")" + error.where + ": " + error.message);
        }
    }
    assignments_ = std::move(later);
}

}  // namespace engine
