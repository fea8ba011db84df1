package com.ad;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The course of the simulated ads, free of views and threads (AdCall runs
 * it on the UI thread and draws it). A full-screen kind plays for a set
 * time with a close button; a native or banner kind shows a placeholder in
 * its slot until the game closes it or the player does. Every full-screen
 * ad is answered exactly once, after its callbacks in the SDK's order:
 * onAdLoad, onAdShow, then onUserReward (watched to the end) and onAdClose,
 * then the message "FinishAdvertisement" or "FailAdvertisement" to
 * "ADInterface". One full-screen ad plays at a time: a new one replaces the
 * one playing, which then gets no callback and no message (the game has
 * answered its request already, when it asked for the new one).
 */
public final class AdSequence {
    /**
     * Who hears the course besides the game's callbacks (AdEvent's
     * interface): the game's messages, and the views.
     */
    public interface Listener {
        void message(String objectName, String method, String text);
        /** What the ads show changed. */
        void shown();
    }

    /** A full-screen ad playing. */
    public static final class FullScreen {
        public final String adType;
        public final String adSpot;
        double secondsLeft;

        FullScreen(String adType, String adSpot, double seconds) {
            this.adType = adType;
            this.adSpot = adSpot;
            this.secondsLeft = seconds;
        }

        /** The countdown's figure: whole seconds left, at least 1 while it plays. */
        public int wholeSecondsLeft() {
            return Math.max(1, (int) Math.ceil(secondsLeft - 1e-4));
        }
    }

    /** A native or banner ad's placeholder. */
    public static final class Placeholder {
        public final String adType;
        public String adSpot;

        Placeholder(String adType, String adSpot) {
            this.adType = adType;
            this.adSpot = adSpot;
        }

        public boolean isBanner() {
            return adType.equals("BannerStartAD");
        }
    }

    static final List<String> FULL_SCREEN = Arrays.asList("RewardVideoAD", "SceneVideoAD", "InsertAD", "CPAD");
    static final List<String> PLACEHOLDERS =
        Arrays.asList("NativeStartAD", "NativeAD_L", "NativeAD_M", "NativeAD_S", "BannerStartAD");
    static final Map<String, String> CLOSED_BY = new HashMap<>();
    static {
        CLOSED_BY.put("NativeAD_L_End", "NativeAD_L");
        CLOSED_BY.put("NativeAD_M_End", "NativeAD_M");
        CLOSED_BY.put("NativeAD_S_End", "NativeAD_S");
        CLOSED_BY.put("BannerEndAD", "BannerStartAD");
        CLOSED_BY.put("NativeEndAD", "NativeStartAD");
    }

    private final Listener listener;
    private final double adSeconds;
    private FullScreen fullScreen;
    private final List<Placeholder> placeholders = new ArrayList<>();

    public AdSequence(Listener listener, double adSeconds) {
        this.listener = listener;
        this.adSeconds = adSeconds;
    }

    public FullScreen fullScreen() {
        return fullScreen;
    }

    public List<Placeholder> placeholders() {
        return Collections.unmodifiableList(placeholders);
    }

    public void showAd(String adType, String adSpot) {
        if (FULL_SCREEN.contains(adType)) {
            fullScreen = new FullScreen(adType, adSpot, adSeconds);
            callback("onAdLoad", adType, adSpot);
            callback("onAdShow", adType, adSpot);
            if (adSeconds <= 0) {
                finish(true);
                return;
            }
        } else if (PLACEHOLDERS.contains(adType)) {
            Placeholder same = placeholder(adType);
            if (same != null) same.adSpot = adSpot;
            else placeholders.add(new Placeholder(adType, adSpot));
            callback("onAdLoad", adType, adSpot);
            callback("onAdShow", adType, adSpot);
        } else if (CLOSED_BY.containsKey(adType)) {
            closeAd(adType);
            return;
        } else {
            callback("onAdShowFail", adType, adSpot);
            return;
        }
        listener.shown();
    }

    /** The game closes a kind: `closingType` names it (BannerEndAD, NativeAD_M_End, ...). */
    public void closeAd(String closingType) {
        Placeholder shown = placeholder(CLOSED_BY.get(closingType));
        if (shown == null) return;
        placeholders.remove(shown);
        listener.shown();
    }

    /** Time passes for the full-screen ad's countdown (the activity's clock; it stands while paused). */
    public void advance(double seconds) {
        if (fullScreen == null) return;
        int before = fullScreen.wholeSecondsLeft();
        fullScreen.secondsLeft -= seconds;
        if (fullScreen.secondsLeft <= 0) finish(true);
        else if (fullScreen.wholeSecondsLeft() != before) listener.shown();
    }

    /** The player closed the full-screen ad before its end: no reward. */
    public void closeFullScreenEarly() {
        if (fullScreen != null) finish(false);
    }

    /** The player closed a placeholder with its close mark. */
    public void closePlaceholder(String adType) {
        Placeholder shown = placeholder(adType);
        if (shown == null) return;
        placeholders.remove(shown);
        listener.shown();
        callback("onAdClose", shown.adType, shown.adSpot);
    }

    private void finish(boolean watched) {
        FullScreen ad = fullScreen;
        fullScreen = null;
        listener.shown();
        if (watched) callback("onUserReward", ad.adType, ad.adSpot);
        callback("onAdClose", ad.adType, ad.adSpot);
        listener.message("ADInterface", watched ? "FinishAdvertisement" : "FailAdvertisement", "");
    }

    private static void callback(String method, String adType, String adSpot) {
        AdEventInterface callbacks = AdEvent.getInstance().adInterface();
        if (callbacks == null) return;
        switch (method) {
            case "onAdLoad": callbacks.onAdLoad(adType, adSpot); break;
            case "onAdShow": callbacks.onAdShow(adType, adSpot); break;
            case "onUserReward": callbacks.onUserReward(adType, adSpot); break;
            case "onAdClose": callbacks.onAdClose(adType, adSpot); break;
            default: callbacks.onAdShowFail(adType, adSpot); break;
        }
    }

    private Placeholder placeholder(String adType) {
        if (adType == null) return null;
        for (Placeholder shown : placeholders) {
            if (shown.adType.equals(adType)) return shown;
        }
        return null;
    }
}
