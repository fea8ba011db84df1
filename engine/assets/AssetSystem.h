#pragma once
// Start-up of the asset side of the engine, called once by the app (and by
// tests) before the first scene loads: registers the engine's own component
// types, reads assets/ProjectSettings.json (tags, layers, scene build order)
// and installs the scene builder, which fills a loading scene from its file
// (assets/Scenes/<name>.json) inside one creation batch.
#include <string>

namespace engine {

class Scene;

class AssetSystem {
public:
    // The project settings (tags, layers, the scenes' build order), under the assets folder.
    static constexpr const char* SettingsFile = "ProjectSettings.json";

    // False (after logging why) when the project settings are missing or
    // malformed; the scene builder is installed either way.
    static bool initialise();

    // The engine's own components (Camera).
    static void registerCoreComponents();

    // The scene builder SceneManager calls for a scene load.
    static bool buildScene(Scene& scene, const std::string& path);
};

}  // namespace engine
