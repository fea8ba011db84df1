/*
 * Pins down when component callbacks run relative to object creation, activation, frames and
 * destruction. Most tests attach a component that appends its callbacks to a shared list, drive
 * the runtime by whole frames, and compare the list in order. Others cover handles to destroyed
 * objects, searches that depend on activity, application events, messages sent by object name, and
 * callbacks that throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

// Writes label and callback name for each call. The default label gives entries such as
// "r.create"; tests change it to tell objects apart.
struct Recorder : Component {
    std::string label = "r";
    void onCreate() override { calls.push_back(label + ".create"); }
    void onEnable() override { calls.push_back(label + ".enable"); }
    void onStart() override { calls.push_back(label + ".start"); }
    void onFixedUpdate() override { calls.push_back(label + ".fixed"); }
    void onUpdate() override { calls.push_back(label + ".update"); }
    void onLateUpdate() override { calls.push_back(label + ".late"); }
    void onDisable() override { calls.push_back(label + ".disable"); }
    void onDestroy() override { calls.push_back(label + ".destroy"); }
};

// Sees, when created, the object its sibling batch member refers to.
struct Peer : Component {
    Handle<GameObject> other;
    bool sawOther = false;
    void onCreate() override { sawOther = bool(other); }
};

// Has no callbacks, so searches can be tested without adding to the list.
struct Quiet : Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // Advances by one fixed step, which gives one onFixedUpdate per frame in the orders expected
    // below.
    void frame() { Runtime::get().runFrame(Time::fixedDeltaTime); }
};

TEST_F(LifecycleTest, OrderWithinTheFirstFrames) {
    auto* o = GameObject::create("o");
    o->addComponent<Recorder>();
    // Both callbacks run inside addComponent, before any frame; start waits for the first one.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable"}));
    frame();
    frame();
    // Start comes once, ahead of the first fixed update, and the second frame repeats just the
    // three update calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable", "r.start", "r.fixed", "r.update", "r.late",
                                               "r.fixed", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, CreationOnAnInactiveObjectWaitsForTheFirstActivation) {
    auto* parent = GameObject::create("parent");
    parent->setActive(false);
    auto* child = GameObject::create("child", parent->transform());
    child->addComponent<Recorder>();
    frame();
    EXPECT_TRUE(calls.empty());

    parent->setActive(true);
    // Created inside the activating call, before the caller goes on.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable"}));
    parent->setActive(false);
    parent->setActive(true);
    // Creation happens once in a component's life: the second activation brings enable without
    // another create.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable", "r.disable", "r.enable"}));
}

TEST_F(LifecycleTest, BatchCreatesAfterEverythingExistsAndStartsNextFrame) {
    Runtime::get().beginCreationBatch();
    auto* a = GameObject::create("a");
    auto* b = GameObject::create("b");
    auto* peer = a->addComponent<Peer>();
    // Set after addComponent has returned. Without the batch, onCreate would already have run with
    // an empty handle and sawOther would stay false.
    peer->other = b;
    b->addComponent<Recorder>()->label = "b";
    EXPECT_TRUE(calls.empty());
    Runtime::get().endCreationBatch();
    EXPECT_TRUE(peer->sawOther);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.create", "b.enable"}));
    frame();
    EXPECT_EQ(calls[2], "b.start");
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void onUpdate() override {
            // Without the flag another Recorder would be added in each frame and the expected list
            // would not hold.
            if (spawned) return;
            spawned = true;
            gameObject()->addComponent<Recorder>();
        }
    };
    GameObject::create("o")->addComponent<Spawner>();
    frame();
    // The rest of the current frame passes the new component by: it gets no start and not even the
    // late update that follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable"}));
    frame();
    EXPECT_EQ(calls[2], "r.start");
    EXPECT_EQ(calls[3], "r.fixed");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoCallsAndStartsWhenEnabled) {
    auto* o = GameObject::create("o");
    auto* r = o->addComponent<Recorder>();
    // Disabled before its first frame, so start is held back and not lost; it runs in the first
    // frame after enabling.
    r->setEnabled(false);
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.create", "r.enable", "r.disable"}));
    r->setEnabled(true);
    frame();
    EXPECT_EQ(calls.back(), "r.late");
    // Entries 0 to 3 are create, enable, disable and enable, which puts start at index 4.
    EXPECT_EQ(calls[4], "r.start");
}

TEST_F(LifecycleTest, NullTestAfterBothKindsOfDestroy) {
    auto* a = GameObject::create("a");
    auto* child = GameObject::create("child", a->transform());
    Handle<Recorder> r = child->addComponent<Recorder>();
    Handle<GameObject> ha = a;
    Handle<GameObject> hc = child;

    destroy(a);
    EXPECT_TRUE(ha) << "an end-of-frame destroy keeps the object until the frame ends";
    frame();
    // Only the parent was passed to destroy, yet the child and the child's component are gone as
    // well.
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r == nullptr);
    EXPECT_EQ(calls.back(), "r.destroy");

    auto* b = GameObject::create("b");
    Handle<GameObject> hb = b;
    destroyImmediate(b);
    // The immediate form needs no frame: the handle is empty as soon as the call returns.
    EXPECT_FALSE(hb);
    // A reused slot never revives an old handle.
    auto* c = GameObject::create("c");
    EXPECT_FALSE(hb);
    EXPECT_TRUE(Handle<GameObject>(c));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* o = GameObject::create("o");
    Handle<Recorder> r = o->addComponent<Recorder>();
    frame();
    calls.clear();
    destroy(r.get());
    frame();
    EXPECT_FALSE(r);
    // The deferred destroy lets the component finish the frame with all its updates; disable and
    // destroy come after the late update.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.fixed", "r.update", "r.late", "r.disable", "r.destroy"}));
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, SearchesFollowActivityRules) {
    auto* root = GameObject::create("root");
    auto* a = GameObject::create("a", root->transform());
    auto* b = GameObject::create("b", root->transform());
    auto* a1 = GameObject::create("a1", a->transform());
    auto* qa1 = a1->addComponent<Quiet>();
    auto* qb = b->addComponent<Quiet>();
    auto* qroot = root->addComponent<Quiet>();

    EXPECT_EQ(root->getComponentInChildren<Quiet>(), qroot);
    // The order follows the tree and not creation: root first, then the subtree of a, then b,
    // although the component on root was added last.
    EXPECT_EQ(root->getComponentsInChildren<Quiet>(), (std::vector<Quiet*>{qroot, qa1, qb}));
    qroot->setEnabled(false);
    a->setActive(false);
    // The one on root is disabled and the one on a1 sits below an inactive parent, which leaves
    // the one on b.
    EXPECT_EQ(root->getComponentInChildren<Quiet>(), qb);
    EXPECT_EQ(a1->getComponent<Quiet>(), qa1) << "the component on one object ignores activity";
    EXPECT_EQ(findByName("a1"), nullptr);
    EXPECT_EQ(findByName("b"), b);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeOnce) {
    auto* p = GameObject::create("p");
    auto* c = GameObject::create("c", p->transform());
    c->addComponent<Recorder>()->label = "c";
    // Inactive by its own flag, so toggling the parent changes nothing for it. That flag also
    // keeps it inactive once the parent is active again.
    c->setActive(false);
    calls.clear();
    p->setActive(false);
    EXPECT_TRUE(calls.empty()) << "an object already inactive is not disabled again";
    p->setActive(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(LifecycleTest, FocusAndQuitReachComponentsThatAsk) {
    struct App : Component {
        // Points at a vector local to the test; it has no value until the test sets it, which must
        // happen before the runtime is asked to send any event.
        std::vector<std::string>* log;
        void onApplicationFocus(bool f) override { log->push_back(f ? "focus" : "blur"); }
        void onApplicationQuit() override { log->push_back("quit"); }
    };
    std::vector<std::string> log;
    GameObject::create("o")->addComponent<App>()->log = &log;
    Runtime::get().applicationFocus(false);
    Runtime::get().applicationFocus(true);
    Runtime::get().quit();
    EXPECT_EQ(log, (std::vector<std::string>{"blur", "focus", "quit"}));
}

TEST_F(LifecycleTest, AThrowingCallIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void onUpdate() override { throw std::runtime_error("boom"); }
        void onCreate() override {
            acceptMessage("Bad", [](const std::string&) { throw std::invalid_argument("bad text"); });
        }
    };
    LogCapture log;
    // Added before the recorder, so the recorder's two updates show that a throw ends neither the
    // current frame nor the next one.
    GameObject::create("t")->addComponent<Thrower>();
    GameObject::create("o")->addComponent<Recorder>();
    frame();
    frame();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.update"), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "onUpdate on 't' failed: boom"));
    // The result says that a receiver took the message, not that its handler succeeded; the
    // exception goes to the log.
    EXPECT_TRUE(sendMessage("t", "Bad", "x"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "message Bad on 't' failed: bad text"));
}

TEST_F(LifecycleTest, MessagesByObjectName) {
    struct Receiver : Component {
        std::string got;
        void onCreate() override {
            acceptMessage("SetAdChannel", [this](const std::string& text) { got = text; });
        }
    };
    auto* o = GameObject::create("PlatformSetting");
    auto* r = o->addComponent<Receiver>();
    LogCapture log;
    EXPECT_TRUE(sendMessage("PlatformSetting", "SetAdChannel", "4"));
    EXPECT_EQ(r->got, "4");
    EXPECT_FALSE(sendMessage("PlatformSetting", "Nope", "x"));
    EXPECT_FALSE(sendMessage("Nobody", "SetAdChannel", "x"));
    // One entry for the unknown message and one for the unknown object; the delivered message logs
    // nothing.
    EXPECT_EQ(log.entries().size(), 2u);
}

}  // namespace
