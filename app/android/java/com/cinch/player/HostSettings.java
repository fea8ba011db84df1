package com.cinch.player;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Properties;

/**
 * What this host tells the game at start, as a phone host's SDK set-up
 * would: the app's settings (the asset "host.properties"), sent as messages
 * to the scene object "PlatformSetting" once the game has named it, in the
 * order the desktop host sends them. A setting left empty is not sent, so
 * the game's shipped BuildSetting stands. A malformed value is reported and
 * left unsent.
 */
public final class HostSettings {
    public static final String ASSET = "host.properties";

    /** A message to "PlatformSetting". */
    public static final class Message {
        public final String method;
        public final String text;

        Message(String method, String text) {
            this.method = method;
            this.text = text;
        }
    }

    public Integer channel;              // SetAdChannel: an AdChannelsType value
    public Boolean adsEnabled;           // SetAllAdsEnable, and the activity's IsADEnable
    public Boolean adsGrantedByDefault;  // SetAdsDefaultEnable
    public Boolean showCompanyInfo;      // IsShowCompanyInfo
    public Boolean showToasts;           // IsShowVeltoToast
    public double adSeconds = 5;         // how long a simulated full-screen ad runs
    /** What could not be read, one line each naming the setting. */
    public final List<String> problems = new ArrayList<>();

    public static HostSettings from(Properties properties) {
        HostSettings settings = new HostSettings();
        String channel = text(properties, "channel");
        if (channel != null) {
            try {
                settings.channel = Integer.valueOf(channel);
            } catch (NumberFormatException notANumber) {
                settings.problems.add(ASSET + ": channel=" + channel + " is no channel number; not sent");
            }
        }
        settings.adsEnabled = settings.bool(properties, "adsEnabled");
        settings.adsGrantedByDefault = settings.bool(properties, "adsGrantedByDefault");
        settings.showCompanyInfo = settings.bool(properties, "showCompanyInfo");
        settings.showToasts = settings.bool(properties, "showToasts");
        String seconds = text(properties, "adSeconds");
        if (seconds != null) {
            try {
                double value = Double.parseDouble(seconds);
                if (!(value >= 0) || Double.isInfinite(value)) throw new NumberFormatException();
                settings.adSeconds = value;
            } catch (NumberFormatException notSeconds) {
                settings.problems.add(ASSET + ": adSeconds=" + seconds + " is no number of seconds; 5 s kept");
            }
        }
        return settings;
    }

    /** The activity's answer to IsADEnable: ads show unless the settings turn them all off. */
    public boolean adsAllowed() {
        return adsEnabled == null || adsEnabled;
    }

    public List<Message> messages() {
        List<Message> messages = new ArrayList<>();
        if (channel != null) messages.add(new Message("SetAdChannel", String.valueOf(channel)));
        if (adsEnabled != null) messages.add(new Message("SetAllAdsEnable", boolText(adsEnabled)));
        if (adsGrantedByDefault != null) messages.add(new Message("SetAdsDefaultEnable", boolText(adsGrantedByDefault)));
        if (showCompanyInfo != null) messages.add(new Message("IsShowCompanyInfo", boolText(showCompanyInfo)));
        if (showToasts != null) messages.add(new Message("IsShowVeltoToast", boolText(showToasts)));
        return messages;
    }

    private Boolean bool(Properties properties, String name) {
        String value = text(properties, name);
        if (value == null) return null;
        String lower = value.toLowerCase(Locale.ROOT);
        if (lower.equals("true")) return Boolean.TRUE;
        if (lower.equals("false")) return Boolean.FALSE;
        problems.add(ASSET + ": " + name + "=" + value + " is neither true nor false; not sent");
        return null;
    }

    private static String text(Properties properties, String name) {
        String value = properties.getProperty(name);
        if (value == null) return null;
        value = value.trim();
        return value.isEmpty() ? null : value;
    }

    private static String boolText(boolean value) {
        return value ? "True" : "False";
    }
}
