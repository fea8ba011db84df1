/*
 * Taps the locked mode switch on each phone shape and checks the note that explains the lock.
 * SetUp opens the game scene, finds the home panel and its note, and places the first level. The
 * tests then send pointer events through the input queue, run frames by hand and read from a fresh
 * canvas layout whether the note is shown and where.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasLayout.h"
#include "game/data/PlayerData.h"
#include "game/ui/LockNote.h"
#include "game/ui/UIManage.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// The locked mode switch of the shipped game scene, tapped through the
// pointer as a new player would on each phone shape.
class LockNoteTest : public PhoneShapeTest {
protected:
    void SetUp() override {
        PhoneShapeTest::SetUp();
        home = UIManage::Instance->HomePanel.get();
        ASSERT_TRUE(home && home->BtnNo);
        note = home->BtnNo->getComponent<LockNote>();
        ASSERT_TRUE(note && note->Note);
        // Out-car 1, placed as the game places it.
        std::string problem;
        ASSERT_TRUE(cinch::LevelRun(levels.front()).place(problem)) << problem;
        frame();
    }
    static void frame() { engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime); }
    // Rounds to whole frames: at 0.02 s a frame, 0.6 s is 30 of them, even if the float division
    // comes out just under 30.
    static void wait(float seconds) {
        for (long i = 0; i < std::lround(seconds / engine::Time::fixedDeltaTime); ++i) frame();
    }

    // A widget's rectangle in screen pixels (bottom left origin), if it is shown.
    std::optional<std::pair<engine::Vec2, engine::Vec2>> shown(const engine::GameObject* object) const {
        const engine::ui::CanvasLayout layout(canvas());
        const engine::ui::PlacedWidget* placed = layout.find(object);
        if (!placed) return std::nullopt;
        return std::pair{placed->screenPoint(placed->min), placed->screenPoint(placed->max)};
    }
    void tapTheSwitch() {
        const auto rect = shown(home->Btn_TurnInOrOutLevel->gameObject());
        ASSERT_TRUE(rect);
        const engine::Vec2 middle = (rect->first + rect->second) * 0.5f;
        // Press and release get a frame each, so the interface meets them as two separate steps of
        // one tap.
        engine::Input::queuePointer(engine::PointerEvent::Type::Press, middle);
        frame();
        engine::Input::queuePointer(engine::PointerEvent::Type::Release, middle);
        frame();
    }

    UIHomePanel* home = nullptr;
    LockNote* note = nullptr;
};

TEST_P(LockNoteTest, ATapOnTheLockedSwitchSaysWhenItOpensAndSwitchesNothing) {
    PlayerData* player = PlayerData::Instance();
    ASSERT_FALSE(player->IsInCar());
    ASSERT_TRUE(home->BtnNo->activeInHierarchy());
    EXPECT_FALSE(shown(note->Note.get())) << "no note before a tap";

    tapTheSwitch();
    EXPECT_FALSE(player->IsInCar()) << "the lock keeps the mode";
    const auto bubble = shown(note->Note.get());
    ASSERT_TRUE(bubble) << "the note shows at the tap";
    EXPECT_GE(bubble->first.x, 0);
    EXPECT_LE(bubble->second.x, canvas().x);
    EXPECT_GE(bubble->first.y, 0);

    // A second tap before it goes keeps it for the whole time again.
    wait(note->seconds * 0.6f);
    // At the next check 1.2 of the note's time has passed since the first tap but only 0.6 since
    // this one, so the note is still up only if this tap restarted its time. A further 0.6 makes
    // 1.2 and ends it.
    tapTheSwitch();
    wait(note->seconds * 0.6f);
    EXPECT_TRUE(shown(note->Note.get()));
    wait(note->seconds * 0.6f);
    EXPECT_FALSE(shown(note->Note.get())) << "it goes by itself";
}

TEST_P(LockNoteTest, OnceOpenTheSwitchSwitchesAndTheNoteIsGone) {
    PlayerData* player = PlayerData::Instance();
    tapTheSwitch();
    // The tap above came while the switch was locked. Moving the out-car level to 5 opens it, and
    // after UpdateBtnState the note has to be gone without any wait.
    player->SetOutCarCurLevel(5);
    home->UpdateBtnState();
    EXPECT_FALSE(shown(note->Note.get()));
    tapTheSwitch();
    EXPECT_TRUE(player->IsInCar());
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, LockNoteTest, testing::ValuesIn(kPhoneShapes), PhoneShapeName);

}  // namespace
