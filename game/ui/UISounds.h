#pragma once
// The interface's sounds, kept out of the panels' own logic: a click for
// every button press under this object (panels not yet opened included), a
// chime when the win panel opens and a groan when the fail panel does, the
// looping background tune, and the speaker button that mutes and unmutes
// everything, remembered in the preferences across runs. It only listens:
// no panel behaves differently because of it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

class UISounds : public engine::Component {
public:
    // The preference that holds "1" while the player wants silence.
    static constexpr const char* MutedKey = "cinch.soundMuted";

    // Makes the type readable from scene files as "UISounds".
    static void RegisterType();

    engine::Handle<engine::GameObject> WinPanel;
    engine::Handle<engine::GameObject> FailPanel;
    engine::Handle<engine::ui::Button> SpeakerButton;
    engine::Handle<engine::ui::Image> SpeakerIcon;
    engine::Handle<engine::ui::Sprite> SoundOnSprite;
    engine::Handle<engine::ui::Sprite> SoundOffSprite;
    bool PlayMusic = true;

    void onStart() override;
    void onUpdate() override;

    bool muted() const { return muted_; }
    void setMuted(bool muted);

private:
    void listenToButtons(engine::GameObject* object);
    void applyVolumes();

    bool muted_ = false;
    bool winShown_ = false;
    bool failShown_ = false;
};
