/*
 * Connects the host's setting messages to BuildSetting and the game's menu requests to the host
 * activity. The constructor registers one wrapper per message name; a wrapper runs the handler,
 * which parses the text, logs it and, for most messages, stores the value. Handlers signal a bad
 * text by throwing ConfigValueError, which the wrapper turns into a log line, while direct callers
 * of a handler get the exception. Requests the other way all pass through CallActivity.
 */
#include "game/ads/PlatformSetting.h"

#include <charconv>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/HostClass.h"
#include "engine/platform/HostRegistry.h"
#include "game/ads/AdChannelsType.h"
#include "game/ads/BuildSetting.h"
#include "game/data/Utf8Text.h"
#include "game/framework/ConfigValueError.h"

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters pass
// through untouched.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return result;
}

}  // namespace

PlatformSetting::PlatformSetting() {
    using Handler = void (PlatformSetting::*)(const std::string&);
    // The texts are the names the host sends, so they must keep its spelling even if a method here
    // is renamed. A new message needs a row here to be received.
    const std::pair<const char*, Handler> messages[] = {
        {"SetAllAdsEnable", &PlatformSetting::SetAllAdsEnable},
        {"SetAdsDefaultEnable", &PlatformSetting::SetAdsDefaultEnable},
        {"SetIsShowMoreGame", &PlatformSetting::SetIsShowMoreGame},
        {"IsShowCompanyInfo", &PlatformSetting::IsShowCompanyInfo},
        {"IsShowVeltoToast", &PlatformSetting::IsShowVeltoToast},
        {"SetAdChannel", &PlatformSetting::SetAdChannel},
        {"SetExchangeCodeState", &PlatformSetting::SetExchangeCodeState},
        {"SetCompanyInfoState", &PlatformSetting::SetCompanyInfoState},
    };
    for (const auto& message : messages) {
        // Named copies: clang 14 cannot capture structured bindings.
        const char* name = message.first;
        const Handler handler = message.second;
        // A bad text from the host ends that message, not the frame.
        acceptMessage(name, [this, name, handler](const std::string& result) {
            // Only ConfigValueError ends here; an exception of another type passes on to whoever
            // delivers the message.
            try {
                (this->*handler)(result);
            } catch (const ConfigValueError& error) {
                engine::Log::error(engine::format("PlatformSetting {0}: {1}", name, error.what()));
            }
        });
    }
}

void PlatformSetting::Init() {
    engine::dontDestroyOnLoad(gameObject());
    // The host addresses its messages to this object name, so it has to be set before they can
    // arrive.
    gameObject()->setName(ObjectName);
    showMoreGame = false;
    showAboutInfo = false;
    companyName.clear();
    telephoneNumber.clear();
    appName.clear();
}

// " TRUE " is trimmed and lowered to "true" and accepted; "1", "yes" and an empty text raise the
// error, which quotes the text as it came.
bool PlatformSetting::ParseBool(const std::string& text) {
    const std::string value = lowered(Utf8Text::trim(text));
    if (value == "true") return true;
    if (value == "false") return false;
    throw ConfigValueError(engine::format("'{0}' is not True or False", text));
}

int32_t PlatformSetting::ParseInt(const std::string& text) {
    std::string_view digits = Utf8Text::trim(text);
    // from_chars takes a minus sign but not a plus sign.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that does not fit, so the end test is what refuses
    // "12abc". The error code covers texts without digits and values out of range, such as
    // 2147483648.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw ConfigValueError(engine::format("'{0}' is not a decimal 32-bit integer", text));
    }
    return value;
}

void PlatformSetting::SetAllAdsEnable(const std::string& result) {
    // Parsed before the log line, so a bad text leaves only the error. The change listeners are
    // not called for this setting; ad code reads the field at each request.
    const bool value = ParseBool(result);
    engine::Log::info(engine::format("SetAllAdsEnable: {0}", value));
    BuildSetting::Instance()->adEnable = value;
}

void PlatformSetting::SetAdsDefaultEnable(const std::string& result) {
    const bool value = ParseBool(result);
    engine::Log::info(engine::format("SetAdsDefaultEnable: {0}", value));
    BuildSetting::Instance()->adDefaultEnable = value;
}

void PlatformSetting::SetIsShowMoreGame(const std::string& result) {
    engine::Log::info("SetIsShowMoreGame:" + result);
    // This is the field of BuildSetting, not the member of the same name in this class. A bad text
    // throws before the assignment, so the listeners are not called either; the raw text is
    // already in the log by then.
    BuildSetting::Instance()->showMoreGame = ParseBool(result);
    BuildSetting::Instance()->EventChange();
}

void PlatformSetting::IsShowCompanyInfo(const std::string& result) {
    engine::Log::info("IsShowCompanyInfo:" + result);
    BuildSetting::Instance()->showCompanyInfo = ParseBool(result);
    // Comes after the store, so listeners that read the setting see the new value.
    BuildSetting::Instance()->EventChange();
}

void PlatformSetting::IsShowVeltoToast(const std::string& result) {
    engine::Log::info("isVeltoShowToast:" + result);
    BuildSetting::Instance()->isVeltoShowToast = ParseBool(result);
}

void PlatformSetting::SetAdChannel(const std::string& result) {
    engine::Log::info("SetAdChannel:" + result);
    // The host sends the channel as a number, while the asset loader knows the channels by name.
    // The numeric values of AdChannelsType are therefore part of the agreement with the host.
    BuildSetting::Instance()->adChannel = AdChannelsType(ParseInt(result));
}

void PlatformSetting::SetExchangeCodeState(const std::string& result) {
    // The text is checked and logged; no setting is stored.
    engine::Log::info(engine::format("ExchangeCodeState: {0}", ParseBool(result)));
}

void PlatformSetting::SetCompanyInfoState(const std::string& result) {
    engine::Log::info(engine::format("SetCompanyInfoState: {0}", ParseBool(result)));
}

// Reads the current activity at each call, so a request reaches the activity that is current then,
// even if the host has replaced an earlier one. The method is called without arguments.
void PlatformSetting::CallActivity(const char* method) {
    engine::HostClass player(engine::HostRegistry::PlayerClassName);
    player.getStatic<engine::HostObject>("currentActivity").call(method);
}

// The host's names differ from the ones here: two carry an "On" prefix and MoreGame does not. They
// are looked up as text at run time, so a misspelling shows only when the call is made.
void PlatformSetting::ExitGame() { CallActivity("OnExitGame"); }

void PlatformSetting::MoreGame() { CallActivity("MoreGame"); }

void PlatformSetting::AboutInfo() { CallActivity("OnAboutInfo"); }
