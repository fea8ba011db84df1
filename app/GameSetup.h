#pragma once
// Everything a run of the game needs before its first frame: the data
// folder and log file, the asset side (project settings, component types),
// the engine systems and the host. The window and renderer are the app's.
namespace engine::ui {
class UISystem;
}

struct DesktopHostSettings;

namespace cinch {

// `host`: what the desktop host pushes as host settings, over its settings file.
void setUpGame(bool headless, const DesktopHostSettings& host);
// The widgets' system; the windowed app attaches its renderer to it.
engine::ui::UISystem& uiSystem();
// Ends the run: quit notifications (which save), then everything destroyed.
void tearDownGame();

}  // namespace cinch
