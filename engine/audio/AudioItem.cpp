/*
 * Loads an item's file on the first request and keeps the result, with a separate handle and
 * failure flag for the sound and the music form.
 */
#include "engine/audio/AudioItem.h"

#include <SDL_mixer.h>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

AudioItem::AudioItem(std::string id, std::string category, std::string path)
    : id_(std::move(id)), category_(std::move(category)), path_(std::move(path)) {}

AudioItem::~AudioItem() {
    // Both handles are set when the item was used both ways.
    if (sample_) Mix_FreeChunk(sample_);
    if (stream_) Mix_FreeMusic(stream_);
}

// A failed load is remembered, so later calls return nullptr without reading the file or logging
// again.
Mix_Chunk* AudioItem::sample() {
    if (!sample_ && !sampleFailed_) {
        sample_ = Mix_LoadWAV(path_.c_str());
        sampleFailed_ = sample_ == nullptr;
        if (sampleFailed_) Log::error(format("Audio: cannot decode {0} ({1}): {2}", id_, path_, Mix_GetError()));
    }
    return sample_;
}

_Mix_Music* AudioItem::stream() {
    if (!stream_ && !streamFailed_) {
        stream_ = Mix_LoadMUS(path_.c_str());
        streamFailed_ = stream_ == nullptr;
        if (streamFailed_) Log::error(format("Audio: cannot decode {0} ({1}): {2}", id_, path_, Mix_GetError()));
    }
    return stream_;
}

}  // namespace engine
