/*
 * Plays catalogued items through SDL_mixer and keeps a record of what each voice was given.
 * Catalog entries become categories_ and items_; play and playMusic look an item up, set the
 * volume, start it and store an Instance in channels_, whose index is the mixer's channel number,
 * or in music_. Counts, category pauses and volume changes work from these records. A sound that
 * ends leaves its record behind, so forEachChannel asks the mixer which ones still run. Without an
 * open device the catalog and volumes still work, but nothing starts.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL_mixer.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The way back is only as fine as the mixer's steps: 0.3 went in as 38 and returns as 0.296875.
float heardFromMixer(int mixer) { return static_cast<float>(mixer) / MIX_MAX_VOLUME; }

// The item's file in `folder`: <id>.wav or <id>.ogg, or nothing.
std::optional<std::string> itemFile(const std::string& folder, const std::string& id) {
    // The order decides when both files exist: the .wav is taken.
    for (const char* extension : {".wav", ".ogg"}) {
        std::string path = folder + "/" + id + extension;
        if (std::filesystem::is_regular_file(path)) return path;
    }
    return std::nullopt;
}

}  // namespace

AudioSystem::AudioSystem() : channels_(AudioDevice::ChannelCount) { Runtime::get().addSystem(this); }

AudioSystem::~AudioSystem() {
    Runtime::get().removeSystem(this);
    // Nothing may still be playing an item when the items are freed.
    stopAll();
}

bool AudioSystem::loadCatalog(std::string_view resourcePath) {
    // For "Audio/AudioCatalog" the catalog is Audio/AudioCatalog.json under the resource root, and
    // item files are looked for beside it, in Audio.
    const std::filesystem::path asset = std::filesystem::path(Resources::root()) / resourcePath;
    const std::string file = asset.string() + ".json";
    const std::string folder = asset.parent_path().string();
    const std::optional<nlohmann::json> read = Resources::loadJson(resourcePath);
    if (!read) {
        Log::error(format("Audio: no usable catalog {0}", file));
        return false;
    }
    const nlohmann::json& catalog = *read;
    if (!catalog.is_object() || !catalog.contains("categories") || !catalog["categories"].is_array()) {
        Log::error(format("Audio: {0}: categories: expected a JSON object with an array \"categories\"", file));
        return false;
    }
    // From here on a bad entry clears this flag and the loop goes on, so a false result can still
    // leave the good categories and items loaded.
    bool complete = true;
    const nlohmann::json& categories = catalog["categories"];
    for (size_t i = 0; i < categories.size(); ++i) {
        const nlohmann::json& category = categories[i];
        const std::string field = format("categories[{0}]", i);
        // The contains test has to come before the lookup: operator[] on a const json object must
        // not be given a missing key.
        if (!category.is_object() || !category.contains("name") || !category["name"].is_string() ||
            category["name"].get<std::string>().empty()) {
            Log::error(format("Audio: {0}: {1}.name: expected a non-empty text", file, field));
            complete = false;
            continue;
        }
        const std::string name = category["name"];
        float volume = 1;
        if (category.contains("volume")) {
            if (!category["volume"].is_number()) {
                Log::error(format("Audio: {0}: {1}.volume: expected a number", file, field));
                // The category is still added, at volume 1, and its items are still read.
                complete = false;
            } else {
                volume = category["volume"].get<float>();
            }
        }
        // Added before its items are looked at, so a category with missing or bad items exists all
        // the same.
        addCategory(name, volume);
        if (!category.contains("items")) continue;
        if (!category["items"].is_array()) {
            Log::error(format("Audio: {0}: {1}.items: expected an array of item ids", file, field));
            complete = false;
            continue;
        }
        const nlohmann::json& items = category["items"];
        for (size_t j = 0; j < items.size(); ++j) {
            const std::string itemField = format("{0}.items[{1}]", field, j);
            if (!items[j].is_string()) {
                Log::error(format("Audio: {0}: {1}: expected an item id", file, itemField));
                complete = false;
                continue;
            }
            const std::string id = items[j];
            auto path = itemFile(folder, id);
            if (!path) {
                Log::error(format("Audio: {0}: {1}: no file {2}/{3}.wav or .ogg", file, itemField, folder, id));
                complete = false;
                continue;
            }
            addItem(id, name, *path);
        }
    }
    return complete;
}

void AudioSystem::addCategory(std::string name, float volume) {
    if (AudioCategory* existing = findCategory(name)) {
        // Both values change, so a later reset returns to the new volume and not to the first one.
        existing->volume = existing->initialVolume = volume;
        applyVolumes();
        return;
    }
    categories_.push_back({std::move(name), volume, volume});
}

void AudioSystem::addItem(std::string id, std::string category, std::string filePath) {
    if (findItem(id)) {
        // Forget every reference to the old item, finished instances included.
        stop(id);
        // stop halts voices but leaves their records, and it passes over voices that have ended.
        // Each record holds a raw pointer to the item, which insert_or_assign below frees, and
        // applyVolumes reads the records of ended voices too.
        for (auto& channel : channels_) {
            if (channel && channel->item->id() == id) channel.reset();
        }
        // Covers a track that is recorded but no longer playing, which stop leaves alone.
        if (music_ && music_->item->id() == id) stopMusic();
    }
    // The item gets a copy of the id because the id itself is moved into the map as the key
    // afterwards.
    auto item = std::make_unique<AudioItem>(id, std::move(category), std::move(filePath));
    items_.insert_or_assign(std::move(id), std::move(item));
}

bool AudioSystem::hasCategory(std::string_view name) const { return findCategory(name) != nullptr; }

std::optional<float> AudioSystem::categoryVolume(std::string_view name) const {
    if (const AudioCategory* category = findCategory(name)) return category->volume;
    return std::nullopt;
}

bool AudioSystem::setCategoryVolume(std::string_view name, float volume) {
    AudioCategory* category = findCategory(name);
    if (!category) return false;
    // initialVolume is left alone, so reset undoes this change.
    category->volume = volume;
    applyVolumes();
    return true;
}

bool AudioSystem::play(std::string_view id, GameObject* parent, float volume) {
    AudioItem* item = findItem(id);
    if (!item) {
        Log::warning(format("Audio: no item \"{0}\"", id));
        return false;
    }
    if (!device_.isOpen()) return false;
    Mix_Chunk* sample = item->sample();
    if (!sample) return false;
    // Group -1 means all channels. A paused voice still counts as in use, so paused sounds can use
    // up the voices.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        Log::warning(format("Audio: every voice is busy, \"{0}\" not played", id));
        return false;
    }
    // hasParent is stored beside the handle because an empty handle alone could mean either that
    // no parent was given or that it has been destroyed.
    const Instance instance{item, volume, parent, parent != nullptr};
    // The volume goes on the voice before it starts, so no sample is heard louder.
    Mix_Volume(channel, mixerVolume(heardVolume(instance)));
    if (Mix_PlayChannel(channel, sample, 0) < 0) {
        Log::error(format("Audio: \"{0}\" did not start: {1}", id, Mix_GetError()));
        return false;
    }
    // Replaces the record of whatever ended on this channel before. It is written only after a
    // successful start.
    channels_[channel] = instance;
    return true;
}

bool AudioSystem::playMusic(std::string_view id, GameObject* parent, float volume) {
    AudioItem* item = findItem(id);
    if (!item) {
        Log::warning(format("Audio: no item \"{0}\"", id));
        return false;
    }
    if (!device_.isOpen()) return false;
    _Mix_Music* stream = item->stream();
    if (!stream) return false;
    const Instance instance{item, volume, parent, parent != nullptr};
    // The current track is halted only once the new item is known and decoded, so an unknown id
    // leaves the old music playing. If the start below fails, there is no track at all.
    Mix_HaltMusic();
    music_.reset();
    Mix_VolumeMusic(mixerVolume(heardVolume(instance)));
    // -1 loops the track until it is halted; the 0 in play means once through.
    if (Mix_PlayMusic(stream, -1) != 0) {
        Log::error(format("Audio: music \"{0}\" did not start: {1}", id, Mix_GetError()));
        return false;
    }
    music_ = instance;
    return true;
}

void AudioSystem::stop(std::string_view id) {
    // The records stay in channels_ after the halt. They are skipped from then on because the
    // mixer no longer reports the channel as playing.
    forEachChannel([&](int channel, const Instance& instance) {
        if (instance.item->id() == id) Mix_HaltChannel(channel);
    });
    if (musicPlaying(id)) stopMusic();
}

int AudioSystem::playingCount(std::string_view id) const {
    int count = musicPlaying(id) ? 1 : 0;
    forEachChannel([&](int, const Instance& instance) { count += instance.item->id() == id; });
    return count;
}

int AudioSystem::pausedCount(std::string_view id) const {
    int count = musicPlaying(id) && Mix_PausedMusic() ? 1 : 0;
    // The && is evaluated before +=, so each voice adds 0 or 1.
    forEachChannel(
        [&](int channel, const Instance& instance) { count += instance.item->id() == id && Mix_Paused(channel); });
    return count;
}

std::vector<float> AudioSystem::playingVolumes(std::string_view id) const {
    std::vector<float> volumes;
    forEachChannel([&](int channel, const Instance& instance) {
        // Passing -1 reads the volume without changing it. The result is what the mixer was given,
        // category volume and clamping included.
        if (instance.item->id() == id) volumes.push_back(heardFromMixer(Mix_Volume(channel, -1)));
    });
    if (musicPlaying(id)) volumes.push_back(heardFromMixer(Mix_VolumeMusic(-1)));
    return volumes;
}

void AudioSystem::pauseCategory(std::string_view name) {
    // Only voices running now are paused and nothing is noted on the category, so an item played
    // afterwards starts unpaused.
    forEachChannel([&](int channel, const Instance& instance) {
        if (instance.item->category() == name) Mix_Pause(channel);
    });
    if (music_ && music_->item->category() == name) pauseMusic();
}

void AudioSystem::resumeCategory(std::string_view name) {
    forEachChannel([&](int channel, const Instance& instance) {
        if (instance.item->category() == name) Mix_Resume(channel);
    });
    if (music_ && music_->item->category() == name) resumeMusic();
}

void AudioSystem::pauseMusic() {
    if (device_.isOpen()) Mix_PauseMusic();
}

void AudioSystem::resumeMusic() {
    if (device_.isOpen()) Mix_ResumeMusic();
}

void AudioSystem::stopMusic() {
    if (device_.isOpen()) Mix_HaltMusic();
    music_.reset();
}

bool AudioSystem::musicPaused() const { return music_ && device_.isOpen() && Mix_PlayingMusic() && Mix_PausedMusic(); }

void AudioSystem::pauseAll() {
    if (!device_.isOpen()) return;
    // -1 addresses every channel.
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void AudioSystem::resumeAll() {
    if (!device_.isOpen()) return;
    // Also resumes voices that pauseCategory had paused, since nothing records who paused a voice.
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void AudioSystem::stopAll() {
    if (device_.isOpen()) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // The records are cleared even when no device is open. The vector keeps its size, as play
    // indexes it by channel number.
    for (auto& channel : channels_) channel.reset();
    music_.reset();
}

void AudioSystem::advance(float) {
    forEachChannel([&](int channel, const Instance& instance) {
        // The handle turns empty when the parent is destroyed; instances played without a parent
        // are left to run.
        if (instance.hasParent && !instance.parent) Mix_HaltChannel(channel);
    });
    if (music_ && music_->hasParent && !music_->parent) stopMusic();
}

void AudioSystem::reset() {
    stopAll();
    for (AudioCategory& category : categories_) category.volume = category.initialVolume;
}

AudioItem* AudioSystem::findItem(std::string_view id) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second.get();
}

AudioCategory* AudioSystem::findCategory(std::string_view name) {
    auto found = std::find_if(categories_.begin(), categories_.end(),
                              [&](const AudioCategory& category) { return category.name == name; });
    // Points into the vector, so it is good only until addCategory next appends.
    return found == categories_.end() ? nullptr : &*found;
}

const AudioCategory* AudioSystem::findCategory(std::string_view name) const {
    auto found = std::find_if(categories_.begin(), categories_.end(),
                              [&](const AudioCategory& category) { return category.name == name; });
    return found == categories_.end() ? nullptr : &*found;
}

float AudioSystem::heardVolume(const Instance& instance) const {
    const AudioCategory* category = findCategory(instance.item->category());
    // An item whose category does not exist plays at its own volume. With a category at 0.5, an
    // instance played at 0.5 is heard at 0.25, which is 32 for the mixer.
    return instance.volume * (category ? category->volume : 1.0f);
}

void AudioSystem::applyVolumes() {
    if (!device_.isOpen()) return;
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        // Ended voices are set too; play sets the volume again before a channel is reused.
        if (channels_[channel]) Mix_Volume(static_cast<int>(channel), mixerVolume(heardVolume(*channels_[channel])));
    }
    if (music_) Mix_VolumeMusic(mixerVolume(heardVolume(*music_)));
}

bool AudioSystem::musicPlaying(std::string_view id) const {
    // A paused track still counts as playing.
    return music_ && music_->item->id() == id && device_.isOpen() && Mix_PlayingMusic();
}

// Visits the channels whose instance has not finished.
template <class Visit>
void AudioSystem::forEachChannel(Visit&& visit) const {
    if (!device_.isOpen()) return;
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        // Mix_Playing also reports paused channels, so visitors see those as well.
        if (channels_[channel] && Mix_Playing(static_cast<int>(channel)))
            visit(static_cast<int>(channel), *channels_[channel]);
    }
}

}  // namespace engine
