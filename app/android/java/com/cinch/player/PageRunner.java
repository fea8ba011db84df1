package com.cinch.player;

import android.app.Activity;
import android.webkit.WebView;

/** Runs a PageCall in the game's page, on the UI thread as the WebView requires. */
final class PageRunner {
    private final Activity activity;
    private final WebView webView;

    PageRunner(Activity activity, WebView webView) {
        this.activity = activity;
        this.webView = webView;
    }

    void run(final String script) {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                webView.evaluateJavascript(script, null);
            }
        });
    }
}
