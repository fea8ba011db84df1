#pragma once
// Base of everything Resources loads (data assets, templates, and the asset
// types other subsystems add). An asset is an Object, so Handle<T> to it
// answers the null test once the asset is unloaded.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    // The resource path it was loaded from, e.g. "ConfigData/EnvGlobalConfig".
    const std::string& resourcePath() const { return resourcePath_; }

private:
    friend class Resources;
    std::string resourcePath_;
};

}  // namespace engine
