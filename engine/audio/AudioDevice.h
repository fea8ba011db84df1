#pragma once
// The sound output: SDL's audio subsystem and the mixer, opened for as long as
// this object lives. Headless runs and tests select SDL_AUDIODRIVER=dummy,
// where everything plays silently in real time.
namespace engine {

class AudioDevice {
public:
    // Sound voices that can play at once.
    static constexpr int ChannelCount = 32;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False (and logged once) when no output could be opened; nothing plays then.
    bool isOpen() const { return open_; }

private:
    bool subsystem_ = false;
    bool open_ = false;
};

}  // namespace engine
