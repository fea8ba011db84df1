#pragma once
// The game's sounds and music by name, over the engine's audio system. It
// lives as a component; its object is the parent of every sound and music
// track it plays, so they end with it. It keeps no audio state of its own.
// Main thread only.
//
// Errors are exceptions: a play before the component exists
// (std::logic_error), no audio system or no category of a volume's name
// (std::runtime_error), a name that is no SoundName or MusicName member
// (std::invalid_argument).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

// The built-in items; a member's name is the item's id in the audio system.
enum class SoundName : int32_t { Diamond = 0, Button = 1 };
enum class MusicName : int32_t { BGM = 0 };

class AudioManager : public engine::Component {
public:
    // The last component created; null before that and once it is destroyed.
    static AudioManager* Instance() { return _instance.get(); }
    // The object carrying the facade.
    static inline engine::Handle<engine::GameObject> AudioPool;

    static float MusicVolume();
    // Applies at once to what is playing; not saved.
    static void MusicVolume(float volume);
    static float SoundVolume();
    static void SoundVolume(float volume);

    static int GetPlayingAudioNumber(const std::string& audioId);

    // Plays from the start, at once; `delay` is accepted but not applied.
    static void PlaySound(const std::string& audioId, float volumn, float delay);
    // At volume 1.0 for the player's own actions, else 0.5.
    static void PlaySound(SoundName soundName, bool isPlayer);
    // Empty text: nothing. Otherwise the exact member name, at volume 1.0.
    static void PlaySoundByName(const std::string& soundName);

    static void StopSound(const std::string& audioId);
    static void StopSound(SoundName soundName);
    // Empty text: nothing. Any item id is accepted.
    static void StopSoundByName(const std::string& soundName);

    // As the music track, looped, at volume 1.0.
    static void PlayMusic(const std::string& audioId);
    static void PlayMusic(MusicName musicName);
    // Empty text: nothing. Otherwise the exact member name.
    static void PlayMusicByName(const std::string& musicName);

    static void PauseSound();
    static void UnPauseSound();
    static void StopMusic();
    static void PauseMusic();
    static void UnPauseMusic();
    static void StopAll();
    static void PauseAll();
    static void UnPauseAll();

    // Runs 0.1 s after the component is created; there is nothing to set up yet.
    void Init() {}

    void onCreate() override;

private:
    static inline engine::Handle<AudioManager> _instance;

    engine::Routine DelayedInit();
};
