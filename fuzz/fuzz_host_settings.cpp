/*
 * Hands each libFuzzer input to feedHostSettings as a byte span.
 */
#include "fuzz/targets/HostSettingsFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedHostSettings({data, size});
    return 0;
}
