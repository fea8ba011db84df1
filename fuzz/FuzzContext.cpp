// The engine context of a fuzz program, made before the first input and
// kept to the end (libFuzzer leaves the process without returning).
#include "engine/core/EngineContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    new engine::EngineContext;
    return 0;
}
