#pragma once
// Plays a sound effect by its item id, as decoration: through the audio
// facade, in the category "Sound", so the speaker button's mute silences it
// like every other sound. A missing audio system or facade (a test, a broken
// device) is told once in the log and otherwise ignored: no game behaviour
// waits on a sound.
#include <functional>
#include <string>

class EffectSound {
public:
    static void Play(const std::string& id, float volume = 1);
    // Runs any other call into the audio facade the same way: a failure is
    // told once in the log and otherwise ignored.
    static void Try(const std::function<void()>& call);
    // How many instances of the item are playing now (0 without audio).
    static int Playing(const std::string& id);
};
