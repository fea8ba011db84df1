// Cost of the runtime itself: one frame's per-frame calls over many
// components, and the handle null test.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchMain.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {

struct Counter : engine::Component {
    int updates = 0;
    void onUpdate() override { ++updates; }
};

// 10,000 components on 2,000 objects (five each), then frames that run only
// their per-frame calls: no physics system, no routines.
void BM_FrameDispatch10k(benchmark::State& state) {
    engine::EngineContext context;
    engine::Runtime& runtime = engine::Runtime::get();
    for (int i = 0; i < 2000; ++i) {
        auto* o = engine::GameObject::create("o");
        for (int c = 0; c < 5; ++c) o->addComponent<Counter>();
    }
    runtime.runFrame(engine::Time::fixedDeltaTime);  // starts them
    for (auto _ : state) {
        // Zero game time: the frame is all dispatch, no physics steps.
        runtime.runFrame(0.0);
    }
    state.counters["ns_per_component"] = benchmark::Counter(double(state.iterations()) * 10000,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch10k);

void BM_HandleCheck(benchmark::State& state) {
    engine::EngineContext context;
    std::vector<engine::Handle<engine::GameObject>> handles;
    for (int i = 0; i < 1000; ++i) handles.emplace_back(engine::GameObject::create("h"));
    for (int i = 0; i < 1000; i += 2) engine::destroyImmediate(handles[i].get());
    for (auto _ : state) {
        int alive = 0;
        for (const auto& h : handles) alive += bool(h);
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(handles.size()));
}
BENCHMARK(BM_HandleCheck);

}  // namespace

CINCH_BENCHMARK_MAIN()
