package com.lumerix;

import com.cinch.player.PageCall;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.Locale;
import java.util.TimeZone;

/**
 * The analytics class the game reports to (static getInstance, then its
 * event methods). Here every call becomes one JSON line in analytics.jsonl
 * in the app's files folder, {"time", "method", "arguments"}, the format the
 * desktop and browser hosts write; a line is written whole in one write, or
 * not at all.
 */
public final class UMEvent {
    public static final String FILE_NAME = "analytics.jsonl";
    private static final UMEvent INSTANCE = new UMEvent();
    private File file;
    private String lastProblem;

    private UMEvent() {}

    public static UMEvent getInstance() {
        return INSTANCE;
    }

    /** Where the lines go: the app's files folder. Until then calls are dropped. */
    public synchronized void open(File folder) {
        file = new File(folder, FILE_NAME);
    }

    /** The last write that failed, or null. */
    public synchronized String lastProblem() {
        return lastProblem;
    }

    public void SendEvent(String eventName, String parameters) {
        record("SendEvent", text(eventName), text(parameters));
    }

    public void gameEvent(String eventName, String parameters) {
        record("gameEvent", text(eventName), text(parameters));
    }

    public void StartLevel(String level) {
        record("StartLevel", text(level));
    }

    public void FailLevel(String level) {
        record("FailLevel", text(level));
    }

    public void FinishLevel(String level) {
        record("FinishLevel", text(level));
    }

    public void PayEvent(float price, float coin, int source) {
        record("PayEvent", number(price), number(coin), String.valueOf(source));
    }

    public void PayEvent(float money, String item, int number, float price, int source) {
        record("PayEvent", number(money), text(item), String.valueOf(number), number(price), String.valueOf(source));
    }

    public void pageStart(String pageName) {
        record("pageStart", text(pageName));
    }

    public void pageEnd(String pageName) {
        record("pageEnd", text(pageName));
    }

    /** One line: the call's time (UTC, milliseconds), its method and its arguments as JSON values. */
    static String line(Date time, String method, String... arguments) {
        SimpleDateFormat format = new SimpleDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", Locale.ROOT);
        format.setTimeZone(TimeZone.getTimeZone("UTC"));
        StringBuilder line = new StringBuilder("{\"time\":").append(text(format.format(time)))
            .append(",\"method\":").append(text(method)).append(",\"arguments\":[");
        for (int i = 0; i < arguments.length; i++) {
            if (i > 0) line.append(',');
            line.append(arguments[i]);
        }
        return line.append("]}\n").toString();
    }

    private synchronized void record(String method, String... arguments) {
        if (file == null) return;
        byte[] bytes = line(new Date(), method, arguments).getBytes(StandardCharsets.UTF_8);
        try (FileOutputStream out = new FileOutputStream(file, true)) {
            out.write(bytes);
        } catch (IOException failed) {
            lastProblem = "could not append to " + file + ": " + failed.getMessage();
        }
    }

    private static String text(String value) {
        return PageCall.quote(value);
    }

    /** A float as JSON has it: NaN and the infinities are no JSON numbers. */
    private static String number(float value) {
        if (Float.isNaN(value) || Float.isInfinite(value)) return "null";
        if (value == Math.rint(value) && Math.abs(value) < 1e7f) return String.valueOf((long) value);
        return String.valueOf(value);
    }
}
