#pragma once
// Tells a player who taps the locked mode switch why it does not answer:
// the lock mark's own button (it sits over the switch and takes the press)
// shows `Note`, a bubble that says when the switch opens, for `seconds` of
// game time; another tap shows it for the whole time again. The bubble goes
// with the lock mark when the mark is hidden.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class LockNote : public engine::Component {
public:
    engine::Handle<engine::GameObject> Note;
    float seconds = 2.5f;

    void onCreate() override;
    void onDisable() override;
    void onUpdate() override;

    // What a tap on the lock mark does.
    void Show();
    bool Showing() const { return left_ > 0; }

private:
    float left_ = 0;
};
