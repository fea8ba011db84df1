#include <gtest/gtest.h>

#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"

namespace engine::ui::test {
namespace {

// The font the widget painter opens by default must draw every text the
// game shows; a missing glyph would show as a box.
TEST(GlyphTest, TheUiFontDrawsEveryTextTheGameShows) {
    const auto face = FontFace::locate();
    ASSERT_TRUE(face);
    FontLibrary fonts(*face);
    for (const char* text :
         {"轿车模式-", "货车模式-", "轿车模式", "货车模式", "关", "场景加载完成", "失败", "0123456789"}) {
        EXPECT_TRUE(fonts.providesAll(text)) << text;
    }
}

}  // namespace
}  // namespace engine::ui::test
