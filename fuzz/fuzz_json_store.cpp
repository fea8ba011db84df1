/*
 * Hands each libFuzzer input to feedJsonStore as a byte span.
 */
#include "fuzz/targets/JsonStoreFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedJsonStore({data, size});
    return 0;
}
