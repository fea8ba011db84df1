/*
 * Plays the opening of each listed level in one off-screen game and pastes the rendered frames
 * into a single PNG. The scratch data folder and the GL window have to exist before the game is
 * set up, and the game scene is opened once for all levels. Each level is then placed, drawn,
 * shrunk into its cell, checked for framing and unloaded before the next. A level with a problem
 * gets its reason printed and fails the exit code, but does not stop the sheet.
 */
#include "app/LevelSheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/Framing.h"
#include "app/GameSetup.h"
#include "app/LevelCase.h"
#include "app/LevelRun.h"
#include "app/ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Storage.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/host/DesktopHostSettings.h"
#include "game/ui/UIManage.h"

namespace cinch {
namespace {

// Ten pictures to a row, each the frame shrunk by a quarter; a sheet of a
// few levels keeps them larger (one level: the frame itself).
constexpr int kColumns = 10;
constexpr int kGap = 8;

// The divisor applies to each side: with 5 levels an 800x1600 frame becomes 200x400, with 3 levels
// 400x800.
int shrinkFor(size_t levels) { return levels <= 1 ? 1 : levels <= 4 ? 2 : 4; }

// The mean of each shrink x shrink block of `frame`, copied into `sheet` at (x, y).
void paste(const engine::Image& frame, int shrink, engine::Image& sheet, int x, int y) {
    // Pixels left over by the division are dropped at the right and bottom: a width of 1081 shrunk
    // by 4 gives 270 columns and skips the last pixel.
    const int w = frame.width() / shrink, h = frame.height() / shrink;
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < shrink; ++dy) {
                for (int dx = 0; dx < shrink; ++dx) {
                    const glm::u8vec4 p = frame.pixel(column * shrink + dx, row * shrink + dy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            // Four bytes to a pixel, row after row. Nothing is clipped here, so the caller must
            // size the sheet to hold the whole picture.
            uint8_t* out = sheet.data() + (size_t(y + row) * sheet.width() + size_t(x + column)) * 4;
            for (int c = 0; c < 4; ++c) out[c] = uint8_t(sum[c] / (shrink * shrink));
        }
    }
}

// Rows of out-car levels, then rows of in-car levels.
glm::ivec2 cellOf(const LevelCase& level, int index, int outCarCount) {
    // Relies on the out-car levels coming first in the list. With 12 of them, index 11 falls in
    // column 1 of row 1, and index 12, the first in-car level, starts row 2.
    const int slot = level.inCar ? index - outCarCount : index;
    const int outCarRows = (outCarCount + kColumns - 1) / kColumns;
    return {slot % kColumns, slot / kColumns + (level.inCar ? outCarRows : 0)};
}

}  // namespace

int runLevelSheet(const std::string& path, const std::vector<ModeLevel>& levels, glm::ivec2 screen) {
    std::string error;
    // An empty result is reported further down, once the game is set up, with the reason left in
    // error.
    const std::vector<LevelCase> cases = LevelCase::readList(levels, error);
    // The sheet's game keeps its save, log and analytics away from the
    // player's folder, which a game may be playing on meanwhile.
    const ScratchFolder scratch("cinch-sheet");
    if (!scratch.made()) {
        std::fprintf(stderr, "cinch: %s\n", scratch.error().c_str());
        return 1;
    }
    // Has to come before setUpGame(), so that the game starts out on the scratch folder.
    engine::Paths::setDataFolder(scratch.path());
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(engine::WindowSettings{.headless = true});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cinch: no off-screen GL context for the level sheet (%s)\n", e.what());
        return 3;
    }
    setUpGame(true, DesktopHostSettings{});
    engine::Log::setConsoleEnabled(false);
    // 1 means there is nothing to write and skips the rest; 2 means some level has a problem but
    // the sheet goes on. The caller sees both as 1.
    int code = 0;
    {
        // The block ends the renderer before its window, and lets tearDownGame() run while the
        // renderer still exists.
        engine::Renderer renderer(*window, screen, 4);
        attachRenderer(renderer);
        if (cases.empty() || !LevelRun::openGameScene(error)) {
            std::fprintf(stderr, "cinch: %s\n", error.c_str());
            code = 1;
        }
        int outCarCount = 0;
        for (const LevelCase& c : cases) outCarCount += c.inCar ? 0 : 1;
        // As wide as the longer group, up to kColumns: 12 out-car and 3 in-car levels give 10
        // columns and 2 + 1 rows.
        const int columns = std::min(kColumns, std::max(outCarCount, int(cases.size()) - outCarCount));
        const int rows =
            (outCarCount + kColumns - 1) / kColumns + (int(cases.size()) - outCarCount + kColumns - 1) / kColumns;
        const int shrink = shrinkFor(cases.size());
        // A cell is a picture plus one gap: 200x400 pictures sit 208 apart across and 408 down,
        // and the extra gap in the sheet's size closes the far edges.
        const glm::ivec2 cell = screen / shrink + kGap;
        engine::Image sheet(columns * cell.x + kGap, rows * cell.y + kGap);
        for (size_t i = 0; i < cases.size() && code != 1; ++i) {
            const LevelCase& level = cases[i];
            LevelRun run(level);
            // A case that could not be read starts with its error, so it is never placed and its
            // cell stays without a picture.
            std::string problem = level.error;
            std::string where;
            if (problem.empty() && run.place(problem)) {
                // The home panel shows this level's mode, number and hand.
                if (UIHomePanel* home = UIManage::Find(&UIManage::HomePanel, "LevelSheet")) {
                    home->UpdateLevelNum();
                    home->ShowOrHideHand(true);
                }
                // Draws the level with the updated panel; the picture and the vehicle's box below
                // are both taken after this frame.
                engine::Runtime::get().runFrame(engine::Time::fixedDeltaTime);
                const glm::ivec2 at = cellOf(level, int(i), outCarCount) * cell + kGap;
                paste(renderer.readFrame(), shrink, sheet, at.x, at.y);
                if (const auto box = placedVehicleScreenBox(glm::vec2(screen))) {
                    const Framing framing{*box, glm::vec2(screen)};
                    where = framing.describe();
                    problem = framing.problem();
                } else {
                    problem = "no vehicle on the canvas";
                }
            }
            // The arrow stands only between a position and a problem; a level that was not placed
            // shows its reason alone.
            std::printf("%-8s  %-9s %s%s%s\n", level.key().c_str(), level.name.c_str(), where.c_str(),
                        where.empty() || problem.empty() ? "" : "  <- ", problem.c_str());
            if (!problem.empty()) code = 2;
            // Runs after a failed placement too, so that the next level starts without remains of
            // this one.
            LevelRun::unload();
        }
        // A level framed badly is still pictured: the sheet is where it shows.
        if (code != 1) {
            if (sheet.writePng(path, error)) {
                std::printf("level sheet: %zu levels at %dx%d in %s\n", cases.size(), screen.x, screen.y, path.c_str());
            } else {
                std::fprintf(stderr, "cinch: %s\n", error.c_str());
                code = 1;
            }
        }
        if (code == 2) code = 1;
        tearDownGame();
    }
    return code;
}

}  // namespace cinch
