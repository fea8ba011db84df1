#include "game/host/TestHost.h"

#include <stdexcept>
#include <thread>

#include "engine/core/EngineContext.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HostClassImplementation.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostObjectImplementation.h"
#include "engine/platform/HostRegistry.h"
#include "game/framework/NumberText.h"

namespace {

// install gives each name a class and a shared object, and uninstall walks the same list. A class
// that hands out instances must be listed here, or the lookup in objects() throws.
const char* const kClassNames[] = {
    engine::HostRegistry::PlayerClassName,
    TestHost::ActivityClassName,
    "com.ad.AdCall",
    "com.ad.AdEvent",
    "android.widget.Toast",
    "com.lumerix.UMEvent",
};

// Both forward to the TestHost; they hold it weakly so an uninstalled host
// can go away while the game still caches handles on its classes.
class TestHostClass : public engine::HostClassImplementation {
public:
    TestHostClass(std::string name, std::weak_ptr<TestHost> host) : name_(std::move(name)), host_(std::move(host)) {}
    engine::HostValue callStatic(const std::string& method, engine::HostArgs args) override {
        return host().classCall(name_, method, args);
    }
    engine::HostValue getStatic(const std::string& field) override { return host().classField(name_, field); }

private:
    TestHost& host() const {
        auto host = host_.lock();
        if (!host) throw std::runtime_error("the test host is gone");
        return *host;
    }
    std::string name_;
    std::weak_ptr<TestHost> host_;
};

class TestHostObject : public engine::HostObjectImplementation {
public:
    TestHostObject(std::string className, std::weak_ptr<TestHost> host)
        : HostObjectImplementation(std::move(className)), host_(std::move(host)) {}
    engine::HostValue call(const std::string& method, engine::HostArgs args) override {
        // The locked pointer is held for the whole call, so the host cannot be destroyed halfway
        // through it.
        auto host = host_.lock();
        if (!host) throw std::runtime_error("the test host is gone");
        return host->objectCall(className(), method, args);
    }

private:
    std::weak_ptr<TestHost> host_;
};

// Objects and proxies print as a name in angle brackets, so the text of a recorded call is the
// same in every run.
std::string valueText(const engine::HostValue& value) {
    using Kind = engine::HostValue::Kind;
    switch (value.kind()) {
        case Kind::None: return "null";
        case Kind::Bool: return value.asBool() ? "True" : "False";
        case Kind::Int: return std::to_string(value.asInt());
        case Kind::Float: return NumberText::general(value.asFloat());
        case Kind::Text: return value.asText();
        case Kind::Object: return "<" + value.asObject().className() + ">";
        case Kind::Proxy: return "<" + value.asProxy()->interfaceName() + ">";
    }
    return {};
}

// A call with too few arguments becomes an exception with a clear message instead of a read past
// the end.
const engine::HostValue& argument(engine::HostArgs args, size_t index) {
    if (index >= args.size()) throw std::runtime_error("the test host expected more arguments");
    return args[index];
}

// These are the kinds setAutoOutcome answers by itself; a native ad or any other kind gets no
// automatic answer.
bool isFullScreen(const std::string& adType) {
    return adType == "RewardVideoAD" || adType == "SceneVideoAD" || adType == "InsertAD" || adType == "CPAD";
}

// The native kind an end kind closes, or "" for another kind.
std::string nativeClosedBy(const std::string& endType) {
    if (endType == "NativeAD_L_End") return "NativeAD_L";
    if (endType == "NativeAD_M_End") return "NativeAD_M";
    if (endType == "NativeAD_S_End") return "NativeAD_S";
    return "";
}

// One object per class serves every instance the game asks for.
struct Objects {
    std::map<std::string, std::shared_ptr<engine::HostObjectImplementation>> all;
};

// The map belongs to the engine context, not to a TestHost, so objects left by an earlier host
// would still be here if install did not clear them.
std::map<std::string, std::shared_ptr<engine::HostObjectImplementation>>& objects() {
    return engine::context().part<Objects>().all;
}

}  // namespace

std::string TestHost::Call::text() const {
    // An object call shows as showAd(InsertAD,spot), a static call as
    // com.ad.AdCall::getInstance(), and a static field has no parentheses.
    std::string text = kind == Kind::ObjectCall ? member : className + "::" + member;
    if (kind == Kind::StaticField) return text;
    text += "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ",";
        text += valueText(args[i]);
    }
    return text + ")";
}

// The returned pointer is the only strong one, since the classes and objects hold the host weakly.
// A test must keep it: once it is dropped, calls throw "the test host is gone".
std::shared_ptr<TestHost> TestHost::install() {
    auto host = std::make_shared<TestHost>();
    host->setAdEnable(true);
    objects().clear();
    for (const char* name : kClassNames) {
        engine::HostRegistry::registerClass(name, std::make_shared<TestHostClass>(name, host));
        objects()[name] = std::make_shared<TestHostObject>(name, host);
    }
    return host;
}

void TestHost::uninstall() {
    for (const char* name : kClassNames) engine::HostRegistry::unregisterClass(name);
    objects().clear();
}

void TestHost::record(const std::string& className, const std::string& member, Call::Kind kind, engine::HostArgs args) {
    // Copies the arguments, so the record stays valid after the call has returned.
    Call call{className, member, kind, {args.begin(), args.end()}};
    std::function<void(const Call&)> observer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        observer = observer_;
    }
    // Works on a copy outside the lock, so an observer may use calls() or clearCalls() without
    // waiting for a lock its own thread holds. It runs on the thread that made the call.
    if (observer) observer(call);
}

void TestHost::setCallObserver(std::function<void(const Call&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void TestHost::throwIfScripted(const std::string& className, const std::string& member) const {
    std::lock_guard lock(mutex_);
    // The entry is not removed when it is found, so every matching call fails, not just the first.
    // Because record has already run, the failed call still appears in calls().
    auto found = failures_.find({className, member});
    if (found != failures_.end()) throw std::runtime_error(found->second);
}

engine::HostValue TestHost::instanceOf(const std::string& className) {
    {
        std::lock_guard lock(mutex_);
        // An empty value stands for a null instance, as returnNullInstance asks for.
        if (nullInstances_.contains(className)) return {};
    }
    return engine::HostObject(objects().at(className));
}

engine::HostValue TestHost::classCall(const std::string& className, const std::string& method, engine::HostArgs args) {
    record(className, method, Call::Kind::StaticCall, args);
    throwIfScripted(className, method);
    // Toast is left out because its objects come from makeText instead.
    if (method == "getInstance" && args.empty() && className != "android.widget.Toast") return instanceOf(className);
    if (className == "android.widget.Toast" && method == "makeText" && args.size() == 3) {
        std::lock_guard lock(mutex_);
        // The text is the second of the three arguments. It counts as a toast as soon as it is
        // made, whether or not show follows.
        toasts_.push_back(args[1].asText());
        return engine::HostObject(objects().at(className));
    }
    // An unexpected static call throws, so a new dependency of the game on the host shows up at
    // once. Unexpected object calls are only recorded.
    throw std::runtime_error("the test host has no static " + className + "." + method);
}

engine::HostValue TestHost::classField(const std::string& className, const std::string& field) {
    record(className, field, Call::Kind::StaticField, {});
    throwIfScripted(className, field);
    if (className == engine::HostRegistry::PlayerClassName && field == "currentActivity") {
        // Goes through instanceOf, so returnNullInstance with the activity's class makes
        // currentActivity null.
        return instanceOf(ActivityClassName);
    }
    // 1 is the value Android gives this constant.
    if (className == "android.widget.Toast" && field == "LENGTH_LONG") return int32_t(1);
    throw std::runtime_error("the test host has no field " + className + "." + field);
}

engine::HostValue TestHost::objectCall(const std::string& className, const std::string& method, engine::HostArgs args) {
    record(className, method, Call::Kind::ObjectCall, args);
    throwIfScripted(className, method);
    if (className == ActivityClassName) {
        if (method == "IsADEnable") {
            std::function<bool(const std::string&)> answer;
            {
                std::lock_guard lock(mutex_);
                answer = adEnable_;
            }
            return answer(argument(args, 0).asText());
        }
        if (method == "runOnUiThread") {
            // Runs the task at once on the calling thread, so its effects are there when
            // runOnUiThread returns.
            argument(args, 0).asProxy()->invoke("run", {});
            return {};
        }
        return {};  // OnExitGame, MoreGame, OnAboutInfo: recorded only
    }
    if (className == "com.ad.AdEvent" && method == "setAdInterface") {
        std::lock_guard lock(mutex_);
        // A later interface replaces the earlier one, and callbacks go to the latest.
        adInterface_ = argument(args, 0).asProxy();
        return {};
    }
    if (className == "com.ad.AdCall" && method == "showAd") {
        std::optional<AdOutcome> outcome;
        const std::string adType = argument(args, 0).asText();
        const std::string adSpot = argument(args, 1).asText();
        {
            std::lock_guard lock(mutex_);
            outcome = autoOutcome_;
            // Adding "_End" turns the lookup into a test for native kinds: "NativeAD_M" becomes
            // "NativeAD_M_End" and is found, while "InsertAD_End" gives "" and is not remembered.
            if (!nativeClosedBy(adType + "_End").empty()) shownNative_.insert({adType, adSpot});
        }
        // The whole answer is delivered inside showAd, so the game hears the outcome before its
        // own call returns. The lock is already released, as a callback may show another ad.
        if (outcome && isFullScreen(adType)) answerAd(*outcome, adType, adSpot);
        return {};
    }
    if (className == "com.ad.AdCall" && method == "closeAd") {
        const std::string closed = nativeClosedBy(argument(args, 0).asText());
        const std::string adSpot = argument(args, 1).asText();
        bool report = false;
        {
            std::lock_guard lock(mutex_);
            // The erase stands on the left so the ad is forgotten even when closes are not
            // reported. A second close for the same ad and spot finds nothing and reports nothing,
            // and an unknown end kind gives "", which is never stored.
            report = shownNative_.erase({closed, adSpot}) > 0 && reportAskedCloses_;
        }
        if (report) invokeCallback("onAdClose", closed, adSpot);
        return {};
    }
    return {};  // the analytics calls, a toast's show: recorded only
}

std::vector<TestHost::Call> TestHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> TestHost::objectCalls(std::string_view className) const {
    std::vector<std::string> texts;
    // Walks a copy taken under the lock, so calls recorded meanwhile do not disturb the loop and
    // are not included.
    for (const Call& call : calls()) {
        if (call.kind == Call::Kind::ObjectCall && call.className == className) texts.push_back(call.text());
    }
    return texts;
}

std::vector<std::string> TestHost::callTexts() const {
    std::vector<std::string> texts;
    for (const Call& call : calls()) {
        // The text of an object call lacks its class, so it is added here with a dot:
        // com.ad.AdCall.showAd(InsertAD,spot). Static members already carry theirs with "::".
        texts.push_back(call.kind == Call::Kind::ObjectCall ? call.className + "." + call.text() : call.text());
    }
    return texts;
}

void TestHost::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void TestHost::setAdEnableAnswer(std::function<bool(const std::string&)> answer) {
    std::lock_guard lock(mutex_);
    adEnable_ = std::move(answer);
}

void TestHost::failCall(const std::string& className, const std::string& member, const std::string& message) {
    std::lock_guard lock(mutex_);
    // A second script for the same member replaces the first message.
    failures_[{className, member}] = message;
}

void TestHost::returnNullInstance(const std::string& className) {
    std::lock_guard lock(mutex_);
    nullInstances_.insert(className);
}

// Only the class goes. Its shared object stays in objects(), so currentActivity still answers
// after the activity's class is removed.
void TestHost::removeClass(const std::string& className) { engine::HostRegistry::unregisterClass(className); }

void TestHost::setAutoOutcome(std::optional<AdOutcome> outcome) {
    std::lock_guard lock(mutex_);
    // With no outcome a full-screen ad stays unanswered until the test calls answerAd itself.
    autoOutcome_ = outcome;
}

void TestHost::reportAskedCloses() {
    std::lock_guard lock(mutex_);
    // Native ads shown before this call count too, because showAd remembers them whether or not
    // closes are reported.
    reportAskedCloses_ = true;
}

void TestHost::answerAd(AdOutcome outcome, const std::string& adType, const std::string& adSpot) {
    // The callbacks go out before the engine message. Watched and Closed both report a show and a
    // close; only Watched puts a reward between them and ends in FinishAdvertisement. ShowFailed
    // reports no close. The message is sent even when no interface is registered.
    switch (outcome) {
        case AdOutcome::Watched:
            invokeCallback("onAdShow", adType, adSpot);
            invokeCallback("onUserReward", adType, adSpot);
            invokeCallback("onAdClose", adType, adSpot);
            engine::sendMessage("ADInterface", "FinishAdvertisement", "");
            break;
        case AdOutcome::Closed:
            invokeCallback("onAdShow", adType, adSpot);
            invokeCallback("onAdClose", adType, adSpot);
            engine::sendMessage("ADInterface", "FailAdvertisement", "");
            break;
        case AdOutcome::ShowFailed:
            invokeCallback("onAdShowFail", adType, adSpot);
            engine::sendMessage("ADInterface", "FailAdvertisement", "");
            break;
    }
}

void TestHost::invokeCallback(const std::string& method, const std::string& adType, const std::string& adSpot) {
    // Holding its own pointer keeps the interface alive if the game registers another one during
    // the callback.
    const std::shared_ptr<engine::HostProxy> target = adInterface();
    if (!target) return;  // nothing registered: a real host has nobody to call either
    const engine::HostValue args[] = {adType, adSpot};
    target->invoke(method, args);
}

void TestHost::invokeCallbackFromThread(const std::string& method, const std::string& adType,
                                        const std::string& adSpot) {
    std::exception_ptr failure;
    std::thread hostThread([&] {
        try {
            // An exception leaving the thread's function would end the process, so it is caught
            // here and thrown again on the calling thread.
            invokeCallback(method, adType, adSpot);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Joining before failure is read makes the read free of races, and it keeps the captured
    // references valid. The caller is blocked until then, so a callback that waits for the calling
    // thread would never finish.
    hostThread.join();
    if (failure) std::rethrow_exception(failure);
}

void TestHost::pushSetting(const std::string& method, const std::string& text) {
    // Takes the same kind of pair that DesktopHostSettings::messages produces, such as
    // "SetAllAdsEnable" with "True".
    engine::sendMessage("PlatformSetting", method, text);
}

std::shared_ptr<engine::HostProxy> TestHost::adInterface() const {
    std::lock_guard lock(mutex_);
    return adInterface_;
}

std::vector<std::string> TestHost::toasts() const {
    std::lock_guard lock(mutex_);
    return toasts_;
}
