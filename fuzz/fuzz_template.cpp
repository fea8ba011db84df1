/*
 * Hands each libFuzzer input to feedTemplate as a byte span.
 */
#include "fuzz/targets/TemplateFeeder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzing::feedTemplate({data, size});
    return 0;
}
