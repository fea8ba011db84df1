#pragma once
// The main of a benchmark program: Google Benchmark's, inside one engine
// context for the whole run.
#include <benchmark/benchmark.h>

#include "engine/core/EngineContext.h"

#define CINCH_BENCHMARK_MAIN()                                            \
    int main(int argc, char** argv) {                                     \
        engine::EngineContext context;                                    \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
