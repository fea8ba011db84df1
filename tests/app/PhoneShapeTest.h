#pragma once
// The game set up headless on one phone shape, its game scene open and the
// shipped level list read: a test plays the levels through LevelRun one
// after another, each placed the way the game places it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "engine/core/Screen.h"
#include "engine/platform/Storage.h"
#include "game/gameplay/LevelService.h"
#include "game/host/DesktopHostSettings.h"
#include "tests/support/TempFolder.h"

struct PhoneShape {
    int width, height;
    const char* name;
    engine::Vec2 canvas() const { return {float(width), float(height)}; }
};

// 9:16, 9:19.5 and 3:4.
inline const PhoneShape kPhoneShapes[] = {{1080, 1920, "9x16"}, {1080, 2340, "9x19_5"}, {1536, 2048, "3x4"}};

inline void PrintTo(const PhoneShape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

inline std::string PhoneShapeName(const testing::TestParamInfo<PhoneShape>& info) { return info.param.name; }

class PhoneShapeTest : public testing::TestWithParam<PhoneShape> {
protected:
    void SetUp() override {
        engine::Paths::setDataFolder(data.string());
        engine::Screen::setSize(GetParam().width, GetParam().height);
        cinch::setUpGame(true, DesktopHostSettings{});
        std::string problem;
        ASSERT_TRUE(cinch::LevelRun::openGameScene(problem)) << problem;
        levels = cinch::LevelCase::readList({}, problem);
        ASSERT_FALSE(levels.empty()) << problem;
    }
    void TearDown() override {
        cinch::tearDownGame();
        engine::Screen::setSize(1080, 1920);
    }

    engine::Vec2 canvas() const { return GetParam().canvas(); }

    // Places each level in turn the way the game does, hands it to `visit`
    // (the level and its placed root), then unloads it.
    template <class Visit>
    void forEachLevel(Visit&& visit) {
        for (const cinch::LevelCase& level : levels) {
            SCOPED_TRACE(level.name + " on " + GetParam().name);
            cinch::LevelRun run(level);
            std::string problem;
            ASSERT_TRUE(run.place(problem)) << problem;
            visit(level, *LevelService::Instance()->CurLevelGo());
            cinch::LevelRun::unload();
        }
    }

    TempFolder data;
    std::vector<cinch::LevelCase> levels;
};
