package com.ad;

import java.util.concurrent.Executor;

/**
 * The game's ad caller (static getInstance, then showAd and closeAd with
 * kind, placement and mark). The game calls it from the page's bridge
 * thread; the course of the ads runs where the activity says (its UI
 * thread), one call after the other, in the order the game made them.
 */
public final class AdCall {
    private static final AdCall INSTANCE = new AdCall();
    private Executor uiThread;
    private AdSequence sequence;

    private AdCall() {}

    public static AdCall getInstance() {
        return INSTANCE;
    }

    /** Set by the activity before the page loads. */
    public synchronized void attach(Executor uiThread, AdSequence sequence) {
        this.uiThread = uiThread;
        this.sequence = sequence;
    }

    public void showAd(final String adType, final String adSpot, String mark) {
        run(new Runnable() {
            @Override
            public void run() {
                sequence.showAd(adType, adSpot);
            }
        });
    }

    public void closeAd(final String adType, String adSpot, String mark) {
        run(new Runnable() {
            @Override
            public void run() {
                sequence.closeAd(adType);
            }
        });
    }

    private synchronized void run(Runnable call) {
        if (uiThread == null) throw new IllegalStateException("AdCall has no activity attached");
        uiThread.execute(call);
    }
}
