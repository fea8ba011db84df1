package com.cinch.player;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

public class PageCallTest {
    @Test
    public void aCallIsOneReceiveOfAJsonArray() {
        assertEquals("window.cinchAndroid&&window.cinchAndroid.receive([\"callback\",\"onAdShow\",\"RewardVideoAD\",\"BulbTip\"])",
                     PageCall.callback("onAdShow", "RewardVideoAD", "BulbTip"));
        assertEquals("window.cinchAndroid&&window.cinchAndroid.receive([\"message\",\"ADInterface\",\"FinishAdvertisement\",\"\"])",
                     PageCall.message("ADInterface", "FinishAdvertisement", ""));
        assertEquals("window.cinchAndroid&&window.cinchAndroid.receive([\"visible\",false])", PageCall.visible(false));
        assertEquals("window.cinchAndroid&&window.cinchAndroid.receive([\"back\"])", PageCall.back());
    }

    @Test
    public void noTextCanEndTheCallOrTheScript() {
        String[][] cases = {
            {"a\"b", "\"a\\\"b\""},
            {"a\\", "\"a\\\\\""},
            {"line\nbreak\r", "\"line\\nbreak\\r\""},
            {"\u2028\u2029", "\"\\u2028\\u2029\""},
            {"</script><b>", "\"\\u003c/script\\u003e\\u003cb\\u003e\""},
            {"\u0000\u001f", "\"\\u0000\\u001f\""},
            {"无法保存游戏进度", "\"无法保存游戏进度\""},
        };
        for (String[] c : cases) assertEquals(c[0], c[1], PageCall.quote(c[0]));
        assertEquals("null", PageCall.quote(null));
        // A text that tries to close the array and the call stays one string argument.
        assertEquals("window.cinchAndroid&&window.cinchAndroid.receive([\"message\",\"ADInterface\",\"Fail\",\"\\\"]);alert(1);//\"])",
                     PageCall.message("ADInterface", "Fail", "\"]);alert(1);//"));
    }
}
