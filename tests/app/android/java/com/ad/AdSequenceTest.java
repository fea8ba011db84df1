package com.ad;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.Before;
import org.junit.Test;

public class AdSequenceTest {
    private final List<String> heard = new ArrayList<>();
    private int redraws;

    private final AdEventInterface callbacks = new AdEventInterface() {
        @Override public void onAdLoad(String adType, String adSpot) { heard.add("onAdLoad " + adType + " " + adSpot); }
        @Override public void onAdShow(String adType, String adSpot) { heard.add("onAdShow " + adType + " " + adSpot); }
        @Override public void onUserReward(String adType, String adSpot) { heard.add("onUserReward " + adType + " " + adSpot); }
        @Override public void onAdClose(String adType, String adSpot) { heard.add("onAdClose " + adType + " " + adSpot); }
        @Override public void onAdShowFail(String adType, String adSpot) { heard.add("onAdShowFail " + adType + " " + adSpot); }
    };

    private final AdSequence.Listener listener = new AdSequence.Listener() {
        @Override public void message(String objectName, String method, String text) { heard.add(objectName + "." + method); }
        @Override public void shown() { redraws++; }
    };

    @Before
    public void registerTheGamesCallbacks() {
        AdEvent.getInstance().setAdInterface(callbacks);
    }

    private long answers() {
        return heard.stream().filter(line -> line.startsWith("ADInterface.")).count();
    }

    @Test
    public void aRewardedAdWatchedToTheEndIsAnsweredOnceAfterItsCallbacksInTheSdksOrder() {
        AdSequence ads = new AdSequence(listener, 5);
        ads.showAd("RewardVideoAD", "BulbTip");
        assertEquals("RewardVideoAD", ads.fullScreen().adType);
        assertEquals(5, ads.fullScreen().wholeSecondsLeft());
        for (int tick = 0; tick < 60; tick++) ads.advance(0.1);
        assertNull(ads.fullScreen());
        assertEquals(Arrays.asList("onAdLoad RewardVideoAD BulbTip", "onAdShow RewardVideoAD BulbTip",
                                   "onUserReward RewardVideoAD BulbTip", "onAdClose RewardVideoAD BulbTip",
                                   "ADInterface.FinishAdvertisement"), heard);
    }

    @Test
    public void oneClosedEarlyPaysNothingAndIsAnsweredFalseOnce() {
        AdSequence ads = new AdSequence(listener, 5);
        ads.showAd("RewardVideoAD", "SkipCurLevel");
        ads.advance(2);
        ads.closeFullScreenEarly();
        ads.closeFullScreenEarly();
        ads.advance(10);
        assertEquals(Arrays.asList("onAdLoad RewardVideoAD SkipCurLevel", "onAdShow RewardVideoAD SkipCurLevel",
                                   "onAdClose RewardVideoAD SkipCurLevel", "ADInterface.FailAdvertisement"), heard);
    }

    @Test
    public void aNewFullScreenAdReplacesThePlayingOneWhichHearsNothingMore() {
        // The game answered the first request false when it asked for the second:
        // the host owes the replaced one no message, and the new one is answered once.
        Object[][] cases = {
            // seconds, requests at UseTip then SkipCurLevel, the answers expected in order, the last callbacks
            {5.0, new String[] {"RewardVideoAD", "RewardVideoAD"}, new String[] {"FinishAdvertisement"},
             "onAdClose RewardVideoAD SkipCurLevel"},
            {5.0, new String[] {"InsertAD", "RewardVideoAD"}, new String[] {"FinishAdvertisement"},
             "onAdClose RewardVideoAD SkipCurLevel"},
            {0.0, new String[] {"RewardVideoAD", "RewardVideoAD"}, new String[] {"FinishAdvertisement", "FinishAdvertisement"},
             "onAdClose RewardVideoAD SkipCurLevel"},
        };
        for (Object[] c : cases) {
            heard.clear();
            AdSequence ads = new AdSequence(listener, (Double) c[0]);
            String[] kinds = (String[]) c[1];
            ads.showAd(kinds[0], "UseTip");
            ads.advance(1);
            ads.showAd(kinds[1], "SkipCurLevel");
            ads.advance(10);
            List<String> answers = new ArrayList<>();
            for (String line : heard) if (line.startsWith("ADInterface.")) answers.add(line.substring(12));
            assertEquals(Arrays.asList((String[]) c[2]), answers);
            assertEquals(c[3], heard.get(heard.size() - 2));
            if ((Double) c[0] > 0) assertEquals(0, heard.stream().filter(line -> line.contains("onUserReward " + kinds[0] + " UseTip")).count());
        }
    }

    @Test
    public void placeholdersShowInTheirSlotsUntilTheGameOrThePlayerClosesThem() {
        AdSequence ads = new AdSequence(listener, 5);
        ads.showAd("BannerStartAD", "Home");
        ads.showAd("NativeAD_S", "Home");
        ads.showAd("NativeAD_S", "Win");
        assertEquals(2, ads.placeholders().size());
        assertEquals("Win", ads.placeholders().get(1).adSpot);
        ads.closeAd("BannerEndAD");
        assertEquals(1, ads.placeholders().size());
        ads.showAd("NativeAD_S_End", "Win");  // an ending kind shown closes too
        assertEquals(0, ads.placeholders().size());
        ads.showAd("NativeAD_M", "Win");
        ads.closePlaceholder("NativeAD_M");
        ads.closePlaceholder("NativeAD_M");
        assertEquals("onAdClose NativeAD_M Win", heard.get(heard.size() - 1));
        assertEquals(0, answers());
    }

    @Test
    public void anUnknownKindFailsWithoutAnAnswerAndWithoutCallbacksNothingBreaks() {
        AdSequence ads = new AdSequence(listener, 5);
        ads.showAd("HologramAD", "Home");
        assertEquals(Arrays.asList("onAdShowFail HologramAD Home"), heard);
        AdEvent.getInstance().setAdInterface(null);
        ads.showAd("RewardVideoAD", "BulbTip");
        ads.advance(6);
        assertEquals(1, answers());
    }
}
