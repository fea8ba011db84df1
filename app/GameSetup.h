#pragma once
// Everything a run of the game needs before its first frame: the data
// folder and log file, the asset side (project settings, component types),
// the engine systems and the host. The window and renderer are the app's.
namespace engine::ui {
class UISystem;
}

namespace cinch {

void setUpGame(bool headless);
// The widgets' system; the windowed app attaches its renderer to it.
engine::ui::UISystem& uiSystem();
// Ends the run: quit notifications (which save), then everything destroyed.
void tearDownGame();

}  // namespace cinch
