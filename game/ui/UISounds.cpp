/*
 * Adds sound by listening to buttons and watching two panels. onStart hooks the buttons, restores
 * the mute choice, starts the music and records which panels are already open; onUpdate then
 * compares each frame with the last. Mute changes pass through setMuted, which stores the choice
 * before applying it to the volumes and the icon.
 */
#include "game/ui/UISounds.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Storage.h"
#include "game/framework/AudioManager.h"
#include "game/framework/EffectSound.h"

namespace {

// An unset or destroyed panel counts as hidden, as does one beneath an inactive parent.
bool shown(const engine::Handle<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

void UISounds::RegisterType() {
    engine::ComponentRegistry::add<UISounds>("UISounds")
        .field("WinPanel", &UISounds::WinPanel)
        .field("FailPanel", &UISounds::FailPanel)
        .field("SpeakerButton", &UISounds::SpeakerButton)
        .field("SpeakerIcon", &UISounds::SpeakerIcon)
        .field("SoundOnSprite", &UISounds::SoundOnSprite)
        .field("SoundOffSprite", &UISounds::SoundOffSprite)
        .field("PlayMusic", &UISounds::PlayMusic);
}

void UISounds::onStart() {
    // Panels inactive at load exist with their buttons already, so one walk
    // now covers every button they will ever show.
    listenToButtons(gameObject());
    if (SpeakerButton) SpeakerButton->addClickListener([this] { setMuted(!muted_); });
    // Anything but "1", a missing preference included, means sound on.
    muted_ = engine::Preferences::getString(MutedKey) == "1";
    // Set before the music starts, so a muted player does not hear its opening.
    applyVolumes();
    if (PlayMusic) EffectSound::Try([] { AudioManager::PlayMusic(MusicName::BGM); });
    // A panel already open at the start is recorded as shown and makes no sound.
    winShown_ = shown(WinPanel);
    failShown_ = shown(FailPanel);
}

void UISounds::listenToButtons(engine::GameObject* object) {
    if (auto* button = object->getComponent<engine::ui::Button>()) {
        button->addClickListener([] { EffectSound::Play("Button"); });
    }
    // Visits the whole tree below, whether or not this object has a button.
    const engine::Transform* t = object->transform();
    for (size_t i = 0; i < t->childCount(); ++i) listenToButtons(t->child(i)->gameObject());
}

void UISounds::onUpdate() {
    // Panels open from gameplay and from each other; watching their objects
    // catches every way in without touching the panels.
    const bool win = shown(WinPanel), fail = shown(FailPanel);
    // Sounds on the change from hidden to shown, once per opening; closing the panel arms it
    // again.
    if (win && !winShown_) EffectSound::Play("Diamond");
    if (fail && !failShown_) EffectSound::Play("Fail");
    winShown_ = win;
    failShown_ = fail;
}

void UISounds::setMuted(bool muted) {
    muted_ = muted;
    engine::Preferences::setString(MutedKey, muted ? "1" : "0");
    applyVolumes();
}

void UISounds::applyVolumes() {
    const float volume = muted_ ? 0.0f : 1.0f;
    EffectSound::Try([volume] {
        AudioManager::SoundVolume(volume);
        AudioManager::MusicVolume(volume);
    });
    if (SpeakerIcon) SpeakerIcon->setSprite(muted_ ? SoundOffSprite : SoundOnSprite);
}
