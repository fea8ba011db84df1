#pragma once
// The game's sounds and music: categories by name, each with a volume that
// applies at once to what is playing, and items by id that play as sounds
// (many at once, each with its own volume) or as the one music track (looped).
// An instance played under a parent object stops when that object is
// destroyed. Main thread only.
//
// While it lives it is one of the runtime's systems, so the game finds it with
// Runtime::get().findSystem<AudioSystem>().
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioItem.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool deviceOpen() const { return device_.isOpen(); }

    // Reads the categories and their items from a JSON asset such as
    //   {"categories": [{"name": "Sound", "volume": 1, "items": ["Button"]}]}
    // An item's file is the asset "Audio/<id>" as .wav or .ogg. Bad entries are
    // logged with the file and the field and skipped; false if any was.
    bool loadCatalog(std::string_view resourcePath = "Audio/AudioCatalog");
    void addCategory(std::string name, float volume);
    // Replaces an item of the same id (stopping it first).
    void addItem(std::string id, std::string category, std::string filePath);

    bool hasCategory(std::string_view name) const;
    // Nothing when there is no category of that name.
    std::optional<float> categoryVolume(std::string_view name) const;
    // False when there is no category of that name.
    bool setCategoryVolume(std::string_view name, float volume);

    // Plays the item from its start, at once, at `volume` times its
    // category's volume. `parent` may be null. False (and logged) when the
    // item is unknown or does not decode, or every voice is busy.
    bool play(std::string_view id, GameObject* parent, float volume = 1);
    // Plays the item as the music track, looped, replacing the current one.
    bool playMusic(std::string_view id, GameObject* parent, float volume = 1);

    // Stops every instance of the item, the music track included.
    void stop(std::string_view id);
    // Instances of the item that have not finished (paused ones included).
    int playingCount(std::string_view id) const;
    int pausedCount(std::string_view id) const;
    // The volume each unfinished instance of the item is heard at, 0 to 1.
    std::vector<float> playingVolumes(std::string_view id) const;

    void pauseCategory(std::string_view name);
    void resumeCategory(std::string_view name);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    bool musicPaused() const;
    void pauseAll();
    void resumeAll();
    void stopAll();

    // Stops instances whose parent has been destroyed.
    void advance(float dt) override;
    // Stops everything and restores the catalog's volumes.
    void reset() override;

private:
    // What is playing on one mixer channel, or the music track.
    struct Instance {
        AudioItem* item;
        float volume;
        Handle<GameObject> parent;
        bool hasParent;
    };

    AudioItem* findItem(std::string_view id) const;
    AudioCategory* findCategory(std::string_view name);
    const AudioCategory* findCategory(std::string_view name) const;
    float heardVolume(const Instance& instance) const;
    void applyVolumes();
    bool musicPlaying(std::string_view id) const;
    template <class Visit>
    void forEachChannel(Visit&& visit) const;

    // Declared first so that it closes last, after every item is freed.
    AudioDevice device_;
    std::vector<AudioCategory> categories_;
    std::map<std::string, std::unique_ptr<AudioItem>, std::less<>> items_;
    std::vector<std::optional<Instance>> channels_;
    std::optional<Instance> music_;
};

}  // namespace engine
