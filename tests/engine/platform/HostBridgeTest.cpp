/*
 * Drives the bridge between game code and a host platform in both directions, with fakes in place
 * of the host. Outward, a `HostClass` looks up an implementation in `HostRegistry`, and its static
 * calls and fields give typed values or `HostObject` handles that take further calls. Inward, the
 * host gets a `HostProxy` or runnable and invokes its methods by name. The registry is shared
 * static state, so the fixture fills it in its constructor and clears it in its destructor. The
 * failure tables compare the complete error texts.
 */
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

#include "engine/platform/HostClass.h"
#include "engine/platform/HostError.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostProxy.h"
#include "engine/platform/HostRegistry.h"
#include "engine/platform/HostRunnable.h"

namespace {

using engine::HostArgs;
using engine::HostClass;
using engine::HostError;
using engine::HostObject;
using engine::HostValue;

// A tiny host: an activity behind the player class, an ad caller, a toast.
struct Call {
    std::string method;
    // Copies of the arguments, so that a test can look at them after the call has returned.
    std::vector<HostValue> args;
};

// An object whose methods are a table of functions. A name not in the table goes to the base
// class, which supplies the "no such method" failure the tests expect.
class FakeObject : public engine::HostObjectImplementation {
public:
    using Answer = std::function<HostValue(HostArgs)>;
    FakeObject(std::string className, std::map<std::string, Answer> answers)
        : HostObjectImplementation(std::move(className)), answers_(std::move(answers)) {}

    HostValue call(const std::string& method, HostArgs args) override {
        // Recorded before the lookup, so a call that fails or throws is listed too.
        calls.push_back({method, {args.begin(), args.end()}});
        auto found = answers_.find(method);
        if (found == answers_.end()) return HostObjectImplementation::call(method, args);
        return found->second(args);
    }

    std::vector<Call> calls;

private:
    std::map<std::string, Answer> answers_;
};

// The class side of the fake host. Its tables are public and filled after construction, and
// unknown names go to the base class here as well. Unlike `FakeObject`, it keeps no record of
// calls.
class FakeClass : public engine::HostClassImplementation {
public:
    std::map<std::string, FakeObject::Answer> statics;
    std::map<std::string, HostValue> fields;

    HostValue callStatic(const std::string& method, HostArgs args) override {
        auto found = statics.find(method);
        if (found == statics.end()) return HostClassImplementation::callStatic(method, args);
        return found->second(args);
    }
    HostValue getStatic(const std::string& field) override {
        auto found = fields.find(field);
        if (found == fields.end()) return HostClassImplementation::getStatic(field);
        return found->second;
    }
};

// Registers four host classes for each test. The members are public because the lambdas in the
// failure table reach them from outside the class.
class HostBridge : public testing::Test {
public:
    HostBridge() {
        // `IsADEnable` says no to "Banner" and yes to other spots. `runOnUiThread` runs what it is
        // given at once, on the calling thread, and `OnExitGame` throws an ordinary exception to
        // show what the bridge makes of it.
        activity = std::make_shared<FakeObject>(
            "com.cinch.player.GameActivity",
            std::map<std::string, FakeObject::Answer>{
                {"IsADEnable", [](HostArgs args) { return HostValue(args[0].asText() != "Banner"); }},
                {"runOnUiThread", [](HostArgs args) { return args[0].asProxy()->invoke("run", {}); }},
                {"OnExitGame", [](HostArgs) -> HostValue { throw std::runtime_error("activity already finished"); }}});
        auto player = std::make_shared<FakeClass>();
        // The handle shares `activity`, so a test can check that it got this very object.
        player->fields["currentActivity"] = HostValue(HostObject(activity));
        engine::HostRegistry::registerClass(engine::HostRegistry::PlayerClassName, player);

        adCaller = std::make_shared<FakeObject>(
            "com.ad.AdCall",
            std::map<std::string, FakeObject::Answer>{{"showAd", [](HostArgs) { return HostValue(); }},
                                                      {"level", [](HostArgs) { return HostValue(int32_t(7)); }}});
        auto adCall = std::make_shared<FakeClass>();
        // The handle leads to the fixture's own `adCaller`, whose `calls` the tests read. The
        // lambda captures `this`, so it must not be called after the fixture is gone.
        adCall->statics["getInstance"] = [this](HostArgs) { return HostValue(HostObject(adCaller)); };
        engine::HostRegistry::registerClass("com.ad.AdCall", adCall);

        auto toast = std::make_shared<FakeClass>();
        toast->fields["LENGTH_LONG"] = HostValue(int32_t(1));
        // Keeps the arguments for the test and hands back the prepared toast, so the later `show`
        // is recorded in `shownToast`.
        toast->statics["makeText"] = [this](HostArgs args) {
            toastArgs.assign(args.begin(), args.end());
            return HostValue(HostObject(shownToast));
        };
        engine::HostRegistry::registerClass("android.widget.Toast", toast);

        auto events = std::make_shared<FakeClass>();
        // An empty value stands for a host method that returned null.
        events->statics["getInstance"] = [](HostArgs) { return HostValue(); };
        engine::HostRegistry::registerClass("com.lumerix.UMEvent", events);
    }
    // Registered classes hold lambdas that refer to this fixture; left in the registry, they would
    // point to a destroyed object in the next test.
    ~HostBridge() override { engine::HostRegistry::clear(); }

    // Goes the way game code does, through the registry and a static field, instead of wrapping
    // `activity` directly.
    HostObject currentActivity() const {
        return HostClass(engine::HostRegistry::PlayerClassName).getStatic<HostObject>("currentActivity");
    }

    std::shared_ptr<FakeObject> activity;
    std::shared_ptr<FakeObject> adCaller;
    std::shared_ptr<FakeObject> shownToast = std::make_shared<FakeObject>(
        "android.widget.Toast",
        std::map<std::string, FakeObject::Answer>{{"show", [](HostArgs) { return HostValue(); }}});
    std::vector<HostValue> toastArgs;
};

TEST_F(HostBridge, StaticCallsAndFieldsGiveHandlesThatTakeTypedArguments) {
    HostObject caller = HostClass("com.ad.AdCall").callStatic<HostObject>("getInstance");
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller.className(), "com.ad.AdCall");

    // A literal, a `std::string` and an empty `std::string_view` all arrive as text; the empty
    // view becomes an empty text and not a null value.
    caller.call("showAd", "RewardVideoAD", std::string("UIWinPanel"), std::string_view());
    // The result type has to be named because `level` answers 7, and a plain `call` raises an
    // error when a value comes back. The four arguments must keep their own types: `true` arrives
    // as a bool, not as the number 1.
    caller.call<int32_t>("level", true, int32_t(-3), 2.5f, currentActivity());

    ASSERT_EQ(adCaller->calls.size(), 2u);
    EXPECT_EQ(adCaller->calls[0].method, "showAd");
    EXPECT_EQ(adCaller->calls[0].args, (std::vector<HostValue>{"RewardVideoAD", "UIWinPanel", ""}));
    const auto& typed = adCaller->calls[1].args;
    ASSERT_EQ(typed.size(), 4u);
    EXPECT_EQ(typed[0].kind(), HostValue::Kind::Bool);
    EXPECT_EQ(typed[1].asInt(), -3);
    EXPECT_EQ(typed[2].asFloat(), 2.5f);
    EXPECT_EQ(typed[3].asObject().implementation(), activity);
}

TEST_F(HostBridge, TypedResultsComeBackAsAsked) {
    HostObject host = currentActivity();
    EXPECT_TRUE(host.call<bool>("IsADEnable", "UIWinPanel"));
    EXPECT_FALSE(host.call<bool>("IsADEnable", "Banner"));
    EXPECT_EQ(HostClass("android.widget.Toast").getStatic<int32_t>("LENGTH_LONG"), 1);
    EXPECT_EQ(HostClass("com.ad.AdCall").callStatic<HostObject>("getInstance").call<int32_t>("level"), 7);
}

// A null result is no error in itself: the handle tests false, and the error comes with the first
// call on it.
TEST_F(HostBridge, AHostThatReturnsNullGivesANullHandle) {
    HostObject events = HostClass("com.lumerix.UMEvent").callStatic<HostObject>("getInstance");
    EXPECT_FALSE(events);
    EXPECT_THROW(events.call("SendEvent", "LevelFail", "LevelID-CarOutSide3"), HostError);
}

TEST_F(HostBridge, ARunnablePassedToTheHostRunsThere) {
    // The long toast the ad layer shows: runOnUiThread, LENGTH_LONG, makeText, show.
    HostObject host = currentActivity();
    HostClass toast("android.widget.Toast");
    // The lambda captures by reference, which holds here because the fake host runs it before
    // `call` returns.
    host.call("runOnUiThread", std::make_shared<engine::HostRunnable>([&] {
                  int32_t duration = toast.getStatic<int32_t>("LENGTH_LONG");
                  toast.callStatic<HostObject>("makeText", host, "提示", duration).call("show");
              }));

    // The first argument compares equal to the activity's handle, so a handle passed through the
    // host still means the same object.
    EXPECT_EQ(toastArgs, (std::vector<HostValue>{HostValue(host), "提示", int32_t(1)}));
    ASSERT_EQ(shownToast->calls.size(), 1u);
    EXPECT_EQ(shownToast->calls[0].method, "show");
}

struct FailureCase {
    const char* name;
    // Takes the fixture as a parameter because the table is built before any fixture exists.
    std::function<void(HostBridge&)> call;
    std::string message;
};

// Failures name the case, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class HostBridgeFailures : public HostBridge, public testing::WithParamInterface<FailureCase> {};

// An exception of another type is not caught here and fails the test, so the table also proves
// that the host's own exceptions are turned into `HostError`.
TEST_P(HostBridgeFailures, RaiseACatchableErrorThatNamesTheCall) {
    try {
        GetParam().call(*this);
        FAIL() << "no HostError";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// An unknown class already fails when its handle is made, the other cases when it is used.
// "failed:" introduces a reason from the host's side, such as the text of the exception it threw;
// "returned ... where ..." means the call worked but its result did not fit the type asked for.
// `IsADEnable` shows that an unexpected result is an error too and is not dropped.
INSTANTIATE_TEST_SUITE_P(
    HostBridge, HostBridgeFailures,
    testing::Values(
        FailureCase{"UnknownClass", [](HostBridge&) { HostClass("com.ad.Missing"); },
                    "host class com.ad.Missing is unknown"},
        FailureCase{"UnknownStaticMethod", [](HostBridge&) { HostClass("com.ad.AdCall").callStatic("getInstanse"); },
                    "host call com.ad.AdCall.getInstanse failed: no such static method"},
        FailureCase{"UnknownStaticField",
                    [](HostBridge&) { HostClass("android.widget.Toast").getStatic<int32_t>("LENGTH_LONGER"); },
                    "host call android.widget.Toast.LENGTH_LONGER failed: no such static field"},
        FailureCase{"UnknownMethod", [](HostBridge& t) { t.currentActivity().call("MoreGames"); },
                    "host call com.cinch.player.GameActivity.MoreGames failed: no such method"},
        FailureCase{"HostThrows", [](HostBridge& t) { t.currentActivity().call("OnExitGame"); },
                    "host call com.cinch.player.GameActivity.OnExitGame failed: activity already finished"},
        FailureCase{"WrongResultType",
                    [](HostBridge&) { HostClass("android.widget.Toast").getStatic<std::string>("LENGTH_LONG"); },
                    "host call android.widget.Toast.LENGTH_LONG returned int where text was expected"},
        FailureCase{"ResultWhereNoneWasExpected",
                    [](HostBridge& t) { t.currentActivity().call("IsADEnable", "Banner"); },
                    "host call com.cinch.player.GameActivity.IsADEnable returned bool where none was expected"},
        FailureCase{"NullClassHandle", [](HostBridge&) { HostClass().callStatic("getInstance"); },
                    "host call .getInstance on a null host class"}),
    [](const auto& info) { return std::string(info.param.name); });

// A handle shares ownership of its implementation, so unregistering the class affects new lookups
// and not handles already made.
TEST_F(HostBridge, HandlesKeepTheirImplementationWhenTheHostGoesAway) {
    HostClass toast("android.widget.Toast");
    engine::HostRegistry::unregisterClass("android.widget.Toast");
    EXPECT_EQ(toast.getStatic<int32_t>("LENGTH_LONG"), 1);
    EXPECT_THROW(HostClass("android.widget.Toast"), HostError);
}

// The browser's page answers for classes nothing in-process implements.
TEST_F(HostBridge, ABackendAnswersOnlyForClassesNothingInProcessImplements) {
    std::vector<std::string> asked;
    auto pageClass = std::make_shared<FakeClass>();
    // The in-process toast has 1 in this field, so the number read back tells which side answered.
    pageClass->fields["LENGTH_LONG"] = HostValue(int32_t(2));
    engine::HostRegistry::setBackend([&](const std::string& name) -> std::shared_ptr<engine::HostClassImplementation> {
        // Notes each name the registry asks for, to show below that the toast never got this far.
        asked.push_back(name);
        if (name == "android.widget.Toast" || name == "com.page.Only") return pageClass;
        // A null answer means the backend does not know the class either, and the lookup ends in a
        // `HostError`.
        return nullptr;
    });

    EXPECT_EQ(HostClass("android.widget.Toast").getStatic<int32_t>("LENGTH_LONG"), 1) << "in-process wins";
    EXPECT_EQ(HostClass("com.page.Only").getStatic<int32_t>("LENGTH_LONG"), 2);
    EXPECT_THROW(HostClass("com.nobody.Has"), HostError);
    EXPECT_EQ(asked, (std::vector<std::string>{"com.page.Only", "com.nobody.Has"}));

    // An empty function takes the backend away. The class it answered for is then unknown again,
    // so its answer was not kept as a registration.
    engine::HostRegistry::setBackend({});
    EXPECT_THROW(HostClass("com.page.Only"), HostError);
}

static_assert(!std::is_constructible_v<HostValue, double>, "doubles must be made float on purpose");
static_assert(!std::is_constructible_v<HostValue, int64_t>, "longs must be made int on purpose");

// The game side of a host interface.
class AdEvents : public engine::HostProxy {
public:
    AdEvents() : HostProxy("com.ad.AdEventInterface") {
        // Binding gives the method the name the host calls it by. The number and types of the
        // arguments follow from the member function's signature and are checked on `invoke`.
        bind("onAdClose", &AdEvents::onAdClose);
        bind("score", &AdEvents::score);
    }

    void onAdClose(const std::string& adType, const std::string& adSpot) {
        // Recorded before the throw, so `closed` shows whether the method was entered at all, even
        // when it fails.
        closed.push_back(adType + "@" + adSpot);
        if (adType == "Broken") throw std::logic_error("game code failed");
    }
    // With 3, 2.0 and true this is 3 * 2 * 2 = 12, above 10. Without the doubling it would be 6,
    // so the true result depends on the bool arriving as well.
    bool score(int32_t points, float factor, bool doubled) { return points * factor * (doubled ? 2 : 1) > 10; }

    std::vector<std::string> closed;
};

TEST(HostProxy, TheHostInvokesBoundMethodsByNameWithArguments) {
    auto events = std::make_shared<AdEvents>();
    // The value shares the proxy with `events`, so what the host does through it can be read from
    // `events->closed`.
    HostValue passed(events);  // what setAdInterface hands to the host
    std::shared_ptr<engine::HostProxy> seenByHost = passed.asProxy();
    EXPECT_EQ(seenByHost->interfaceName(), "com.ad.AdEventInterface");

    const HostValue closeArgs[] = {"NativeAD_L", "UIWinPanel"};
    // A bound method that returns nothing gives the host an empty value.
    EXPECT_EQ(seenByHost->invoke("onAdClose", closeArgs).kind(), HostValue::Kind::None);
    EXPECT_EQ(events->closed, std::vector<std::string>{"NativeAD_L@UIWinPanel"});

    const HostValue scoreArgs[] = {int32_t(3), 2.0f, true};
    EXPECT_TRUE(seenByHost->invoke("score", scoreArgs).asBool());
}

struct ProxyFailureCase {
    const char* name;
    std::string method;
    // The arguments as the host would send them, already wrapped, so that a wrong number or type
    // can be tried.
    std::vector<HostValue> args;
    std::string message;
};

// Failures name the case, not its bytes.
void PrintTo(const ProxyFailureCase& c, std::ostream* out) { *out << c.name; }

class HostProxyFailures : public testing::TestWithParam<ProxyFailureCase> {};

TEST_P(HostProxyFailures, RaiseHostErrorsNamingInterfaceAndMethod) {
    // `invoke` is called directly and nothing shares the proxy, so a plain local object will do.
    AdEvents events;
    try {
        events.invoke(GetParam().method, GetParam().args);
        FAIL() << "no HostError";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    // Names, argument count and types are checked before the bound method runs, so a refused call
    // leaves no trace.
    EXPECT_TRUE(events.closed.empty());
}

// The count is checked against the two parameters of `onAdClose`. Positions in the message start
// at 1: the number 4 is the second argument and is reported as argument 2.
INSTANTIATE_TEST_SUITE_P(
    HostProxy, HostProxyFailures,
    testing::Values(ProxyFailureCase{"UnknownMethod",
                                     "onAdLoad",
                                     {"RewardVideoAD", "UIWinPanel"},
                                     "host call com.ad.AdEventInterface.onAdLoad: the proxy has no such method"},
                    ProxyFailureCase{"TooFewArguments",
                                     "onAdClose",
                                     {"RewardVideoAD"},
                                     "host call com.ad.AdEventInterface.onAdClose: 1 arguments where 2 were expected"},
                    ProxyFailureCase{
                        "WrongArgumentType",
                        "onAdClose",
                        {"RewardVideoAD", int32_t(4)},
                        "host call com.ad.AdEventInterface.onAdClose: argument 2 is int where text was expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// The opposite of an outward call, where the host's exception becomes a `HostError`: here the
// arguments are fine, and the game's own exception passes through `invoke` with its type intact.
TEST(HostProxy, WhatTheGameThrowsReachesTheHostUnchanged) {
    AdEvents events;
    const HostValue args[] = {"Broken", "UIWinPanel"};
    EXPECT_THROW(events.invoke("onAdClose", args), std::logic_error);
}

}  // namespace
