#pragma once
// A linked vertex + fragment program. Sources are written without a #version
// line in the common subset of GLSL 3.30 core and GLSL ES 3.00; the header
// for the current context (version line, default precisions) is put in front
// at load, so the same text runs on desktop GL and on a phone.
#include <string>
#include <string_view>

#include "engine/render/GL.h"

namespace engine {

enum class GlslDialect { Desktop330, Es300 };

class ShaderProgram {
public:
    // Compiles and links; failures are logged with the driver's message and
    // leave the program invalid.
    ShaderProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    ShaderProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                  GlslDialect dialect);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    void use() const { glUseProgram(program_); }
    // -1 when the program has no active uniform of that name.
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

    // The dialect of the context current on this thread.
    static GlslDialect currentDialect();
    static std::string header(GlslDialect dialect);

private:
    GLuint program_ = 0;
};

}  // namespace engine
