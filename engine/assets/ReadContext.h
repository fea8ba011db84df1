#pragma once
// How a value that refers to something outside itself is resolved while an
// asset file is read: object references by path inside the template or scene,
// and asset references by resource path.
#include <string>

#include "engine/assets/FieldError.h"

namespace engine {

class GameObject;

class ReadContext {
public:
    virtual ~ReadContext() = default;

    // The object at `path`. While a template is only being checked (on load,
    // before any object exists) a valid path yields nullptr and no error.
    virtual FieldResult findObject(const std::string& path, GameObject*& found) const = 0;
    // False while a template is only being checked: asset references are
    // then loaded when the template is instantiated.
    virtual bool loadsAssets() const { return true; }
};

}  // namespace engine
