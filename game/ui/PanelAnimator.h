#pragma once
// The opening of a panel: each time its object is enabled the panel fades in
// and its content grows from a little smaller to full size, quickly, so the
// player sees where it came from. Input is never blocked: the buttons work
// from the first frame, while the animation runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class PanelAnimator : public engine::Component {
public:
    // Makes the type readable from scene files as "PanelAnimator".
    static void RegisterType();

    // What grows (a panel's card); none: only the fade.
    engine::Handle<engine::GameObject> Content;
    float Duration = 0.22f;
    float StartScale = 0.86f;

    void onEnable() override;
    void onDisable() override;

    // 0 when the opening starts, 1 when it is done (and while no opening runs).
    float progress() const { return progress_; }

private:
    struct Tinted {
        engine::Handle<engine::Component> widget;
        float alpha;
    };
    void collectWidgets();
    void apply(float progress);

    std::vector<Tinted> widgets_;
    bool collected_ = false;
    float progress_ = 1;
    engine::Handle<engine::Tween> tween_;
};
