#include "game/framework/EffectSound.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/framework/AudioManager.h"

namespace {

template <class Call>
void tryAudio(Call&& call) {
    static bool told = false;
    try {
        call();
    } catch (const std::exception& error) {
        if (!told) engine::Log::warning(std::string("EffectSound: ") + error.what());
        told = true;
    }
}

}  // namespace

void EffectSound::Play(const std::string& id, float volume) {
    tryAudio([&] { AudioManager::PlaySound(id, volume, 0); });
}

int EffectSound::Playing(const std::string& id) {
    int count = 0;
    tryAudio([&] { count = AudioManager::GetPlayingAudioNumber(id); });
    return count;
}
