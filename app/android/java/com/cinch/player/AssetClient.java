package com.cinch.player;

import android.content.res.AssetManager;
import android.util.Log;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.util.HashMap;
import java.util.Map;

/**
 * Answers every request of the page from the APK's assets through the
 * AssetRouter. A request the router refuses gets an empty 404 of our own,
 * never null (null would let the WebView go to the network), and the page
 * cannot navigate away from its origin.
 */
final class AssetClient extends WebViewClient {
    private static final String TAG = "cinch";
    private final AssetManager assets;
    private final AssetRouter router;

    AssetClient(AssetManager assets, AssetRouter router) {
        this.assets = assets;
        this.router = router;
    }

    @Override
    public WebResourceResponse shouldInterceptRequest(WebView view, WebResourceRequest request) {
        return answer(request.getUrl().toString());
    }

    @Override
    public WebResourceResponse shouldInterceptRequest(WebView view, String url) {
        return answer(url);
    }

    @Override
    public boolean shouldOverrideUrlLoading(WebView view, String url) {
        return router.route(url) == null;
    }

    private WebResourceResponse answer(String url) {
        AssetRouter.Route route = router.route(url);
        if (route != null) {
            try {
                return new WebResourceResponse(route.mimeType, route.encoding, 200, "OK", headers(),
                                               assets.open(route.assetPath, AssetManager.ACCESS_STREAMING));
            } catch (IOException missing) {
                Log.w(TAG, "no asset " + route.assetPath + " for " + url);
            }
        } else {
            Log.w(TAG, "refused a request outside the game's page: " + url);
        }
        return new WebResourceResponse("text/plain", "utf-8", 404, "Not Found", headers(),
                                       new ByteArrayInputStream(new byte[0]));
    }

    private static Map<String, String> headers() {
        Map<String, String> headers = new HashMap<>();
        // The files change only with the APK: each start reads them afresh.
        headers.put("Cache-Control", "no-cache");
        return headers;
    }
}
