#pragma once
// One playable sound or tune, known by its id, belonging to a category. The
// file is decoded on first use: whole into memory to play as a sound, or
// streamed to play as the music track.
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class AudioItem {
public:
    AudioItem(std::string id, std::string category, std::string path);
    ~AudioItem();
    AudioItem(const AudioItem&) = delete;
    AudioItem& operator=(const AudioItem&) = delete;

    const std::string& id() const { return id_; }
    const std::string& category() const { return category_; }
    const std::string& path() const { return path_; }

    // nullptr (logged on the first failure) when the file does not decode.
    Mix_Chunk* sample();
    _Mix_Music* stream();

private:
    std::string id_;
    std::string category_;
    std::string path_;
    Mix_Chunk* sample_ = nullptr;
    _Mix_Music* stream_ = nullptr;
    bool sampleFailed_ = false;
    bool streamFailed_ = false;
};

}  // namespace engine
