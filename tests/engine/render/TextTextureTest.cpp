/*
 * Follows text from the font setting to its pixels: FontFace picks a file and a face in it,
 * FontLibrary is built from that face, and TextTexture turns a string into a texture. Two of the
 * face tests steer FontFace::locate() through CINCH_FONT, which belongs to the whole process, so
 * they clear it before they assert on the result. The texture tests check which glyphs the font
 * has, when a label is redrawn and what its pixels hold.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextTexture.h"
#include "tests/engine/render/OffscreenGl.h"

namespace engine {
namespace {

// Needs NotoSansCJK-Bold.ttc on the machine as the match for the default pattern. One collection
// file holds several faces, so the index matters as much as the file name.
TEST(FontFaceTest, FindsTheSimplifiedChineseFaceOfTheCjkCollection) {
    const auto face = FontFace::match(FontFace::defaultPattern);
    ASSERT_TRUE(face);
    EXPECT_EQ(std::filesystem::path(face->file).filename(), "NotoSansCJK-Bold.ttc");
    EXPECT_EQ(face->index, 2);
}

TEST(FontFaceTest, EnvironmentOverrideNamesFileAndFace) {
    const auto real = FontFace::match(FontFace::defaultPattern);
    ASSERT_TRUE(real);
    // "#1" after the path picks face 1. The default match is face 2, so an index of 1 in the
    // result shows that the override was used.
    const std::string overridden = real->file + "#1";
    setenv("CINCH_FONT", overridden.c_str(), 1);
    const auto face = FontFace::locate();
    // With a path to no file, locate() is expected to go back to the default match rather than
    // find nothing.
    setenv("CINCH_FONT", "/no/such/font.ttf", 1);
    const auto fallback = FontFace::locate();
    // Cleared before the first ASSERT on the results: a failing ASSERT leaves the test at once,
    // and the setting would then reach later tests.
    unsetenv("CINCH_FONT");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->file, real->file);
    EXPECT_EQ(face->index, 1);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->index, real->index);
}

// Only a face the file has: SDL_ttf crashed on "#-1". Anything else is said
// and fontconfig's own match is used.
TEST(FontFaceTest, AnOverrideWithAFaceTheFileLacksFallsBackToFontconfig) {
    const auto real = FontFace::match(FontFace::defaultPattern);
    ASSERT_TRUE(real);
    const std::string collection = real->file;
    // A file that exists but holds no font, so that the failure comes from its content and not
    // from its path.
    const std::string notAFont = std::string(CINCH_SOURCE_DIR) + "/CMakeLists.txt";
    struct Case {
        std::string value;
        std::string warning;
    };
    // The first four indices cannot be read: negative, followed by a letter, empty, and too large
    // for a 32-bit int. "#1000" is well formed but past the last face. Its expected text stops at
    // " has " because only the start of the log line is compared.
    const Case cases[] = {
        {collection + "#-1", "the face index '-1' is not a whole number of 0 or more"},
        {collection + "#1x", "the face index '1x' is not a whole number of 0 or more"},
        {collection + "#", "the face index '' is not a whole number of 0 or more"},
        {collection + "#99999999999", "the face index '99999999999' is not a whole number of 0 or more"},
        {collection + "#1000", collection + " has "},
        {notAFont + "#0", notAFont + " is not a font file"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the one entry expected below belongs to this lookup alone.
        LogCapture log;
        setenv("CINCH_FONT", c.value.c_str(), 1);
        const auto face = FontFace::locate();
        unsetenv("CINCH_FONT");
        ASSERT_TRUE(face) << c.value;
        EXPECT_EQ(face->file, real->file) << c.value;
        EXPECT_EQ(face->index, real->index) << c.value;
        ASSERT_EQ(log.entries().size(), 1u) << c.value;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.texts()[0].starts_with("[render] CINCH_FONT=" + c.value + ": " + c.warning)) << log.texts()[0];
    }
}

class TextTextureTest : public test::OffscreenGl {
protected:
    // locate() has to find a face, since its result is dereferenced here before the test body
    // runs.
    FontLibrary fonts{*FontFace::locate()};
};

TEST_F(TextTextureTest, TheGamesStringsHaveEveryGlyph) {
    for (const char* text :
         {"轿车模式-", "货车模式-", "关", "场景加载完成", "失败", "轿车模式", "货车模式", "0123456789"}) {
        EXPECT_TRUE(fonts.providesAll(text)) << text;
    }
    EXPECT_FALSE(fonts.providesAll("\U0001F9FF"));  // far outside the font: a box if drawn
}

// The result of set() tells whether the texture was made anew. The same text at the same size
// gives false; a change of either gives true, and so does a change to empty text.
TEST_F(TextTextureTest, RasterisesOnlyWhenTextOrSizeChanges) {
    TextTexture label(fonts);
    EXPECT_TRUE(label.set("场景加载完成", 48));
    const glm::ivec2 size = label.size();
    // Six characters at size 48 come to about 6 * 48 = 288, so the bound of 240 leaves room for
    // narrower edges.
    EXPECT_GT(size.x, 5 * 48);  // six full-width characters
    EXPECT_GE(size.y, 48);
    EXPECT_FALSE(label.set("场景加载完成", 48));
    EXPECT_TRUE(label.set("场景加载完成", 24));
    EXPECT_LT(label.size().x, size.x);
    EXPECT_TRUE(label.set("", 24));
    EXPECT_TRUE(label.empty());
}

TEST_F(TextTextureTest, LabelPixelsAreWhiteGlyphsOnTransparent) {
    TextTexture label(fonts);
    label.set("关", 64);
    ASSERT_FALSE(label.empty());
    // Read the texture back through a framebuffer.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, label.texture().id(), 0);
    Image pixels(label.size().x, label.size().y);
    // An alignment of 1 means no padding between rows, so they land one after another in the
    // Image.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);

    int opaque = 0, clear = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const glm::u8vec4 p = pixels.pixel(x, y);
            // Partly covered pixels at the edges of strokes count neither as opaque nor as clear,
            // so the two counts need not add up to the total.
            if (p.a == 255) {
                ++opaque;
                EXPECT_EQ(p.r, 255);
            }
            if (p.a == 0) ++clear;
        }
    }
    const int total = pixels.width() * pixels.height();
    EXPECT_GT(opaque, total / 10);  // a bold character's strokes
    EXPECT_GT(clear, total / 3);
}

}  // namespace
}  // namespace engine
