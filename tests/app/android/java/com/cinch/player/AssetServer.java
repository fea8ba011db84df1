package com.cinch.player;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.file.Files;
import java.util.Collections;

/**
 * The APK's unpacked assets served on 127.0.0.1 through the app's own
 * AssetRouter, for the browser test: a request for /PATH is routed as the
 * WebView's request for the app's origin + /PATH would be, and refused the
 * same way. `java AssetServer ASSETS_DIR` prints the port it listens on.
 */
public final class AssetServer {
    public static void main(String[] args) throws IOException {
        final File assets = new File(args[0]);
        final AssetRouter router = new AssetRouter("web", Collections.singleton("sw.js"));
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 16);
        server.createContext("/", (HttpExchange exchange) -> {
            String path = exchange.getRequestURI().getRawPath();
            String query = exchange.getRequestURI().getRawQuery();
            AssetRouter.Route route = router.route(AssetRouter.ORIGIN + path + (query == null ? "" : "?" + query));
            File file = route == null ? null : new File(assets, route.assetPath);
            if (file == null || !file.isFile()) {
                exchange.sendResponseHeaders(404, -1);
                exchange.close();
                return;
            }
            byte[] body = Files.readAllBytes(file.toPath());
            exchange.getResponseHeaders().set("Content-Type",
                route.mimeType + (route.encoding == null ? "" : "; charset=" + route.encoding));
            exchange.getResponseHeaders().set("Cache-Control", "no-cache");
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        server.start();
        System.out.println(server.getAddress().getPort());
        System.out.flush();
    }
}
