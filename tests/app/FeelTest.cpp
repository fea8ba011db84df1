#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/LevelRun.h"
#include "engine/assets/ObjectPath.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/gameplay/LevelService.h"
#include "game/gameplay/VehicleFeel.h"
#include "game/ui/Confetti.h"
#include "game/ui/UIManage.h"
#include "game/ui/UISounds.h"
#include "tests/app/PhoneShapeTest.h"

namespace {

// What a player hears and sees around a run, in the shipped game scene: the
// click and pulse of a snap, thuds, the skid and dust of the brake, the
// shake of a dead stop, the confetti of a win; and the speaker button's mute
// silences every sound of them.
class FeelTest : public PhoneShapeTest {
protected:
    void SetUp() override {
        PhoneShapeTest::SetUp();
        audio = engine::Runtime::get().findSystem<engine::AudioSystem>();
        sounds = engine::findByName("Canvas")->getComponent<UISounds>();
        ASSERT_TRUE(audio && sounds);
        frame();  // the scene's components start
    }

    const cinch::LevelCase& level(const std::string& name) const {
        return *std::find_if(levels.begin(), levels.end(), [&](const cinch::LevelCase& c) { return c.name == name; });
    }
    static void frame() { engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime); }

    // Runs frames until `until` holds or `seconds` pass; notes every sound started meanwhile.
    template <class Until>
    void runWatching(double seconds, Until until) {
        for (long i = 0; i < std::lround(seconds / engine::Time::fixedDeltaTime) && !until(); ++i) {
            frame();
            for (const char* id : {"Click", "Thud", "Skid"}) {
                for (float volume : audio->playingVolumes(id)) heard.push_back({id, volume});
            }
        }
    }
    // Presses the plugged hook of out-car 1 and lets go at once: it plugs again.
    static void replugInPlace(engine::GameObject* root) {
        const engine::Vec3 hook = engine::Camera::main()->worldToScreenPoint(
            engine::findChildByPath(root, "Flatbed/Strap1/Hook")->transform()->position());
        engine::Input::queuePointer(engine::PointerEvent::Type::Press, {hook.x, hook.y});
        frame();
        engine::Input::queuePointer(engine::PointerEvent::Type::Release, {hook.x, hook.y});
    }
    bool wasHeard(const std::string& id) const {
        return std::any_of(heard.begin(), heard.end(), [&](const auto& h) { return h.first == id && h.second > 0; });
    }
    bool wasPlayed(const std::string& id) const {
        return std::any_of(heard.begin(), heard.end(), [&](const auto& h) { return h.first == id; });
    }

    engine::AudioSystem* audio = nullptr;
    UISounds* sounds = nullptr;
    std::vector<std::pair<std::string, float>> heard;
};

TEST_P(FeelTest, ASnapClicksAndPulsesTheRatchetAndTheTruckThudsSkidsAndRaisesDust) {
    const cinch::LevelCase& first = level("CarOut01");
    cinch::LevelRun run(first);
    std::string problem;
    ASSERT_TRUE(run.place(problem)) << problem;
    engine::GameObject* root = LevelService::Instance()->CurLevelGo();
    engine::Transform* head = engine::findChildByPath(root, "Flatbed/Ratchet1/Header")->transform();
    const engine::Vec3 rest = head->localScale();

    ASSERT_TRUE(run.plug(first.solution.front(), problem)) << problem;
    EXPECT_TRUE(engine::nearlyEqual(head->localScale(), rest, 1e-4f))
        << "the pulse is over and leaves the size as it was";

    // A press and release in place plugs again: a click and a pulse, watched frame by frame.
    replugInPlace(root);
    float largest = 0;
    runWatching(0.4, [&] {
        largest = std::max(largest, head->localScale().x / rest.x);
        return false;
    });
    EXPECT_TRUE(wasHeard("Click"));
    EXPECT_GT(largest, 1.2f) << "the ratchet's head pulses";
    EXPECT_TRUE(engine::nearlyEqual(head->localScale(), rest, 1e-4f));

    // The run without the strap: the crate slams into the rack, skids off the nose and lands.
    heard.clear();
    cinch::LevelRun::unload();
    cinch::LevelRun bare(first);
    ASSERT_TRUE(bare.place(problem)) << problem;
    UIManage::Instance->HomePanel->BtnOnClick_Go();
    const VehicleFeel* truck = LevelService::Instance()->CurLevelGo()->getComponentInChildren<VehicleFeel>();
    ASSERT_TRUE(truck);
    int dust = 0;
    runWatching(7.3, [&] {
        dust = std::max(dust, truck->DustInTheAir());
        return LevelService::Instance()->_isFail;
    });
    EXPECT_TRUE(wasHeard("Thud"));
    EXPECT_TRUE(wasHeard("Skid"));
    EXPECT_GT(dust, 4) << "dust rises from the wheels while the truck slows";
}

TEST_P(FeelTest, TheCarsDeadStopSkidsRaisesDustAndShakesThePictureForAMoment) {
    cinch::LevelRun run(level("CarIn01"));
    std::string problem;
    ASSERT_TRUE(run.place(problem)) << problem;
    UIManage::Instance->HomePanel->BtnOnClick_Go();
    const engine::Camera* camera = engine::Camera::main();
    const VehicleFeel* car = LevelService::Instance()->CurLevelGo()->getComponentInChildren<VehicleFeel>();
    runWatching(4.9, [] { return false; });
    EXPECT_FALSE(wasPlayed("Skid")) << "nothing skids while the car drives";
    std::vector<engine::Vec2> shifts;
    int dust = 0;
    for (int i = 0; i < 45; ++i) {
        runWatching(0.02, [] { return false; });
        shifts.push_back(camera->lensShift);
        dust = std::max(dust, car->DustInTheAir());
    }
    EXPECT_TRUE(wasHeard("Skid"));
    EXPECT_GT(dust, 0);
    // The picture rattles (its sideways shift turns back and forth from
    // frame to frame) for a moment after the stop, then moves smoothly
    // again as the framing follows what flies out.
    const auto turns = [&](size_t from, size_t to) {
        int count = 0;
        for (size_t i = from + 2; i < to; ++i) {
            const float before = shifts[i - 1].x - shifts[i - 2].x, now = shifts[i].x - shifts[i - 1].x;
            count += before * now < 0;
        }
        return count;
    };
    EXPECT_GE(turns(4, 24), 6) << "a rattle in the 0.4 s after the stop";
    EXPECT_LE(turns(26, shifts.size()), 1) << "and over after it";
}

TEST_P(FeelTest, MutedTheEffectsPlaySilently) {
    sounds->setMuted(true);
    const cinch::LevelCase& first = level("CarOut01");
    cinch::LevelRun run(first);
    std::string problem;
    ASSERT_TRUE(run.place(problem)) << problem;
    ASSERT_TRUE(run.plug(first.solution.front(), problem)) << problem;
    replugInPlace(LevelService::Instance()->CurLevelGo());
    runWatching(0.3, [] { return false; });
    cinch::LevelRun::unload();
    cinch::LevelRun bare(first);
    ASSERT_TRUE(bare.place(problem)) << problem;
    UIManage::Instance->HomePanel->BtnOnClick_Go();
    runWatching(7.3, [] { return LevelService::Instance()->_isFail; });
    EXPECT_TRUE(wasPlayed("Click") && wasPlayed("Thud") && wasPlayed("Skid")) << "the effects still run";
    EXPECT_FALSE(wasHeard("Thud") || wasHeard("Skid") || wasHeard("Click")) << "but nothing is heard";
    sounds->setMuted(false);
}

TEST_P(FeelTest, AWinThrowsConfettiThatLeavesAndNeverTakesAPress) {
    UIManage::Instance->WinPanel->OpenPanel();
    const Confetti* confetti = engine::findByName("Confetti")->getComponent<Confetti>();
    ASSERT_TRUE(confetti);
    EXPECT_EQ(confetti->Pieces(), Confetti::kPieces);
    for (const engine::ui::Image* piece : confetti->gameObject()->getComponentsInChildren<engine::ui::Image>()) {
        EXPECT_FALSE(piece->raycastTarget);
    }
    runWatching(Confetti::kSeconds + 0.1, [] { return false; });
    EXPECT_EQ(confetti->Pieces(), 0);
    frame();
    EXPECT_EQ(confetti->transform()->childCount(), 0u) << "every piece is gone";
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, FeelTest, testing::Values(kPhoneShapes[0]), PhoneShapeName);

}  // namespace
