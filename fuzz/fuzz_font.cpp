/*
 * Feeds each libFuzzer input to the font loader as a font file.
 */
#include "fuzz/targets/FontFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedFont({data, size});
    return 0;
}
