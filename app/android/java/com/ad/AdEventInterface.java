package com.ad;

/**
 * The ad SDK's callbacks, each with the ad's kind and placement. For a
 * rewarded ad: onAdShow, then onUserReward if the reward was earned, then
 * onAdClose. The game registers its object through AdEvent.setAdInterface.
 */
public interface AdEventInterface {
    void onAdLoad(String adType, String adSpot);
    void onAdShow(String adType, String adSpot);
    void onUserReward(String adType, String adSpot);
    void onAdClose(String adType, String adSpot);
    void onAdShowFail(String adType, String adSpot);
}
