#pragma once
// Everything a run of the game needs before its first frame: the data
// folder and log file, the asset side (project settings, component types),
// the engine systems and the host. The window and renderer are the app's.
#include <string>

namespace engine {
class EngineSystem;
class Renderer;
}  // namespace engine

struct DesktopHostSettings;

namespace cinch {

// The game's log in the data folder. Past the limit it starts afresh and the
// older lines move to "cinch.log.1", so at most about twice the limit is kept.
constexpr const char* LogFileName = "cinch.log";
constexpr long LogFileLimit = 1 << 20;

// The asset side: the project settings and every type the game's files name
// (components, records, data assets); false when the settings did not load.
// setUpGame does it; tools that only read the game's files call it alone.
// Calling it again changes nothing.
bool registerAssetTypes();
// `host`: what the desktop host pushes as host settings, over its settings file.
// Returns what the game cannot start without and why ("ProjectSettings.json:
// no such asset under /x"), empty when its settings, scenes and level list
// are loaded.
std::string setUpGame(bool headless, const DesktopHostSettings& host);
// In the browser the page is the host (reached through the host bridge's
// JavaScript backend); `hostView` stands where the desktop host's view of
// its ads does, before the widgets, so it can take presses while the page
// covers the game.
void setUpGameInBrowser(engine::EngineSystem& hostView);
// Draws the frames with `renderer` (the window's or an off-screen one): the
// scene, then the widgets and the desktop host's ads over them. Detach before
// the renderer's GL context goes.
void attachRenderer(engine::Renderer& renderer);
void detachRenderer();
// Ends the run: quit notifications (which save), then everything destroyed.
void tearDownGame();

}  // namespace cinch
