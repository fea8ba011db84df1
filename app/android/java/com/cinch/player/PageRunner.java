package com.cinch.player;

/** Runs a PageCall's script in the game's page (the activity's WebView, on its UI thread). */
interface PageRunner {
    void run(String script);
}
