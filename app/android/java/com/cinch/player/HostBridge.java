package com.cinch.player;

import android.webkit.JavascriptInterface;

import com.ad.AdCall;
import com.ad.AdEvent;
import com.lumerix.UMEvent;

/**
 * The host as the game's page reaches it: the object the page finds as
 * window.cinchAndroidHost, whose methods android-host.js calls for the
 * game's host classes (the activity, com.ad.AdCall, com.ad.AdEvent,
 * android.widget.Toast, com.lumerix.UMEvent), under the names the game
 * uses. The WebView calls these on its own bridge thread.
 */
final class HostBridge {
    private final GameActivity activity;
    private final PageRunner page;

    HostBridge(GameActivity activity, PageRunner page) {
        this.activity = activity;
        this.page = page;
    }

    @JavascriptInterface public boolean IsADEnable(String adSpot) { return activity.IsADEnable(adSpot); }
    @JavascriptInterface public void OnExitGame() { activity.OnExitGame(); }
    @JavascriptInterface public void MoreGame() { activity.MoreGame(); }
    @JavascriptInterface public void OnAboutInfo() { activity.OnAboutInfo(); }

    @JavascriptInterface public void showAd(String adType, String adSpot, String mark) {
        AdCall.getInstance().showAd(adType, adSpot, mark);
    }

    @JavascriptInterface public void closeAd(String adType, String adSpot, String mark) {
        AdCall.getInstance().closeAd(adType, adSpot, mark);
    }

    /** The game registered its callback object; the SDK's callbacks now go to the page. */
    @JavascriptInterface public void setAdInterface() {
        AdEvent.getInstance().setAdInterface(new PageAdInterface(page));
    }

    /** Whether a full-screen ad covers the game (the game takes no presses then). */
    @JavascriptInterface public boolean coversGame() { return activity.adCoversGame(); }

    /** Toast.makeText(activity, text, duration).show(); duration 1 is LENGTH_LONG. */
    @JavascriptInterface public void showToast(String text, int duration) { activity.showToast(text, duration); }

    /** The "PlatformSetting" messages to send at start, as a JSON array of [method, text]. */
    @JavascriptInterface public String settingMessages() {
        StringBuilder json = new StringBuilder("[");
        for (HostSettings.Message message : activity.settings().messages()) {
            if (json.length() > 1) json.append(',');
            json.append('[').append(PageCall.quote(message.method)).append(',').append(PageCall.quote(message.text))
                .append(']');
        }
        return json.append(']').toString();
    }

    @JavascriptInterface public void SendEvent(String name, String parameters) { UMEvent.getInstance().SendEvent(name, parameters); }
    @JavascriptInterface public void gameEvent(String name, String parameters) { UMEvent.getInstance().gameEvent(name, parameters); }
    @JavascriptInterface public void StartLevel(String level) { UMEvent.getInstance().StartLevel(level); }
    @JavascriptInterface public void FailLevel(String level) { UMEvent.getInstance().FailLevel(level); }
    @JavascriptInterface public void FinishLevel(String level) { UMEvent.getInstance().FinishLevel(level); }
    @JavascriptInterface public void PayEvent(float price, float coin, int source) { UMEvent.getInstance().PayEvent(price, coin, source); }
    @JavascriptInterface public void PayEventItem(float money, String item, int number, float price, int source) {
        UMEvent.getInstance().PayEvent(money, item, number, price, source);
    }
    @JavascriptInterface public void pageStart(String pageName) { UMEvent.getInstance().pageStart(pageName); }
    @JavascriptInterface public void pageEnd(String pageName) { UMEvent.getInstance().pageEnd(pageName); }
}
