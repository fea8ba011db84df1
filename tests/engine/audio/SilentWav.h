#pragma once
// A silent WAV file for audio tests. Ten seconds is long enough that nothing
// ends on its own while a test runs: the mixer plays in real time even with
// the dummy driver, so short sounds would finish at a moment no test controls.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

inline void writeSilentWav(const std::filesystem::path& path) {
    const uint32_t rate = 8000, samples = rate * 10;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate);  // bytes per second
    u16(1);     // bytes per sample
    u16(8);     // bits, unsigned
    out.write("data", 4);
    u32(samples);
    const std::string silence(samples, static_cast<char>(128));
    out.write(silence.data(), samples);
}
