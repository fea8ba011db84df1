// The ad SDK calls back on threads of its own while the main thread runs its
// frames. These tests post from several threads while the main thread drains
// the queue at the same time; tools/sanitize-tests runs them under
// ThreadSanitizer, where any unguarded access is reported as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/HostValue.h"
#include "game/ads/AdEventInterface.h"
#include "game/ads/HostCallbackQueue.h"

namespace {

constexpr int kThreads = 4;
constexpr int kEach = 2000;

TEST(HostCallbackQueueThreads, EveryPostRunsOnceOnTheDrainingThreadWhilePostersRun) {
    HostCallbackQueue queue;
    int ran = 0;  // main thread only: a race here is what the sanitizer looks for
    std::atomic<int> wrongThread{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> go{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                queue.post([&] {
                    if (std::this_thread::get_id() != mainThread) ++wrongThread;
                    ++ran;
                });
                if (i % 64 == 0) (void)queue.size();
            }
        });
    }
    go = true;
    while (ran < kThreads * kEach) queue.runPending();
    for (std::thread& poster : posters) poster.join();
    queue.runPending();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(wrongThread, 0);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(HostCallbackQueueThreads, CallbacksPostedByCallbacksWaitForTheNextDrain) {
    HostCallbackQueue queue;
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < kEach; ++i) queue.post([&] { queue.post([&] { ++ran; }); });
    });
    while (ran < kEach) queue.runPending();
    poster.join();
    EXPECT_EQ(ran, kEach);
}

TEST(HostCallbackQueueThreads, HostCallsToTheAdCallbackObjectFromManyThreadsReachTheMainThread) {
    AdEventInterface::ResetInstance();
    AdEventInterface& events = *AdEventInterface::Instance();
    engine::LogCapture log;
    engine::Log::setConsoleEnabled(false);  // thousands of lines; the capture still sees them
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> hostThreads;
    for (int t = 0; t < kThreads; ++t) {
        hostThreads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            const engine::HostValue args[] = {std::string("NativeAD_M"), std::string("UIWinPanel")};
            for (int i = 0; i < kEach / 4; ++i) events.invoke("onAdLoad", args);
            ++done;
        });
    }
    go = true;
    // The main thread keeps running its frames' pump while the host calls.
    while (done < kThreads) events.RunQueuedCallbacks();
    for (std::thread& thread : hostThreads) thread.join();
    events.RunQueuedCallbacks();
    engine::Log::setConsoleEnabled(true);
    EXPECT_EQ(log.count("AdEventInterface-onAdLoad-NativeAD_M"), size_t(kThreads * (kEach / 4)));
    AdEventInterface::ResetInstance();
}

}  // namespace

TEST(HostCallbackQueueThreads, ADrainFromAnotherThreadIsRefusedAndRunsNothing) {
    HostCallbackQueue queue;
    int ran = 0;
    queue.runPending();  // this thread is the main thread from now on
    queue.post([&] { ++ran; });
    engine::LogCapture log;
    std::thread other([&] { queue.runPending(); });
    other.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(log.entries().size(), 1u);
    queue.runPending();
    EXPECT_EQ(ran, 1);
}
