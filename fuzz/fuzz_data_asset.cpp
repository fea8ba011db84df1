/*
 * Hands each libFuzzer input to feedDataAsset as a byte span.
 */
#include "fuzz/targets/DataAssetFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedDataAsset({data, size});
    return 0;
}
