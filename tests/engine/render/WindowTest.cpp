/*
 * Opens headless windows and checks the size and GL context they give, then builds shader programs
 * in such a context. Constructing a Window makes the context that the following GL queries and
 * ShaderProgram calls work on, so it comes first in each test and outlives the programs.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/GL.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

TEST(WindowTest, OffScreenContextIsDesktopCoreProfileOfTheRequestedSize) {
    Window window({.width = 300, .height = 500, .headless = true, .vsync = false});
    EXPECT_TRUE(window.headless());
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Folds the version into one number: 3.3 gives 33 and 4.1 gives 41, so later versions pass as
    // well.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_EQ(ShaderProgram::currentDialect(), GlslDialect::Desktop330);
    EXPECT_EQ(window.drawableSize(), glm::ivec2(300, 500));
}

TEST(WindowTest, DefaultWindowIsPortraitPhoneShaped) {
    Window window({.headless = true, .vsync = false});
    EXPECT_EQ(window.size(), glm::ivec2(540, 960));
}

// Every program of the renderer compiles and links both as desktop GLSL 3.30
// and as GLSL ES 3.00, each in a context of its own kind.
TEST(WindowTest, EveryShaderCompilesInBothDialects) {
    for (const bool gles : {false, true}) {
        // One window per pass, so the dialect follows from the context. Each program is declared
        // inside the inner loop and is destroyed while its context still exists.
        Window window({.headless = true, .vsync = false, .gles = gles});
        const GlslDialect dialect = ShaderProgram::currentDialect();
        ASSERT_EQ(dialect, gles ? GlslDialect::Es300 : GlslDialect::Desktop330);
        for (const auto& source : ShaderSources::allPrograms) {
            ShaderProgram program(source.name, source.vertex, source.fragment, dialect);
            EXPECT_TRUE(program.valid()) << source.name << (gles ? " (ES)" : " (desktop)");
        }
    }
}

TEST(WindowTest, BrokenShaderIsReportedInvalid) {
    Window window({.headless = true, .vsync = false});
    // The vertex stage is well formed, so it is the undeclared name in the fragment stage that
    // must make the program invalid.
    ShaderProgram program("broken", "void main() { gl_Position = vec4(0.0); }", "void main() { nonsense; }");
    EXPECT_FALSE(program.valid());
}

}  // namespace
}  // namespace engine
