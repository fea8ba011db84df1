package com.cinch.player;

import android.app.Activity;
import android.app.AlertDialog;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.os.SystemClock;
import android.util.Log;
import android.view.View;
import android.view.Window;
import android.view.WindowManager;
import android.webkit.ConsoleMessage;
import android.webkit.WebChromeClient;
import android.webkit.WebSettings;
import android.webkit.WebView;
import android.widget.FrameLayout;
import android.widget.Toast;

import com.ad.AdCall;
import com.ad.AdSequence;

import java.io.IOException;
import java.io.InputStream;
import java.util.Collections;
import java.util.Properties;
import java.util.concurrent.Executor;

/**
 * The one activity: full screen, portrait, immersive, a WebView that plays
 * the browser build from the APK's assets, and the host the game talks to
 * (IsADEnable, OnExitGame, MoreGame, OnAboutInfo here; the ads, toasts and
 * analytics through HostBridge). The game's clock stands while the activity
 * is paused: the page hears it as a hidden tab does, and the game saves.
 */
public final class GameActivity extends Activity {
    private static final String TAG = "cinch";
    /** The page's own folder in the APK's assets. */
    private static final String PAGE_FOLDER = "web";
    private static final long COUNTDOWN_TICK_MS = 100;
    /** The page's service worker is not served here: the files are on the phone already, and a worker's
        own fetches would go past the AssetClient to a network the origin does not have. */
    private static final String SERVICE_WORKER = "sw.js";

    private WebView webView;
    private PageRunner page;
    private HostSettings settings;
    private AdSequence ads;
    private AdOverlay overlay;
    private final Handler uiThread = new Handler(Looper.getMainLooper());
    private long lastTick;
    private boolean ticking;
    private boolean resumed;

    /** The full-screen ad's countdown, in the activity's time: it stands while the activity is paused. */
    private final Runnable countdown = new Runnable() {
        @Override
        public void run() {
            ticking = false;
            long now = SystemClock.uptimeMillis();
            long elapsed = now - lastTick;
            lastTick = now;
            ads.advance(elapsed / 1000.0);
            startCountdown();
        }
    };

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        requestWindowFeature(Window.FEATURE_NO_TITLE);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_FULLSCREEN | WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        settings = readSettings();
        for (String problem : settings.problems) Log.w(TAG, problem);
        com.lumerix.UMEvent.getInstance().open(getFilesDir());

        webView = new WebView(this);
        page = new PageRunner() {
            @Override
            public void run(final String script) {
                runOnUiThread(new Runnable() {
                    @Override
                    public void run() {
                        webView.evaluateJavascript(script, null);
                    }
                });
            }
        };
        ads = new AdSequence(new AdSequence.Listener() {
            @Override
            public void message(String objectName, String method, String text) {
                page.run(PageCall.message(objectName, method, text));
            }

            @Override
            public void shown() {
                overlay.redraw();
                startCountdown();
            }
        }, settings.adSeconds);
        overlay = new AdOverlay(this, ads);
        AdCall.getInstance().attach(new Executor() {
            @Override
            public void execute(Runnable call) {
                uiThread.post(call);
            }
        }, ads);

        FrameLayout root = new FrameLayout(this);
        root.addView(webView, new FrameLayout.LayoutParams(FrameLayout.LayoutParams.MATCH_PARENT,
                                                           FrameLayout.LayoutParams.MATCH_PARENT));
        root.addView(overlay, new FrameLayout.LayoutParams(FrameLayout.LayoutParams.MATCH_PARENT,
                                                           FrameLayout.LayoutParams.MATCH_PARENT));
        setContentView(root);

        WebSettings web = webView.getSettings();
        web.setJavaScriptEnabled(true);
        web.setDomStorageEnabled(true);
        web.setAllowFileAccess(false);
        web.setAllowContentAccess(false);
        webView.setWebViewClient(new AssetClient(getAssets(),
            new AssetRouter(PAGE_FOLDER, Collections.singleton(SERVICE_WORKER))));
        webView.setWebChromeClient(new WebChromeClient() {
            @Override
            public boolean onConsoleMessage(ConsoleMessage message) {
                Log.i(TAG, message.message());
                return true;
            }
        });
        webView.addJavascriptInterface(new HostBridge(this, page), "cinchAndroidHost");
        webView.loadUrl(AssetRouter.START_PAGE);
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (hasFocus) {
            getWindow().getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                | View.SYSTEM_UI_FLAG_FULLSCREEN | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                | View.SYSTEM_UI_FLAG_LAYOUT_STABLE);
        }
    }

    @Override
    protected void onPause() {
        resumed = false;
        ticking = false;
        uiThread.removeCallbacks(countdown);
        page.run(PageCall.visible(false));
        webView.onPause();
        super.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        webView.onResume();
        page.run(PageCall.visible(true));
        startCountdown();
    }

    @Override
    protected void onDestroy() {
        webView.destroy();
        super.onDestroy();
    }

    /** The back key is the game's: it asks to exit (OnExitGame) from anywhere. */
    @Override
    public void onBackPressed() {
        page.run(PageCall.back());
    }

    public boolean IsADEnable(String adSpot) {
        return settings.adsAllowed();
    }

    public void OnExitGame() {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                finish();
            }
        });
    }

    public void MoreGame() {
        dialog("更多游戏", "更多游戏敬请期待");
    }

    public void OnAboutInfo() {
        dialog("关于", "cinch：把安全带扣好，让货物和假人留在车上。");
    }

    HostSettings settings() {
        return settings;
    }

    boolean adCoversGame() {
        return ads.fullScreen() != null;
    }

    void showToast(final String text, final int duration) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                Toast.makeText(GameActivity.this, text, duration == 1 ? Toast.LENGTH_LONG : Toast.LENGTH_SHORT).show();
            }
        });
    }

    private void dialog(final String title, final String text) {
        runOnUiThread(new Runnable() {
            @Override
            public void run() {
                new AlertDialog.Builder(GameActivity.this).setTitle(title).setMessage(text)
                    .setPositiveButton("好", null).show();
            }
        });
    }

    private void startCountdown() {
        if (ticking || !resumed || ads.fullScreen() == null) return;
        ticking = true;
        lastTick = SystemClock.uptimeMillis();
        uiThread.postDelayed(countdown, COUNTDOWN_TICK_MS);
    }

    private HostSettings readSettings() {
        Properties properties = new Properties();
        try (InputStream in = getAssets().open(HostSettings.ASSET)) {
            properties.load(in);
        } catch (IOException missing) {
            Log.w(TAG, HostSettings.ASSET + " could not be read (" + missing.getMessage() + "); the game's own settings stand");
        }
        return HostSettings.from(properties);
    }
}
