/*
 * Opens the audio subsystem, then the mixer, and closes them in reverse order, with a flag for
 * each stage so that only what was opened is closed.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

AudioDevice::AudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("Audio: no audio output: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    // 1024 sample frames at 48000 per second make each mix buffer about 21 ms long.
    if (Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::error(std::string("Audio: the mixer did not open: ") + Mix_GetError());
        return;
    }
    open_ = true;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::warning("Audio: Ogg Vorbis files cannot be decoded");
    Mix_AllocateChannels(ChannelCount);
}

AudioDevice::~AudioDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
