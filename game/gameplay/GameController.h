#pragma once
// The bootstrap: lives as long as the game, starts the level service, counts
// play time once a second of real time, maps the back key to leaving the
// game, and saves the player record on every focus change and on quit. When
// a save fails it tells the player, once, that progress cannot be kept: in a
// host toast where the host allows toasts, else in a line on the home panel.
#include "engine/core/Component.h"

class GameController : public engine::Component {
public:
    static constexpr const char* ProgressNotKeptText = "无法保存游戏进度，本次的进度将会丢失";

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onApplicationQuit() override;
    void onApplicationFocus(bool focused) override;

private:
    void TellProgressNotKept();

    bool _toldProgressNotKept = false;
};
