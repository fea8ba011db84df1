package com.cinch.player;

/**
 * The JavaScript the host runs in the game's page to hand it something: one
 * call of window.cinchAndroid.receive with a JSON array. The page queues it
 * and the game takes it inside its next frame, as a phone host's callbacks
 * and messages arrive on the game's main thread. Every text is quoted as a
 * JSON string, so no value (an ad spot, a toast) can end the call early or
 * run as code.
 */
public final class PageCall {
    private PageCall() {}

    /** An ad SDK callback on the game's "com.ad.AdEventInterface" object. */
    public static String callback(String method, String adType, String adSpot) {
        return receive(quote("callback"), quote(method), quote(adType), quote(adSpot));
    }

    /** A message to a scene object by name, with one text argument. */
    public static String message(String objectName, String method, String text) {
        return receive(quote("message"), quote(objectName), quote(method), quote(text));
    }

    /** The activity paused (false) or resumed (true). */
    public static String visible(boolean visible) {
        return receive(quote("visible"), visible ? "true" : "false");
    }

    /** The back key: the game's own back handling takes it. */
    public static String back() {
        return receive(quote("back"));
    }

    private static String receive(String... items) {
        StringBuilder call = new StringBuilder("window.cinchAndroid&&window.cinchAndroid.receive([");
        for (int i = 0; i < items.length; i++) {
            if (i > 0) call.append(',');
            call.append(items[i]);
        }
        return call.append("])").toString();
    }

    /** `text` as a JSON string literal, also safe inside a script (no line or paragraph separators). */
    public static String quote(String text) {
        if (text == null) return "null";
        StringBuilder quoted = new StringBuilder(text.length() + 2).append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': quoted.append("\\\""); break;
                case '\\': quoted.append("\\\\"); break;
                case '\n': quoted.append("\\n"); break;
                case '\r': quoted.append("\\r"); break;
                case '\t': quoted.append("\\t"); break;
                default:
                    if (c < 0x20 || c == 0x2028 || c == 0x2029 || c == '<' || c == '>') {
                        quoted.append(String.format("\\u%04x", (int) c));
                    } else {
                        quoted.append(c);
                    }
            }
        }
        return quoted.append('"').toString();
    }
}
