#pragma once
// A named group of audio items ("Music", "Sound") sharing one volume, which
// scales the volume each item instance was played with.
#include <string>

namespace engine {

struct AudioCategory {
    std::string name;
    float volume = 1;
    // The volume it was made with, restored when the runtime is reset.
    float initialVolume = 1;
};

}  // namespace engine
