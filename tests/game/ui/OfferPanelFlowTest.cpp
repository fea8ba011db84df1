// The hint and skip panels: their counters and reports for shown, taken and
// granted, and their rewards.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/ui/PanelFlowFixture.h"

namespace {

// Runs the same tests against the hint and the skip panel, with an OfferCase holding the names and
// counters that differ. openFromHome() brings the panel up, a click on offerButton() counts the
// taking and requests a rewarded ad, and the answer comes from the outcome set on the host, from
// the granted-by-default setting or from a FinishAdvertisement message sent by the test. A granted
// hint leaves the level number alone, while a granted skip wins the level and moves the number on
// by one. The counters live in PlayerData and keep growing through a test, so the expected
// frequencies do too.
struct OfferCase {
    const char* name;
    bool isHint;
    const char* shownEvent;
    const char* takenEvent;
    const char* grantedEvent;
    const char* openSpot;
    const char* rewardSpot;
    int (*shownCount)();
    int (*takenCount)();
    int (*grantedCount)();
};

// The cases below are built before a test has set anything up, so they hold the addresses of these
// functions, and PlayerData is read only when a check calls one.
int tipsShow() { return PlayerData::Instance()->ADTipsShow(); }
int tipsClick() { return PlayerData::Instance()->ADTipsClick(); }
int tipsFinish() { return PlayerData::Instance()->ADTipsFinish(); }
int skipShow() { return PlayerData::Instance()->ADSkipCurLevelShow(); }
int skipClick() { return PlayerData::Instance()->ADSkipCurLevelClick(); }
int skipFinish() { return PlayerData::Instance()->ADSkipCurLevelFinish(); }

// The values go by position, and neighbouring ones share a type, so a swapped pair still compiles
// and shows only as a failing test.
const OfferCase kHint{"Hint",           true,     "ADTipsShow", "ADTipsClick", "ADTipsFinish",
                      "UIOpenTipPanel", "UseTip", tipsShow,     tipsClick,     tipsFinish};
const OfferCase kSkip{"Skip",
                      false,
                      "ADSkipCurLevelShow",
                      "ADSkipCurLevelClick",
                      "ADSkipCurLevelFinish",
                      "UIOpenSkipPanel",
                      "SkipCurLevel",
                      skipShow,
                      skipClick,
                      skipFinish};

void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.name; }

class OfferPanelFlowTest : public PanelFlowFixture, public ::testing::WithParamInterface<OfferCase> {
protected:
    // The cast gives both arms a common type; the conditional operator doesn't look for a shared
    // base of two different panel pointers by itself.
    OfferPanel* offer() const { return GetParam().isHint ? static_cast<OfferPanel*>(hint) : skip; }
    engine::ui::Button* offerButton() const {
        return GetParam().isHint ? hint->Btn_UseBulb.get() : skip->Btn_Next.get();
    }
    // The way the player gets there: the bulb from the opening, Next after a drop.
    void openFromHome() {
        if (GetParam().isHint) {
            home->Btn_Bulb->click();
        } else {
            // Next is hidden until a drop, so one is made only when needed; later openings in the
            // same test find the button already there. The hint path makes no drop at all.
            if (!shown(home->Btn_Next.get())) home->GameUIShow(true);
            home->Btn_Next->click();
        }
    }
    // For example, ADTipsShow with count 2 and key CarInSide5 gives
    // "ADTipsShow,Frequency-2|LevelID-CarInSide5".
    static std::string report(const char* event, int count, const std::string& key) {
        return std::string(event) + ",Frequency-" + std::to_string(count) + "|LevelID-" + key;
    }
};

TEST_P(OfferPanelFlowTest, EachOpeningCountsAndReportsShownWithTheLevelKey) {
    const OfferCase& c = GetParam();
    // In-car level 5 differs from a new player's out-car level 1 in both mode and number, so a key
    // taken from the wrong one would show.
    PlayerData::Instance()->SetIsInCar(true);
    PlayerData::Instance()->SetInCarCurLevel(5);
    startGame();
    for (int i = 1; i <= 3; ++i) {
        openFromHome();
        EXPECT_TRUE(shown(offer()));
        offer()->Btn_Close->click();
        EXPECT_FALSE(shown(offer()));
    }
    EXPECT_EQ(c.shownCount(), 3);
    EXPECT_EQ(c.takenCount(), 0);
    std::vector<std::string> shownReports;
    // Filtered by event, because the drop that the skip panel needs adds level start reports to
    // the list.
    for (const auto& r : reports()) {
        if (r.starts_with(c.shownEvent)) shownReports.push_back(r);
    }
    EXPECT_EQ(shownReports,
              (std::vector<std::string>{report(c.shownEvent, 1, "CarInSide5"), report(c.shownEvent, 2, "CarInSide5"),
                                        report(c.shownEvent, 3, "CarInSide5")}));
    // The last opening and closing asked for and closed the panel's ad.
    const auto ads = adCalls();
    // size() is unsigned, so size() - 2 would wrap round on a shorter list; the assertion ends the
    // test before that.
    ASSERT_GE(ads.size(), 2u);
    EXPECT_EQ(ads[ads.size() - 2], std::string("showAd(NativeAD_M,") + c.openSpot + ",)");
    EXPECT_EQ(ads.back(), std::string("closeAd(NativeAD_M_End,") + c.openSpot + ",)");
}

TEST_P(OfferPanelFlowTest, DeclinedOfferOnlyCountsTheTakingAndStaysOpen) {
    const OfferCase& c = GetParam();
    startGame();
    openFromHome();
    host->setAutoOutcome(TestHost::AdOutcome::Closed);
    // Opening the panel has already requested its own ad, and the skip path has reported a level
    // start. Clearing them makes the reward request the first ad call and the taking the only
    // report.
    host->clearCalls();
    offerButton()->click();
    EXPECT_EQ(c.takenCount(), 1);
    EXPECT_EQ(c.grantedCount(), 0);
    EXPECT_EQ(reports(), (std::vector<std::string>{report(c.takenEvent, 1, "CarOutSide1")}));
    EXPECT_EQ(adCalls().front(), std::string("showAd(RewardVideoAD,") + c.rewardSpot + ",)");
    EXPECT_TRUE(shown(offer()));
    EXPECT_FALSE(shown(win));
    EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 1);
}

TEST_P(OfferPanelFlowTest, GrantedOfferCountsReportsRewardsAndCloses) {
    const OfferCase& c = GetParam();
    PlayerData::Instance()->SetOutCarCurLevel(2);
    startGame();
    openFromHome();
    host->setAutoOutcome(TestHost::AdOutcome::Watched);
    host->clearCalls();
    offerButton()->click();
    EXPECT_EQ(c.takenCount(), 1);
    EXPECT_EQ(c.grantedCount(), 1);
    // Both reports carry level 2, the one the offer was taken on, even though a granted skip has
    // moved the saved level to 3 by the time the click returns.
    EXPECT_EQ(reports(), (std::vector<std::string>{report(c.takenEvent, 1, "CarOutSide2"),
                                                   report(c.grantedEvent, 1, "CarOutSide2")}));
    EXPECT_FALSE(shown(offer()));
    EXPECT_TRUE(shown(home));
    if (c.isHint) {
        // The level in play and the layout stay as they were.
        EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 2);
        EXPECT_FALSE(shown(win));
        EXPECT_TRUE(shown(home->Btn_Bulb.get()));
        // Still visible because the bulb was pressed from the opening layout, without a drop.
        EXPECT_TRUE(shown(widgets.bottom));
    } else {
        EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 3);
        EXPECT_TRUE(LevelService::Instance()->_isSucceed);
        EXPECT_TRUE(shown(win));
        // The win panel names the level just won, not the saved one, which is already 3.
        EXPECT_EQ(win->LevelNum->text(), "货车模式-2关");
    }
}

TEST_P(OfferPanelFlowTest, GrantedByDefaultRewardsInsideThePress) {
    const OfferCase& c = GetParam();
    setAdsGrantedByDefault(true);
    startGame();
    openFromHome();
    // No frame runs and no message is sent between this click and the checks, so the grant has to
    // happen within the call.
    offerButton()->click();
    EXPECT_EQ(c.grantedCount(), 1);
    EXPECT_FALSE(shown(offer()));
    EXPECT_EQ(shown(win), !c.isHint);
}

// The host may answer long after the request. A player who closed the
// offer panel meanwhile (and maybe opened it again) still watched the ad:
// the reward is paid on the level in play, with its Finish report, and the
// panel's close work runs again.
TEST_P(OfferPanelFlowTest, RewardAfterThePanelClosedIsPaidOnTheLevelInPlay) {
    const OfferCase& c = GetParam();
    struct Closed {
        const char* what;
        std::function<void()> act;
    };
    const Closed cases[] = {
        {"closed", [this] { offer()->Btn_Close->click(); }},
        {"closed and reopened",
         [this] {
             offer()->Btn_Close->click();
             openFromHome();
         }},
    };
    PlayerData::Instance()->SetOutCarCurLevel(2);
    startGame();
    int granted = 0;
    for (const Closed& closed : cases) {
        // Read afresh each round: the skip case plays level 2 and then 3, the hint case level 2
        // twice.
        const int level = PlayerData::Instance()->OutCarCurLevel();
        openFromHome();
        offerButton()->click();
        closed.act();
        // Cleared after the panel has been closed or reopened, so the report and the close call
        // found below can only come from the late reward.
        host->clearCalls();
        engine::sendMessage("ADInterface", "FinishAdvertisement", "");
        ++granted;
        EXPECT_EQ(c.grantedCount(), granted) << closed.what;
        EXPECT_EQ(reports(),
                  (std::vector<std::string>{report(c.grantedEvent, granted, "CarOutSide" + std::to_string(level))}))
            << closed.what;
        EXPECT_FALSE(shown(offer())) << closed.what;
        ASSERT_FALSE(adCalls().empty()) << closed.what;
        EXPECT_EQ(adCalls().back(), std::string("closeAd(NativeAD_M_End,") + c.openSpot + ",)") << closed.what;
        EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), c.isHint ? level : level + 1) << closed.what;
        EXPECT_EQ(shown(win), !c.isHint) << closed.what;
        // A granted skip leaves the win panel up; it is left through Next before the following
        // round opens the offer again.
        if (shown(win)) win->Btn_Next->click();
    }
}

// Once the level the reward was for has left play (another level placed, or
// its run decided), the reward is dropped with a log line, not given to
// whatever is on screen then.
TEST_P(OfferPanelFlowTest, RewardAfterItsLevelLeftPlayIsDropped) {
    const OfferCase& c = GetParam();
    struct MovedOn {
        const char* what;
        std::function<void()> act;
        const char* reason;
    };
    const MovedOn cases[] = {
        {"level replaced", [] { LevelService::Instance()->LoadLevel(false); }, "replaced"},
        {"closed, level replaced",
         [this] {
             offer()->Btn_Close->click();
             LevelService::Instance()->LoadLevel(false);
         },
         "replaced"},
        {"closed, level lost",
         [this] {
             offer()->Btn_Close->click();
             // The level object stays in place and only its run is decided, hence the different
             // reason in the log line.
             LevelService::Instance()->_isFail = true;
         },
         "won or lost since"},
    };
    startGame();
    for (const MovedOn& moved : cases) {
        // Each round starts on a newly placed level, so what act() does is the only change between
        // the request and its answer.
        LevelService::Instance()->LoadLevel(false);
        // The first case doesn't close the offer itself, so the panel may still be up from the
        // round before.
        if (!shown(offer())) openFromHome();
        offerButton()->click();
        moved.act();
        // Two cases expect the same "replaced" line; without clearing, the second could pass on
        // the line left by the first.
        log.clear();
        engine::sendMessage("ADInterface", "FinishAdvertisement", "");
        EXPECT_EQ(c.grantedCount(), 0) << moved.what;
        EXPECT_EQ(PlayerData::Instance()->OutCarCurLevel(), 1) << moved.what;
        EXPECT_FALSE(LevelService::Instance()->_isSucceed) << moved.what;
        EXPECT_FALSE(shown(win)) << moved.what;
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, std::string("The reward of ") + c.rewardSpot +
                                                                " came after its level was no longer in play (" +
                                                                moved.reason + "); dropped"))
            << moved.what;
    }
}

// The names become test name suffixes, which GoogleTest requires to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(HintAndSkip, OfferPanelFlowTest, ::testing::Values(kHint, kSkip),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
