package com.lumerix;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.Date;
import java.util.List;

import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class UMEventTest {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    @Test
    public void aLineHasTheTimeTheMethodAndTheArgumentsAsJson() {
        assertEquals("{\"time\":\"1970-01-01T00:00:01.500Z\",\"method\":\"SendEvent\",\"arguments\":[\"LevelFail\",\"LevelID-CarOutSide3\"]}\n",
                     UMEvent.line(new Date(1500), "SendEvent", "\"LevelFail\"", "\"LevelID-CarOutSide3\""));
    }

    @Test
    public void everyCallIsOneLineInTheFilesFolder() throws IOException {
        File files = folder.newFolder("files");
        UMEvent events = UMEvent.getInstance();
        events.open(files);
        events.SendEvent("LevelStart", "LevelID-CarOutSide1");
        events.gameEvent("A_LevelStart_1.0.0", "LevelID.CarOutSide1");
        events.PayEvent(6f, 60.5f, 2);
        events.PayEvent(Float.NaN, "金币\"包", 1, 6f, 3);
        events.pageStart("Home");
        List<String> lines = Files.readAllLines(new File(files, UMEvent.FILE_NAME).toPath(), StandardCharsets.UTF_8);
        assertEquals(5, lines.size());
        assertTrue(lines.get(0), lines.get(0).endsWith("\"method\":\"SendEvent\",\"arguments\":[\"LevelStart\",\"LevelID-CarOutSide1\"]}"));
        assertTrue(lines.get(2), lines.get(2).endsWith("\"arguments\":[6,60.5,2]}"));
        assertTrue(lines.get(3), lines.get(3).endsWith("\"arguments\":[null,\"金币\\\"包\",1,6,3]}"));
        assertTrue(lines.get(4), lines.get(4).endsWith("\"method\":\"pageStart\",\"arguments\":[\"Home\"]}"));
    }
}
