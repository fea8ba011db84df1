#pragma once
// The browser's data folder: the page mounts it on IndexedDB and loads it
// before the game starts (app/web/page.js); install() makes every completed
// atomic write (every save) ask the page to copy the folder back out.
// Web build only.
namespace engine {

class WebStorage {
public:
    static constexpr const char* DataFolder = "/data";

    static void install();
};

}  // namespace engine
