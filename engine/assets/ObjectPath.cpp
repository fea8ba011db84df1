/*
 * Splits object paths into names and follows them down live objects, one level per name. The first
 * match at a level is final: if the rest of the path fails below it, a later sibling of the same
 * name is not tried.
 */
#include "engine/assets/ObjectPath.h"

#include "engine/core/GameObject.h"

namespace engine {

std::vector<std::string> splitObjectPath(std::string_view path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view name = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // Catches an empty path and a leading, trailing or doubled slash. "A//B" yields "A", then
        // an empty name, and the names found so far are dropped.
        if (name.empty()) return {};
        names.emplace_back(name);
        if (slash == std::string_view::npos) return names;
        start = slash + 1;
    }
}

GameObject* findChildByPath(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (path == ".") return root;
    const std::vector<std::string> names = splitObjectPath(path);
    if (names.empty()) return nullptr;
    GameObject* current = root;
    for (const std::string& name : names) {
        GameObject* next = nullptr;
        Transform* t = current->transform();
        for (size_t i = 0; i < t->childCount() && !next; ++i) {
            if (t->child(i)->gameObject()->name() == name) next = t->child(i)->gameObject();
        }
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

}  // namespace engine
