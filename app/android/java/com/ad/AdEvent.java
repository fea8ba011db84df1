package com.ad;

/** Where the game registers its ad callbacks (static getInstance, then setAdInterface). */
public final class AdEvent {
    private static final AdEvent INSTANCE = new AdEvent();
    private volatile AdEventInterface adInterface;

    private AdEvent() {}

    public static AdEvent getInstance() {
        return INSTANCE;
    }

    public void setAdInterface(AdEventInterface adInterface) {
        this.adInterface = adInterface;
    }

    /** The registered callbacks, or null before the game registered any. */
    public AdEventInterface adInterface() {
        return adInterface;
    }
}
