#pragma once
// References inside a template or scene are written as object paths: names
// separated by "/", read from the template's root ("." is the root itself,
// "Seat/Buckle" a grandchild), or, in a scene, from a root object's name
// ("Canvas/HomePanel"). The first child with a matching name is taken.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// The names of the path; empty when the path has an empty segment.
std::vector<std::string> splitObjectPath(std::string_view path);

// The object at `path` below `root` ("." is `root`), or nullptr.
GameObject* findChildByPath(GameObject* root, std::string_view path);

}  // namespace engine
