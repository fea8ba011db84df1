/*
 * Routes calls into the audio facade through Try(), which swallows any std::exception. One `told`
 * flag in the game state is shared by every caller, so only the first failure is logged; Playing()
 * then returns its initial 0.
 */
#include "game/framework/EffectSound.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameState.h"

void EffectSound::Try(const std::function<void()>& call) {
    struct Told {
        bool told = false;
    };
    bool& told = gameState<Told>().told;
    try {
        call();
    } catch (const std::exception& error) {
        if (!told) engine::Log::warning(std::string("Audio: ") + error.what());
        told = true;
    }
}

void EffectSound::Play(const std::string& id, float volume) {
    Try([&] { AudioManager::PlaySound(id, volume, 0); });
}

int EffectSound::Playing(const std::string& id) {
    int count = 0;
    Try([&] { count = AudioManager::GetPlayingAudioNumber(id); });
    return count;
}
