#pragma once
// Receives the settings the host pushes at run time (messages to the object
// named "PlatformSetting", one text each) and forwards the game's requests
// for host screens. Most messages change BuildSetting in memory.
#include <string>

#include "game/framework/MonoSingletonBase.h"

class PlatformSetting : public MonoSingletonBase<PlatformSetting> {
public:
    static constexpr const char* ObjectName = "PlatformSetting";

    PlatformSetting();

    // Keeps the object across scene loads as "PlatformSetting" and resets the
    // settings below (all but ChannelID).
    void Init() override;

    // Host messages. Each raises ConfigValueError for a text that is not a
    // boolean ("True"/"False", any case, white space around) or, for
    // SetAdChannel, not a decimal 32-bit integer; the message then changes
    // nothing. Delivered as messages, such an error is logged instead.
    void SetAllAdsEnable(const std::string& result);
    void SetAdsDefaultEnable(const std::string& result);
    void SetIsShowMoreGame(const std::string& result);
    void IsShowCompanyInfo(const std::string& result);
    void IsShowVeltoToast(const std::string& result);
    void SetAdChannel(const std::string& result);
    void SetExchangeCodeState(const std::string& result);
    void SetCompanyInfoState(const std::string& result);

    // Host screens, through a fresh handle on the host activity each time.
    // Host failures raise HostError.
    static void ExitGame();
    static void MoreGame();
    static void AboutInfo();

    bool ShowMoreGame() const { return showMoreGame; }
    void SetShowMoreGame(bool value) { showMoreGame = value; }
    bool ShowAboutInfo() const { return showAboutInfo; }
    void SetShowAboutInfo(bool value) { showAboutInfo = value; }
    const std::string& CompanyName() const { return companyName; }
    void SetCompanyName(std::string value) { companyName = std::move(value); }
    const std::string& TelephoneNumber() const { return telephoneNumber; }
    void SetTelephoneNumber(std::string value) { telephoneNumber = std::move(value); }
    const std::string& AppName() const { return appName; }
    void SetAppName(std::string value) { appName = std::move(value); }
    const std::string& ChannelID() const { return channelID; }
    void SetChannelID(std::string value) { channelID = std::move(value); }

private:
    static bool ParseBool(const std::string& text);
    static int32_t ParseInt(const std::string& text);
    static void CallActivity(const char* method);

    bool showMoreGame = false;
    bool showAboutInfo = false;
    std::string companyName;
    std::string telephoneNumber;
    std::string appName;
    std::string channelID;
};
