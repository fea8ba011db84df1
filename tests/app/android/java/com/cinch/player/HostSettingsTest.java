package com.cinch.player;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.IOException;
import java.io.StringReader;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;

import org.junit.Test;

public class HostSettingsTest {
    private static HostSettings read(String text) throws IOException {
        Properties properties = new Properties();
        properties.load(new StringReader(text));
        return HostSettings.from(properties);
    }

    private static List<String> messages(HostSettings settings) {
        List<String> texts = new ArrayList<>();
        for (HostSettings.Message message : settings.messages()) texts.add(message.method + " " + message.text);
        return texts;
    }

    @Test
    public void setValuesAreSentInTheDesktopHostsOrder() throws IOException {
        HostSettings settings = read("showToasts=TRUE\nadsGrantedByDefault=false\nchannel=2\nadsEnabled=true\n"
                                     + "showCompanyInfo=False\nadSeconds=0.5\n");
        List<String> expected = new ArrayList<>();
        expected.add("SetAdChannel 2");
        expected.add("SetAllAdsEnable True");
        expected.add("SetAdsDefaultEnable False");
        expected.add("IsShowCompanyInfo False");
        expected.add("IsShowVeltoToast True");
        assertEquals(expected, messages(settings));
        assertEquals(0.5, settings.adSeconds, 0);
        assertTrue(settings.problems.isEmpty());
    }

    @Test
    public void emptySettingsSendNothingAndAllowAds() throws IOException {
        HostSettings settings = read("channel=\nadsEnabled=  \n");
        assertTrue(messages(settings).isEmpty());
        assertTrue(settings.adsAllowed());
        assertEquals(5, settings.adSeconds, 0);
    }

    @Test
    public void malformedValuesAreNamedAndNotSent() throws IOException {
        HostSettings settings = read("channel=XIAOMI\nadsEnabled=yes\nadSeconds=-1\nshowToasts=true\n");
        assertEquals(1, settings.messages().size());
        assertEquals(3, settings.problems.size());
        assertTrue(settings.problems.get(0), settings.problems.get(0).contains("channel=XIAOMI"));
        assertTrue(settings.adsAllowed());
        assertEquals(5, settings.adSeconds, 0);
        assertFalse(read("adsEnabled=false").adsAllowed());
    }
}
