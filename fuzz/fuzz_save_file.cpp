/*
 * Hands each libFuzzer input to feedSaveFile as a byte span.
 */
#include "fuzz/targets/SaveFileFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedSaveFile({data, size});
    return 0;
}
