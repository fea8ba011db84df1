package com.cinch.player;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;

import java.util.Collections;

import org.junit.Test;

public class AssetRouterTest {
    private final AssetRouter router = new AssetRouter("web", Collections.singleton("sw.js"));

    private void assertRoute(String url, String asset, String type, String encoding) {
        AssetRouter.Route route = router.route(url);
        assertEquals(url, asset, route == null ? null : route.assetPath);
        assertEquals(url, type, route.mimeType);
        assertEquals(url, encoding, route.encoding);
    }

    @Test
    public void thePagesOwnFilesComeFromItsAssetFolderWithTheirTypes() {
        Object[][] cases = {
            {"https://cinch.invalid/", "web/index.html", "text/html", "utf-8"},
            {"https://cinch.invalid/index.html?script=x#top", "web/index.html", "text/html", "utf-8"},
            {"https://cinch.invalid/cinch.wasm", "web/cinch.wasm", "application/wasm", null},
            {"https://cinch.invalid/cinch.js", "web/cinch.js", "text/javascript", "utf-8"},
            {"https://cinch.invalid/cinch.data", "web/cinch.data", "application/octet-stream", null},
            {"https://cinch.invalid/fonts/cinch-ui.otf", "web/fonts/cinch-ui.otf", "font/otf", null},
            {"https://cinch.invalid/manifest.webmanifest", "web/manifest.webmanifest", "application/manifest+json", "utf-8"},
            {"https://cinch.invalid/icon.PNG", "web/icon.PNG", "image/png", null},
        };
        for (Object[] c : cases) assertRoute((String) c[0], (String) c[1], (String) c[2], (String) c[3]);
    }

    @Test
    public void everythingElseIsRefused() {
        String[] refused = {
            "https://example.com/index.html",          // another origin
            "http://cinch.invalid/index.html",         // not https
            "https://cinch.invalid:8443/index.html",   // another port
            "https://user@cinch.invalid/index.html",   // credentials
            "https://cinch.invalid.example.com/index.html",
            "https://cinch.invalid/../host.properties",
            "https://cinch.invalid/fonts/../../host.properties",
            "https://cinch.invalid/%2e%2e/host.properties",
            "https://cinch.invalid/fonts//cinch-ui.otf",
            "https://cinch.invalid/a%5cb.js",           // a backslash
            "https://cinch.invalid/sw.js",              // withheld: the service worker
            "https://cinch.invalid/CMakeCache.txt.bak", // a type the page does not ship
            "file:///android_asset/web/index.html",
            "javascript:alert(1)",
            "not a url at all",
            null,
        };
        for (String url : refused) assertNull(url, router.route(url));
    }
}
