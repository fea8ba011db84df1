#pragma once
// What the desktop host tells the game at start, as a phone host would push
// it: from "host-settings.json" in the data folder, overridden by the
// command line. A value left unset is not pushed, so BuildSetting's shipped
// value stands.
//
//   host-settings.json: {"channel": "XIAOMI", "adsEnabled": true,
//                        "adsGrantedByDefault": false, "showCompanyInfo": true,
//                        "showToasts": true, "adSeconds": 5}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DesktopHostSettings {
    static constexpr const char* FileName = "host-settings.json";

    std::optional<int32_t> channel;           // SetAdChannel
    std::optional<bool> adsEnabled;           // SetAllAdsEnable, and the activity's IsADEnable
    std::optional<bool> adsGrantedByDefault;  // SetAdsDefaultEnable
    std::optional<bool> showCompanyInfo;      // IsShowCompanyInfo
    std::optional<bool> showToasts;           // IsShowVeltoToast
    std::optional<float> adSeconds;           // length of a simulated full-screen ad

    // The file in the data folder; a missing file gives no settings, a
    // malformed one is logged by name and gives none either.
    static DesktopHostSettings loadFile();
    // Raises std::invalid_argument naming the problem (for the file reader and the flags).
    static DesktopHostSettings fromJson(std::string_view text);
    // A channel as the flags and the file give it: a member name ("XIAOMI",
    // any case) or a number. Nothing for other text.
    static std::optional<int32_t> parseChannel(std::string_view text);

    // These values where set, `overrides` winning.
    DesktopHostSettings mergedWith(const DesktopHostSettings& overrides) const;
    // The setting messages to "PlatformSetting" (method, text), in the order
    // the host sends them.
    std::vector<std::pair<std::string, std::string>> messages() const;
};
