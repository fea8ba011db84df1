/*
 * Hands each libFuzzer input, unchanged, to the sprite feeder.
 */
#include "fuzz/targets/SpriteFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedSprite({data, size});
    return 0;
}
