// A caller breaking an engine precondition is a bug, and a build with
// assertions (Debug, the sanitizer pass) stops at the call that broke it
// instead of running on into a hang or a NaN far away.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/RepeatingTimer.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/TagsAndLayers.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// NaN compares false with every number, so a check written only as "less than zero" would let it
// through; that is why it is tried apart from the negative time.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Sleeper : Component {
    Routine sleep(double seconds) { co_await WaitForSeconds(seconds); }
};

// Each call runs in a child process that has to die, so one broken precondition does not end the
// whole test. With NDEBUG the assert macro expands to nothing and no call would stop, hence the
// skip.
TEST(PreconditionTest, BrokenPreconditionsStopAtTheCall) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#endif
    // In this style the child starts the test binary afresh and runs only this test up to the
    // death check, instead of forking a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* call;
        // Held as a function so that building the table breaks nothing; the call is made only
        // inside EXPECT_DEATH.
        std::function<void()> make;
        // Searched for as a regular expression in what the child writes to stderr, so a fragment
        // of the message is enough.
        const char* says;
    } cases[] = {
        {"addSystem(nullptr)", [] { Runtime::get().addSystem(nullptr); }, "addSystem needs a system"},
        {"endCreationBatch alone", [] { Runtime::get().endCreationBatch(); }, "without its beginCreationBatch"},
        {"runFrame(-0.02)", [] { Runtime::get().runFrame(-0.02); }, "finite, non-negative time"},
        {"runFrame(NaN)", [] { Runtime::get().runFrame(kNaN); }, "finite, non-negative time"},
        {"timer of period 0", [] { RepeatingTimer::start(GameObject::create(), 0, [] {}); }, "positive number"},
        {"timer without owner", [] { RepeatingTimer::start(nullptr, 1, [] {}); }, "bound to an owner"},
        {"WaitForSeconds(NaN)",
         [] {
             // The wait is built in the coroutine's body, so the routine must be started for the
             // bad value to be reached.
             auto* sleeper = GameObject::create()->addComponent<Sleeper>();
             sleeper->startRoutine(sleeper->sleep(kNaN));
         },
         "a wait lasts a number of seconds"},
        {"setTimeScale(NaN)", [] { Time::setTimeScale(std::nanf("")); }, "a time scale is a number"},
        {"setLayerMeets(32)", [] { TagsAndLayers::setLayerMeets(32, 0); }, "layers are 0 to 31"},
        {"loadScene(-1)", [] { Runtime::get().scenes().loadScene(-1); }, "a build index counts from 0"},
        {"setLocalRotation(zero)", [] { GameObject::create()->transform()->setLocalRotation(Quat(0, 0, 0, 0)); },
         "not a zero quaternion"},
        {"setRotation(zero)", [] { GameObject::create()->transform()->setRotation(Quat(0, 0, 0, 0)); },
         "not a zero quaternion"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(c.make(), c.says) << c.call;
    }
}

TEST(PreconditionTest, TheLimitsThemselvesAreAllowed) {
    GameObject* owner = GameObject::create();
    Runtime::get().runFrame(0);
    RepeatingTimer::start(owner, 1e-3, [] {});
    TagsAndLayers::setLayerMeets(0, 0);
    TagsAndLayers::setLayerMeets(31, ~0u);
    // This only requests the load, which waits for the end of a frame, and no frame follows here.
    Runtime::get().scenes().loadScene(0);
    Time::setTimeScale(-1);  // clamps to 0
    EXPECT_EQ(Time::timeScale(), 0);
    // The length is 2, so w becomes 2 / 2 = 1. Only a zero length cannot be scaled to 1.
    owner->transform()->setLocalRotation(Quat(2, 0, 0, 0));  // normalised
    EXPECT_FLOAT_EQ(owner->transform()->localRotation().w, 1);
    TagsAndLayers::resetLayerMeets();
}

}  // namespace
