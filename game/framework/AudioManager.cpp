/*
 * Turns names and enum members into item ids and forwards each request to the engine's audio
 * system, which is looked up afresh on every call. Creating the component records the object that
 * sounds and music play under, so plays need it, while volume, stop and pause calls need only the
 * audio system. Failed lookups surface as exceptions from the helpers below, before the engine is
 * asked to play anything.
 */
#include "game/framework/AudioManager.h"

#include <array>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/core/Runtime.h"

namespace {

// Indexed by enum value: the order here must match SoundName and MusicName, and a new member needs
// its entry at the same position.
constexpr std::array<std::string_view, 2> SoundNames = {"Diamond", "Button"};
constexpr std::array<std::string_view, 1> MusicNames = {"BGM"};

// The index of the matching text is the enum value, so "Button" gives 1. The comparison is exact
// and case-sensitive; "button" throws.
template <size_t N>
int32_t parseMember(const std::array<std::string_view, N>& names, const std::string& text, const char* enumName) {
    for (size_t value = 0; value < N; ++value) {
        if (names[value] == text) return static_cast<int32_t>(value);
    }
    throw std::invalid_argument(engine::format("\"{0}\" is not a {1} member", text, enumName));
}

// at() makes a value outside the enum throw std::out_of_range instead of reading past the table.
std::string nameOf(SoundName sound) { return std::string(SoundNames.at(static_cast<size_t>(sound))); }
std::string nameOf(MusicName music) { return std::string(MusicNames.at(static_cast<size_t>(music))); }

engine::AudioSystem& audio() {
    auto* system = engine::Runtime::get().findSystem<engine::AudioSystem>();
    if (!system) throw std::runtime_error("AudioManager: no audio system is running");
    return *system;
}

// Every played item goes under the facade's object.
engine::GameObject* pool() {
    // The handle also yields null once the object is destroyed, so a play after the component's
    // object is gone fails here too.
    engine::GameObject* object = AudioManager::AudioPool.get();
    if (!object) throw std::logic_error("AudioManager: no AudioPool to play under; the component does not exist");
    return object;
}

// An empty result means the category does not exist, which keeps it distinct from a volume of 0.
float volumeOf(std::string_view category) {
    auto volume = audio().categoryVolume(category);
    if (!volume) throw std::runtime_error(engine::format("AudioManager: no audio category \"{0}\"", category));
    return *volume;
}

void setVolumeOf(std::string_view category, float volume) {
    if (!audio().setCategoryVolume(category, volume))
        throw std::runtime_error(engine::format("AudioManager: no audio category \"{0}\"", category));
}

}  // namespace

// A later component takes over both handles, so new plays go under its object. Plays work from
// here on and do not wait for Init.
void AudioManager::onCreate() {
    _instance = this;
    AudioPool = gameObject();
    startRoutine(DelayedInit());
}

engine::Routine AudioManager::DelayedInit() {
    co_await engine::WaitForSeconds(0.1);
    Init();
}

float AudioManager::MusicVolume() { return volumeOf("Music"); }
void AudioManager::MusicVolume(float volume) { setVolumeOf("Music", volume); }
float AudioManager::SoundVolume() { return volumeOf("Sound"); }
void AudioManager::SoundVolume(float volume) { setVolumeOf("Sound", volume); }

int AudioManager::GetPlayingAudioNumber(const std::string& audioId) { return audio().playingCount(audioId); }

void AudioManager::PlaySound(const std::string& audioId, float volumn, float /*delay*/) {
    // Fetched before audio(), so when both the component and the audio system are missing, the
    // caller sees std::logic_error.
    engine::GameObject* parent = pool();
    audio().play(audioId, parent, volumn);
}

void AudioManager::PlaySound(SoundName soundName, bool isPlayer) {
    PlaySound(nameOf(soundName), isPlayer ? 1.0f : 0.5f, 0);
}

void AudioManager::PlaySoundByName(const std::string& soundName) {
    if (soundName.empty()) return;
    // Parsing limits this path to the SoundName members; other ids have to go through the overload
    // taking an audioId.
    PlaySound(static_cast<SoundName>(parseMember(SoundNames, soundName, "SoundName")), true);
}

void AudioManager::StopSound(const std::string& audioId) { audio().stop(audioId); }
void AudioManager::StopSound(SoundName soundName) { StopSound(nameOf(soundName)); }

void AudioManager::StopSoundByName(const std::string& soundName) {
    if (soundName.empty()) return;
    // The text goes through as an id without parseMember, so an unknown name does not throw
    // std::invalid_argument as it does in PlaySoundByName.
    StopSound(soundName);
}

void AudioManager::PlayMusic(const std::string& audioId) {
    engine::GameObject* parent = pool();
    audio().playMusic(audioId, parent, 1.0f);
}

void AudioManager::PlayMusic(MusicName musicName) { PlayMusic(nameOf(musicName)); }

void AudioManager::PlayMusicByName(const std::string& musicName) {
    if (musicName.empty()) return;
    PlayMusic(static_cast<MusicName>(parseMember(MusicNames, musicName, "MusicName")));
}

void AudioManager::PauseSound() { audio().pauseCategory("Sound"); }
void AudioManager::UnPauseSound() { audio().resumeCategory("Sound"); }
void AudioManager::StopMusic() { audio().stopMusic(); }
void AudioManager::PauseMusic() { audio().pauseMusic(); }
void AudioManager::UnPauseMusic() { audio().resumeMusic(); }
void AudioManager::StopAll() { audio().stopAll(); }
void AudioManager::PauseAll() { audio().pauseAll(); }
void AudioManager::UnPauseAll() { audio().resumeAll(); }
