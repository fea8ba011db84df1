#pragma once
// The host bridge's JavaScript backend: in the browser the host is the page.
// Host classes are looked up by name in the page's registry
// (window.cinchHostClasses); static calls, static fields and instance calls
// cross to JavaScript with their names, arguments and order unchanged, and
// the game's proxies (the ad callback object, runnables) reach the page as
// objects whose methods call back into the game. Values cross as tagged
// JSON (engine/platform/web/host-bridge.js holds the page's half).
//
// Web build only; install() once before the game asks for a host class.
namespace engine {

class WebHostBackend {
public:
    static void install();
};

}  // namespace engine
