#pragma once
// The bootstrap: lives as long as the game, starts the level service, counts
// play time once a second of real time, maps the back key to leaving the
// game, and saves the player record on every focus change and on quit.
#include "engine/core/Component.h"

class GameController : public engine::Component {
public:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onApplicationQuit() override;
    void onApplicationFocus(bool focused) override;
};
