// What a player would mind losing is on the disk as soon as it happens: a
// skipped level (from the skip panel or the fail panel), a mode switch and a
// hint paid for with an ad, not only at the next focus change or quit.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "game/data/PlayerDataJson.h"
#include "tests/game/ui/PanelFlowFixture.h"

namespace {

// Each case pairs an act, which drives the panels through their own buttons, with a check on the
// record read back from the PlayerData file. The one test body starts the game, runs the case's
// act and then its check, and steps no frame in between, so a save put off to a later frame would
// fail. A new kind of progress to protect needs only another entry in the value list.
struct KeptAtOnce {
    const char* what;
    std::function<void(PanelFlowFixture&, UIHomePanel*, UIFailPanel*, UINextTipPanel*, UIBulbPanel*)> act;
    std::function<void(const PlayerDataParam& saved)> check;

    // GoogleTest finds this by argument lookup and prints the case's name; without it a failure
    // would show the struct's raw bytes.
    friend void PrintTo(const KeptAtOnce& c, std::ostream* out) { *out << c.what; }
};

class SaveAfterResultTest : public PanelFlowFixture, public ::testing::WithParamInterface<KeptAtOnce> {
protected:
    // Opens the file anew on every call, so a check sees what was written and not the game's
    // memory. A record that can't be parsed fails the test with the reader's message, then a
    // default record is returned so that the checks still run.
    PlayerDataParam saved() const {
        std::ifstream in(data.string() + "/PlayerData", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string problem;
        auto record = PlayerDataJson::read(text.str(), problem);
        EXPECT_TRUE(record) << problem;
        return record.value_or(PlayerDataParam{});
    }
};

TEST_P(SaveAfterResultTest, IsOnTheDiskAtOnce) {
    setAdsGrantedByDefault(true);
    startGame();
    const PlayerDataParam before = saved();
    // The baseline for the skip cases: the file already holds level 1, so a 2 found later comes
    // from the act.
    EXPECT_EQ(before._OutCarLevel, 1);
    GetParam().act(*this, home, fail, skip, hint);
    GetParam().check(saved());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAfterResultTest,
    ::testing::Values(
        KeptAtOnce{"skip_from_the_skip_panel",
                   [](PanelFlowFixture&, UIHomePanel* home, UIFailPanel*, UINextTipPanel* skip, UIBulbPanel*) {
                       home->GameUIShow(true);
                       home->Btn_Next->click();
                       skip->Btn_Next->click();
                   },
                   [](const PlayerDataParam& saved) {
                       EXPECT_EQ(saved._OutCarLevel, 2);
                       EXPECT_EQ(saved._level, 2);
                       EXPECT_EQ(saved._ADSkipCurLevelFinish, 1);
                   }},
        KeptAtOnce{"skip_from_the_fail_panel",
                   [](PanelFlowFixture&, UIHomePanel* home, UIFailPanel* fail, UINextTipPanel*, UIBulbPanel*) {
                       fail->OpenPanel();
                       home->ClosePanel();
                       fail->Btn_Next->click();
                   },
                   [](const PlayerDataParam& saved) {
                       EXPECT_EQ(saved._OutCarLevel, 2);
                       EXPECT_EQ(saved._ADSkipLevelWhenFailFinish, 1) << "the reward's count after the skip";
                   }},
        KeptAtOnce{"mode_switch",
                   [](PanelFlowFixture&, UIHomePanel* home, UIFailPanel*, UINextTipPanel*, UIBulbPanel*) {
                       home->BtnOnClick_InOrOutLevle();
                   },
                   [](const PlayerDataParam& saved) { EXPECT_TRUE(saved._IsInCar); }},
        KeptAtOnce{"hint",
                   [](PanelFlowFixture&, UIHomePanel* home, UIFailPanel*, UINextTipPanel*, UIBulbPanel* hint) {
                       home->Btn_Bulb->click();
                       hint->Btn_UseBulb->click();
                   },
                   [](const PlayerDataParam& saved) {
                       EXPECT_EQ(saved._ADTipsFinish, 1);
                       // A hint must not move the player on: the level stays at the baseline's 1,
                       // where the skips make it 2.
                       EXPECT_EQ(saved._OutCarLevel, 1);
                   }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
