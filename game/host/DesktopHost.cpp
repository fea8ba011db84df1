/*
 * Builds the host classes the game looks up by name and ties them to one activity and one ad
 * service. install() keeps the host in the engine context, registers the classes and joins the
 * frame; uninstall() takes these steps back. Each advance() pushes the settings if that is still
 * due, runs the posted runnables, counts the ad down and ages the notices. Texts from toasts and
 * the activity come in through current() instead of a stored host pointer, and overlay() gathers
 * the state for drawing.
 */
#include "game/host/DesktopHost.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HostClassImplementation.h"
#include "engine/platform/HostObject.h"
#include "engine/platform/HostRegistry.h"
#include "game/host/DesktopActivity.h"
#include "game/host/DesktopAdService.h"
#include "game/host/DesktopAnalytics.h"

namespace {

constexpr float kLongToastSeconds = 3.5f;
constexpr float kShortToastSeconds = 2.0f;
constexpr float kNoticeSeconds = 2.0f;

// A host class made of its static methods and fields.
class DesktopClass : public engine::HostClassImplementation {
public:
    using Method = std::function<engine::HostValue(engine::HostArgs)>;

    explicit DesktopClass(std::string name) : name_(std::move(name)) {}

    // Returns the class itself so that calls can be chained; a name given twice keeps the later
    // body.
    DesktopClass& method(const std::string& name, Method body) {
        methods_[name] = std::move(body);
        return *this;
    }
    DesktopClass& field(const std::string& name, engine::HostValue value) {
        fields_[name] = std::move(value);
        return *this;
    }

    engine::HostValue callStatic(const std::string& method, engine::HostArgs args) override {
        auto found = methods_.find(method);
        // An unknown name throws instead of giving an empty value, so a call the desktop does not
        // cover shows up where it is made.
        if (found == methods_.end()) throw std::invalid_argument(name_ + " has no static method " + method);
        return found->second(args);
    }
    engine::HostValue getStatic(const std::string& field) override {
        auto found = fields_.find(field);
        if (found == fields_.end()) throw std::invalid_argument(name_ + " has no static field " + field);
        return found->second;
    }

private:
    std::string name_;
    std::map<std::string, Method> methods_;
    std::map<std::string, engine::HostValue> fields_;
};

// A toast made by "makeText": its "show" puts the text up as a notice.
class DesktopToast : public engine::HostObjectImplementation {
public:
    DesktopToast(std::string text, float seconds, std::function<void(const std::string&, float)> show)
        : HostObjectImplementation("android.widget.Toast"), text_(std::move(text)), seconds_(seconds),
          show_(std::move(show)) {}

    // Each show() puts up a further notice, so showing one toast twice gives two.
    engine::HostValue call(const std::string& method, engine::HostArgs args) override {
        if (method != "show" || !args.empty()) throw std::invalid_argument("a toast only has show()");
        show_(text_, seconds_);
        return {};
    }

private:
    std::string text_;
    float seconds_;
    std::function<void(const std::string&, float)> show_;
};

// The ad SDK's registration object: hands the game's callback object to the ad service.
class DesktopAdEvent : public engine::HostObjectImplementation {
public:
    explicit DesktopAdEvent(std::shared_ptr<DesktopAdService> ads)
        : HostObjectImplementation("com.ad.AdEvent"), ads_(std::move(ads)) {}

    engine::HostValue call(const std::string& method, engine::HostArgs args) override {
        if (method != "setAdInterface" || args.size() != 1) throw std::invalid_argument("com.ad.AdEvent has no " + method);
        // A later registration replaces the earlier callback object, also for an ad that is
        // already running.
        ads_->setCallbacks(args[0].asProxy());
        return {};
    }

private:
    // Shared, so a registration object the game holds on to keeps the ad service alive even after
    // the host is gone.
    std::shared_ptr<DesktopAdService> ads_;
};

// The host goes with the engine context its classes are registered in.
struct Installed {
    std::unique_ptr<DesktopHost> host;
};

// Hands out the slot and not just the host, so install can fill it and uninstall can empty it.
std::unique_ptr<DesktopHost>& installed() { return engine::context().part<Installed>().host; }

// The list uninstall works through. A class added to registerClasses has to be added here too, or
// it stays registered after its host is gone.
const char* const kClassNames[] = {
    engine::HostRegistry::PlayerClassName, "com.ad.AdCall", "com.ad.AdEvent", "android.widget.Toast",
    DesktopAnalytics::ClassName,
};

// Through current(), so a class handle the game cached from an earlier host
// never reaches a host that is gone.
void noticeOnCurrentHost(const std::string& text, float seconds) {
    // With no host installed the text is dropped.
    if (DesktopHost* host = DesktopHost::current()) host->showNotice(text, seconds);
}

// Shared by the getInstance methods. The result is an object captured at registration, so repeated
// calls hand out the same one.
engine::HostValue noArguments(engine::HostArgs args, engine::HostValue result) {
    if (!args.empty()) throw std::invalid_argument("getInstance takes no arguments");
    return result;
}

}  // namespace

DesktopHost& DesktopHost::install(const DesktopHostSettings& commandLine) {
    // Has to come first: classes are unregistered by name, so doing it after registerClasses would
    // remove the new host's classes as well.
    uninstall();
    // The constructor is private, which rules out make_unique.
    installed().reset(new DesktopHost(DesktopHostSettings::loadFile().mergedWith(commandLine)));
    DesktopHost& host = *installed();
    host.registerClasses();
    engine::Runtime::get().addSystem(&host);
    return host;
}

void DesktopHost::uninstall() {
    if (!installed()) return;
    // The runtime was given a plain pointer, so it has to let go of the host before the host is
    // destroyed below.
    engine::Runtime::get().removeSystem(installed().get());
    for (const char* name : kClassNames) engine::HostRegistry::unregisterClass(name);
    installed().reset();
}

DesktopHost* DesktopHost::current() { return installed().get(); }

// The activity and the ad service are built from settings_, which works because the header
// declares settings_ ahead of them. Values left unset fall back to ads enabled and the default ad
// length.
DesktopHost::DesktopHost(DesktopHostSettings settings)
    : settings_(settings),
      activity_(std::make_shared<DesktopActivity>(settings_.adsEnabled.value_or(true),
                                                  [](const std::string& text) { noticeOnCurrentHost(text, kNoticeSeconds); })),
      ads_(std::make_shared<DesktopAdService>(settings_.adSeconds.value_or(DesktopAdService::DefaultAdSeconds))) {}

DesktopHost::~DesktopHost() = default;

void DesktopHost::registerClasses() {
    auto player = std::make_shared<DesktopClass>(engine::HostRegistry::PlayerClassName);
    // The same activity object that advance() drains, so runnables posted through this field run
    // in the host's frame.
    player->field("currentActivity", engine::HostObject(activity_));
    engine::HostRegistry::registerClass(engine::HostRegistry::PlayerClassName, player);

    auto adCall = std::make_shared<DesktopClass>("com.ad.AdCall");
    adCall->method("getInstance", [ads = engine::HostObject(ads_)](engine::HostArgs args) { return noArguments(args, ads); });
    engine::HostRegistry::registerClass("com.ad.AdCall", adCall);

    auto adEvent = std::make_shared<DesktopClass>("com.ad.AdEvent");
    adEvent->method("getInstance", [registration = engine::HostObject(std::make_shared<DesktopAdEvent>(ads_))](
                                       engine::HostArgs args) { return noArguments(args, registration); });
    engine::HostRegistry::registerClass("com.ad.AdEvent", adEvent);

    auto toast = std::make_shared<DesktopClass>("android.widget.Toast");
    toast->field("LENGTH_SHORT", int32_t(0)).field("LENGTH_LONG", int32_t(1));
    toast->method("makeText", [](engine::HostArgs args) -> engine::HostValue {
        if (args.size() != 3) throw std::invalid_argument("makeText takes the activity, a text and a duration");
        // Only 1 counts as long: 1 gives 3.5 seconds, while 0 or any other number gives 2.
        const float seconds = args[2].asInt() == 1 ? kLongToastSeconds : kShortToastSeconds;
        // The toast is given the free function and not this host, so one kept across a new install
        // shows on the host then current.
        return engine::HostObject(std::make_shared<DesktopToast>(args[1].asText(), seconds, noticeOnCurrentHost));
    });
    engine::HostRegistry::registerClass("android.widget.Toast", toast);

    auto analytics = std::make_shared<DesktopClass>(DesktopAnalytics::ClassName);
    analytics->method("getInstance", [object = engine::HostObject(std::make_shared<DesktopAnalytics>())](
                                         engine::HostArgs args) { return noArguments(args, object); });
    engine::HostRegistry::registerClass(DesktopAnalytics::ClassName, analytics);
}

void DesktopHost::advance(float deltaTime) {
    // A phone host pushes its settings once the game is up; here that is the
    // first frame in which the start screen has named "PlatformSetting".
    if (!settingsPushed_ && engine::findByName("PlatformSetting")) {
        // Set before the messages go out, so a send that throws does not make the whole push start
        // over in the next frame.
        settingsPushed_ = true;
        for (const auto& [method, text] : settings_.messages()) engine::sendMessage("PlatformSetting", method, text);
    }
    // Runnables go first, so an ad one of them shows already loses this frame's time: a 5 second
    // ad in a 0.1 second frame is at 4.9 when the frame is drawn.
    activity_->runUiThreadQueue();
    ads_->advance(deltaTime);
    // Runs after the runnables and the ad callbacks, which may add notices; adding to the vector
    // during this loop would invalidate it. Notices added in this frame are aged by it too.
    for (DesktopAdOverlay::Notice& notice : notices_) notice.secondsLeft -= deltaTime;
    std::erase_if(notices_, [](const DesktopAdOverlay::Notice& notice) { return notice.secondsLeft <= 0; });
}

void DesktopHost::reset() {
    // Lets the settings be pushed again once "PlatformSetting" is next found. The registered
    // classes, the settings and the game's ad callbacks are kept.
    settingsPushed_ = false;
    notices_.clear();
    ads_->clear();
    activity_->clear();
}

void DesktopHost::showNotice(const std::string& text, float seconds) {
    engine::Log::info("Desktop host notice: " + text);
    // Added at the back, so the order is oldest first; the layout relies on this to place the
    // newest lowest. A duration of zero or less is gone after the next advance().
    notices_.push_back({text, seconds});
}

DesktopAdOverlay DesktopHost::overlay() const {
    // Filled with copies, so the caller can keep the result while the host moves on.
    DesktopAdOverlay overlay;
    overlay.fullScreen = ads_->fullScreenAd();
    overlay.placeholders = ads_->placeholders();
    overlay.notices = notices_;
    return overlay;
}

bool DesktopHost::closeFullScreenAd() { return ads_->closeFullScreenAd(); }

bool DesktopHost::closePlaceholder(const std::string& adType) { return ads_->closePlaceholder(adType); }
