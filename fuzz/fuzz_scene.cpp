/*
 * Hands each libFuzzer input to feedScene as a byte span.
 */
#include "fuzz/targets/SceneFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedScene({data, size});
    return 0;
}
