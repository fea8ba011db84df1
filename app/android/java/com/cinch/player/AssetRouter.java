package com.cinch.player;

import java.net.URI;
import java.net.URISyntaxException;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * Which of the APK's assets a request from the game's page names, and with
 * which MIME type. The page lives at one fixed https origin that no network
 * serves: the WebView asks for every file there and gets it from the APK.
 * Anything else (another origin, a path that climbs out of the page's
 * folder, a file the page does not ship) is refused, so the page can reach
 * nothing but its own files. Plain Java: the tests route through this very
 * code.
 */
public final class AssetRouter {
    /** The page's origin. ".invalid" never resolves, so nothing else can answer for it. */
    public static final String ORIGIN = "https://cinch.invalid";
    public static final String START_PAGE = ORIGIN + "/index.html";

    /** An asset to answer with. */
    public static final class Route {
        public final String assetPath;
        public final String mimeType;
        /** The text encoding for text types, null for binary ones. */
        public final String encoding;

        Route(String assetPath, String mimeType, String encoding) {
            this.assetPath = assetPath;
            this.mimeType = mimeType;
            this.encoding = encoding;
        }
    }

    private static final Map<String, String> TYPES = new HashMap<>();
    private static final Set<String> TEXT_TYPES = new HashSet<>(Arrays.asList(
        "text/html", "text/javascript", "text/css", "text/plain", "application/json",
        "application/manifest+json", "image/svg+xml"));
    static {
        TYPES.put("html", "text/html");
        TYPES.put("js", "text/javascript");
        TYPES.put("mjs", "text/javascript");
        TYPES.put("css", "text/css");
        TYPES.put("txt", "text/plain");
        TYPES.put("json", "application/json");
        TYPES.put("webmanifest", "application/manifest+json");
        TYPES.put("wasm", "application/wasm");
        TYPES.put("data", "application/octet-stream");
        TYPES.put("otf", "font/otf");
        TYPES.put("ttf", "font/ttf");
        TYPES.put("png", "image/png");
        TYPES.put("svg", "image/svg+xml");
        TYPES.put("ico", "image/x-icon");
    }

    private final String assetFolder;
    private final Set<String> withheld;

    /**
     * @param assetFolder the folder of the APK's assets that holds the page
     * @param withheld    file names, in any folder, the page ships but must not get here (its
     *                    service worker: the files are on the phone already,
     *                    and a worker's own fetches would bypass this router)
     */
    public AssetRouter(String assetFolder, Set<String> withheld) {
        this.assetFolder = assetFolder;
        this.withheld = withheld;
    }

    /** The asset for `url`, or null when the URL is not one of the page's own files. */
    public Route route(String url) {
        URI uri;
        try {
            uri = new URI(url);
        } catch (URISyntaxException | NullPointerException notAUrl) {
            return null;
        }
        if (!"https".equals(uri.getScheme()) || !"cinch.invalid".equals(uri.getHost()) || uri.getPort() != -1
            || uri.getRawUserInfo() != null) {
            return null;
        }
        String path = uri.getPath();
        if (path == null || path.isEmpty() || path.equals("/")) path = "/index.html";
        if (!path.startsWith("/") || path.contains("\\") || path.indexOf('\0') >= 0) return null;
        for (String part : path.substring(1).split("/", -1)) {
            if (part.isEmpty() || part.equals(".") || part.equals("..")) return null;
        }
        String name = path.substring(path.lastIndexOf('/') + 1);
        if (withheld.contains(name)) return null;
        int dot = name.lastIndexOf('.');
        String type = dot < 0 ? null : TYPES.get(name.substring(dot + 1).toLowerCase(Locale.ROOT));
        if (type == null) return null;
        return new Route(assetFolder + path, type, TEXT_TYPES.contains(type) ? "utf-8" : null);
    }
}
