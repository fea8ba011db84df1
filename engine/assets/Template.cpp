/*
 * Turns the JSON of a template or scene into a Template and refuses the whole asset when anything
 * in it is wrong. Template::load hands a fresh Template to TemplateParser, which works in two
 * passes: parseNode and parseProperties fill the node tree, then outlineOf builds the outlines and
 * checkFields tests component fields against them. The second pass waits for the first because a
 * field may name an object that comes later in the file. Nested templates are loaded during the
 * first pass, since names, overrides and components are checked against their outlines.
 */
#include "engine/assets/Template.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectPath.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/TagsAndLayers.h"

namespace engine {
namespace {

// Deeper files are surely a mistake, and the parser recurses per level.
constexpr int kDeepestNesting = 64;

// Outline is Template::Outline, const or not.
template <class Outline>
Outline* findInOutline(Outline& root, std::string_view path) {
    if (path == ".") return &root;
    const std::vector<std::string> names = splitObjectPath(path);
    // No names means a malformed path. Without this test the loop below would not run and the root
    // would be returned as if it had been found.
    if (names.empty()) return nullptr;
    Outline* current = &root;
    for (const std::string& name : names) {
        // The search never goes back to try a later sibling. With two children named "Seat",
        // "Seat/Buckle" is looked up in the first one alone and fails if only the second has a
        // "Buckle".
        auto it = std::find_if(current->children.begin(), current->children.end(),
                               [&](const Template::Outline& child) { return child.name == name; });
        if (it == current->children.end()) return nullptr;
        current = &*it;
    }
    return current;
}

bool hasComponent(const Template::Outline& outline, const ComponentType* type) {
    return std::find(outline.components.begin(), outline.components.end(), type) != outline.components.end();
}

// Object paths checked against the outline of the file, before objects exist.
class OutlineContext final : public ReadContext {
public:
    OutlineContext(const std::vector<Template::Outline>& roots, bool isScene) : roots_(roots), isScene_(isScene) {}

    FieldResult findObject(const std::string& path, GameObject*& found) const override {
        found = nullptr;
        if (find(path)) return std::nullopt;
        return fieldError("no object at path '" + path + "'");
    }
    bool loadsAssets() const override { return false; }

private:
    const Template::Outline* find(const std::string& path) const {
        if (!isScene_) return roots_.empty() ? nullptr : findInOutline(roots_.front(), path);
        const std::vector<std::string> names = splitObjectPath(path);
        if (names.empty()) return nullptr;
        for (const Template::Outline& root : roots_) {
            // The first root with the matching name settles the answer, even when the rest of the
            // path is not found below it.
            if (root.name != names.front()) continue;
            // Skips the root's name and the slash after it. For "Canvas/HomePanel" rest is 7 and
            // "HomePanel" is searched below the root; for plain "Canvas" 7 is past the 6
            // characters, so the root itself is the answer.
            const size_t rest = names.front().size() + 1;
            return rest > path.size() ? &root : findInOutline(root, path.substr(rest));
        }
        return nullptr;
    }

    // Held by reference, so the outlines must outlive the context and stay unchanged while fields
    // are checked.
    const std::vector<Template::Outline>& roots_;
    bool isScene_;
};

}  // namespace

// Fills one Template in place and serves a single parse: ok_ starts true, and the first fail()
// turns it false for good. After a failed parse the Template may be half filled, so the caller
// must drop it, as Template::load does.
class TemplateParser {
public:
    explicit TemplateParser(Template& file) : file_(file) {}

    bool parse(const nlohmann::json& json) {
        if (!json.is_object()) {
            fail("", "expected an object (a template) or {\"objects\": [...]} (a scene)");
            return false;
        }
        // The presence of "objects" alone decides that the file is a scene. An empty list is
        // accepted and gives a scene without roots.
        if (auto objects = json.find("objects"); objects != json.end()) {
            file_.isScene_ = true;
            for (const auto& [key, value] : json.items()) {
                if (key != "objects") fail(key, "unknown key (a scene has only \"objects\")");
            }
            if (!objects->is_array()) {
                fail("objects", "expected a list of objects");
                return false;
            }
            // Sized once before parsing, because parseNode writes through a reference to its
            // element and growing the vector later would move the nodes.
            file_.roots_.resize(objects->size());
            for (size_t i = 0; i < objects->size(); ++i) {
                parseNode((*objects)[i], file_.roots_[i], "", "objects[" + std::to_string(i) + "]", 0);
            }
        } else {
            file_.roots_.resize(1);
            parseNode(json, file_.roots_.front(), "", "", 0);
        }
        // Outlines are built only from a tree that parsed without errors. A node whose template
        // failed to load has a null `nested` and would otherwise be outlined as a plain object,
        // causing misleading path errors.
        if (!ok_) return false;
        for (const Template::Node& root : file_.roots_) file_.outlines_.push_back(outlineOf(root));
        const OutlineContext context(file_.outlines_, file_.isScene_);
        for (const Template::Node& root : file_.roots_) checkFields(root, context);
        return ok_;
    }

private:
    // Logs and carries on; the caller decides whether to return, skip the entry or continue. This
    // lets one load report several mistakes, while ok_ still makes parse() fail at the end.
    void fail(const std::string& location, const std::string& message) {
        Log::error(file_.fileName_ + ": " + (location.empty() ? "" : location + ": ") + message);
        ok_ = false;
    }

    // Builds the place shown in a message: join("Car/Seat", "tag") gives "Car/Seat: tag", and an
    // empty location leaves just the key.
    static std::string join(const std::string& location, const std::string& key) {
        return location.empty() ? key : location + ": " + key;
    }

    // `entryLocation`, such as "objects[2]", places the errors found before the object's name is
    // known. After that node.location, built from names, takes over.
    void parseNode(const nlohmann::json& json, Template::Node& node, const std::string& parentLocation,
                   const std::string& entryLocation, int depth) {
        // A root has depth 0, so depth 64 is accepted and 65 refused. A nested template is parsed
        // by its own load, where the count starts at 0 again.
        if (depth > kDeepestNesting) {
            fail(entryLocation, "objects nested deeper than " + std::to_string(kDeepestNesting) + " levels");
            return;
        }
        if (!json.is_object()) {
            fail(entryLocation, "expected an object, got " + detail::quote(json));
            return;
        }
        static const std::vector<std::string> keys = {"name",     "tag",      "layer",    "active",
                                                      "position", "rotation", "scale",    "components",
                                                      "children", "template", "overrides"};
        const Template::Outline* nestedRoot = nullptr;
        if (auto path = json.find("template"); path != json.end()) {
            if (!path->is_string()) {
                fail(join(entryLocation, "template"), "expected a resource path, got " + detail::quote(*path));
                return;
            }
            node.nestedPath = path->get<std::string>();
            // Goes through the Resources cache, so a template used many times is parsed once, and
            // one that nests itself, directly or through others, comes back null instead of
            // recursing forever.
            node.nested = Resources::load<Template>(node.nestedPath);
            if (!node.nested) {
                fail(join(entryLocation, "template"),
                     "template '" + path->get<std::string>() + "' could not be loaded");
                return;
            }
            // Has to come before outlines().front() below: a scene may have no roots, while a
            // loaded template has exactly one.
            if (node.nested->isScene()) {
                fail(join(entryLocation, "template"), "'" + path->get<std::string>() + "' is a scene, not a template");
                return;
            }
            nestedRoot = &node.nested->outlines().front();
        }

        // The name falls back from the entry's own to the nested root's, then to "GameObject", as
        // in outlineOf. A "name" that is not a string is passed over here and reported by
        // parseProperties.
        std::string name = nestedRoot ? nestedRoot->name : "GameObject";
        if (auto n = json.find("name"); n != json.end() && n->is_string()) name = n->get<std::string>();
        node.location = parentLocation.empty() ? name : parentLocation + "/" + name;
        for (const auto& [key, value] : json.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) fail(join(node.location, key), "unknown key");
        }
        parseProperties(json, node.properties, node.location, nestedRoot);

        if (auto overrides = json.find("overrides"); overrides != json.end()) {
            if (!nestedRoot) {
                fail(join(node.location, "overrides"), "only an object made from a \"template\" has overrides");
            } else if (!overrides->is_object()) {
                fail(join(node.location, "overrides"), "expected an object of {\"path\": {...}}");
            } else {
                for (const auto& [path, value] : overrides->items()) {
                    const std::string location = node.location + "/" + path;
                    // Paths here start at the nested template's root and use the names its own
                    // file gives, so "." overrides the root and a child listed under this node's
                    // "children" cannot be reached.
                    const Template::Outline* target = findInOutline(*nestedRoot, path);
                    if (!target) {
                        fail(join(node.location, "overrides"),
                             "no object at path '" + path + "' in " + node.nested->fileName());
                        continue;
                    }
                    if (!value.is_object()) {
                        fail(location, "expected an object of overrides, got " + detail::quote(value));
                        continue;
                    }
                    for (const auto& [key, unused] : value.items()) {
                        // An override may set an object's properties but not change the tree, so
                        // the three structural keys are refused although they are valid on an
                        // object entry.
                        if (key == "children" || key == "template" || key == "overrides" ||
                            std::find(keys.begin(), keys.end(), key) == keys.end()) {
                            fail(join(location, key), "unknown key in an override");
                        }
                    }
                    node.overrides.emplace_back(path, Template::Properties{});
                    parseProperties(value, node.overrides.back().second, location, target);
                }
            }
        }

        if (auto children = json.find("children"); children != json.end()) {
            if (!children->is_array()) {
                fail(join(node.location, "children"), "expected a list of objects");
                return;
            }
            // Sized up front for the same reason as the roots: the recursive call keeps a
            // reference to its element.
            node.children.resize(children->size());
            for (size_t i = 0; i < children->size(); ++i) {
                parseNode((*children)[i], node.children[i], node.location,
                          join(node.location, "children[" + std::to_string(i) + "]"), depth + 1);
            }
        }
    }

    // `existing`: the nested template's object these properties change, whose
    // components may only be changed, not added.
    void parseProperties(const nlohmann::json& json, Template::Properties& properties, const std::string& location,
                         const Template::Outline* existing) {
        // Returns true only when a text was stored in `out`. The tag and layer checks below rely
        // on this before they dereference the optional.
        auto text = [&](const char* key, std::optional<std::string>& out) {
            auto it = json.find(key);
            if (it == json.end()) return false;
            if (!it->is_string()) {
                fail(join(location, key), "expected a text, got " + detail::quote(*it));
                return false;
            }
            out = it->get<std::string>();
            return true;
        };
        // Reads into a local first, so a malformed value leaves the property unset rather than
        // partly written.
        auto vector = [&](const char* key, std::optional<Vec3>& out) {
            auto it = json.find(key);
            if (it == json.end()) return;
            Vec3 v;
            if (auto error = detail::readFloats(*it, &v[0], 3)) {
                fail(join(location, key), error->message);
                return;
            }
            out = v;
        };

        text("name", properties.name);
        if (text("tag", properties.tag) && !TagsAndLayers::isTag(*properties.tag)) {
            fail(join(location, "tag"), "no tag '" + *properties.tag + "' in the project settings");
        }
        // The file gives the layer's name while the property holds its index, hence the separate
        // local.
        std::optional<std::string> layer;
        if (text("layer", layer)) {
            const int index = TagsAndLayers::nameToLayer(*layer);
            if (index < 0) fail(join(location, "layer"), "no layer '" + *layer + "' in the project settings");
            properties.layer = index;
        }
        if (auto it = json.find("active"); it != json.end()) {
            if (it->is_boolean()) {
                properties.active = it->get<bool>();
            } else {
                fail(join(location, "active"), "expected true or false, got " + detail::quote(*it));
            }
        }
        vector("position", properties.position);
        vector("rotation", properties.rotation);
        vector("scale", properties.scale);

        auto components = json.find("components");
        if (components == json.end()) return;
        if (!components->is_array()) {
            fail(join(location, "components"), "expected a list of components");
            return;
        }
        for (size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& entry = (*components)[i];
            const std::string at = join(location, "components[" + std::to_string(i) + "]");
            if (!entry.is_object()) {
                fail(at, "expected an object with \"type\" and \"fields\", got " + detail::quote(entry));
                // A bad entry is skipped, not the list, so mistakes in later components are
                // reported in the same load.
                continue;
            }
            auto type = entry.find("type");
            if (type == entry.end() || !type->is_string()) {
                fail(at, "expected \"type\": the component type's name");
                continue;
            }
            Template::ComponentEntry component;
            component.index = i;
            component.type = ComponentRegistry::find(type->get<std::string>());
            const std::string named = at + " (" + type->get<std::string>() + ")";
            if (!component.type) {
                fail(named, "unknown component type");
                continue;
            }
            if (existing && !hasComponent(*existing, component.type)) {
                fail(named, "the object '" + existing->name + "' of the nested template has no such component");
                continue;
            }
            // Remembers a bad key without leaving the loop, so the remaining keys are still
            // checked. The branches test the key together with its value's type first; the later
            // "enabled" and "fields" branches are reached only with a wrong type.
            bool entryOk = true;
            for (const auto& [key, value] : entry.items()) {
                if (key == "type") continue;
                if (key == "enabled" && value.is_boolean()) {
                    component.enabled = value.get<bool>();
                } else if (key == "fields" && value.is_object()) {
                    component.fields = value;
                } else if (key == "enabled") {
                    fail(named + ".enabled", "expected true or false, got " + detail::quote(value));
                    entryOk = false;
                } else if (key == "fields") {
                    fail(named + ".fields", "expected an object of fields, got " + detail::quote(value));
                    entryOk = false;
                } else {
                    fail(named + "." + key, "unknown key (a component has \"type\", \"enabled\" and \"fields\")");
                    entryOk = false;
                }
            }
            if (entryOk) properties.components.push_back(std::move(component));
        }
    }

    // Describes the objects that this node will make. For a nested template it starts from a copy
    // of that template's outline, which leaves the cached one unchanged. The node's own components
    // need no adding there, since parseProperties accepts only types the nested root already has.
    Template::Outline outlineOf(const Template::Node& node) {
        Template::Outline outline;
        if (node.nested) {
            outline = node.nested->outlines().front();
            for (const auto& [path, properties] : node.overrides) {
                if (!properties.name) continue;
                if (Template::Outline* target = findInOutline(outline, path)) target->name = *properties.name;
            }
        } else {
            for (const auto& component : node.properties.components) outline.components.push_back(component.type);
        }
        if (node.properties.name) outline.name = *node.properties.name;
        if (!node.nested && !node.properties.name) outline.name = "GameObject";
        // Children added here follow those of the nested template, so when both have the same name
        // a path finds the nested template's one.
        for (const Template::Node& child : node.children) outline.children.push_back(outlineOf(child));
        return outline;
    }

    void checkComponents(const Template::Properties& properties, const std::string& location,
                         const ReadContext& context) {
        for (const auto& component : properties.components) {
            std::vector<FieldError> errors;
            component.type->fields().check(component.fields, context, errors);
            for (const FieldError& error : errors) {
                fail(location, "components[" + std::to_string(component.index) + "] (" + component.type->name() + ")" +
                                   error.where + ": " + error.message);
            }
        }
    }

    // Checks the values written in this file only; those inside a nested template were checked
    // when it was loaded. Object paths in overrides are resolved against this file's outlines, so
    // they can name objects outside the nested template.
    void checkFields(const Template::Node& node, const ReadContext& context) {
        checkComponents(node.properties, node.location, context);
        for (const auto& [path, properties] : node.overrides) {
            checkComponents(properties, node.location + "/" + path, context);
        }
        for (const Template::Node& child : node.children) checkFields(child, context);
    }

    Template& file_;
    bool ok_ = true;
};

std::unique_ptr<Asset> Template::load(const std::string& path) {
    auto json = Resources::loadJson(path);
    if (!json) return nullptr;
    auto file = std::make_unique<Template>();
    // Set before parsing because fail() puts the file name at the start of each message.
    file->fileName_ = path + ".json";
    // On failure the half-filled Template is destroyed here and Resources caches nothing, so the
    // next request parses the file anew.
    if (!TemplateParser(*file).parse(*json)) return nullptr;
    return file;
}

}  // namespace engine
