/*
 * Builds a GL program from a vertex and a fragment source, each prefixed with the header of one
 * dialect. Construction compiles both stages, links them and ends with either a usable program or
 * id 0, so callers learn of a failure from valid(). A GL context must be current during
 * construction, and again when a linked program is destroyed.
 */
#include "engine/render/ShaderProgram.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Returns 0 on failure, after logging the driver's message and deleting the shader; on success the
// caller must delete it. Line numbers in the message count the header too: one line on desktop,
// four on ES.
GLuint compileStage(std::string_view name, GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char message[2048] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    Log::error("[render] shader " + std::string(name) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + message);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource)
    : ShaderProgram(name, vertexSource, fragmentSource, currentDialect()) {}

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                             GlslDialect dialect) {
    const std::string prefix = header(dialect);
    GLuint vertex = compileStage(name, GL_VERTEX_SHADER, prefix + std::string(vertexSource));
    // Compiled even when the vertex stage failed, so one run logs the errors of both.
    GLuint fragment = compileStage(name, GL_FRAGMENT_SHADER, prefix + std::string(fragmentSource));
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        glLinkProgram(program_);
        GLint ok = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char message[2048] = {};
            glGetProgramInfoLog(program_, sizeof message, nullptr, message);
            Log::error("[render] shader " + std::string(name) + " does not link: " + message);
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // A shader attached to a live program is only marked for deletion and goes with it; after a
    // failed link it is freed here.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

GlslDialect ShaderProgram::currentDialect() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Nine characters cover the prefix "OpenGL ES", so "OpenGL ES 3.2" gives Es300; a null string
    // falls to Desktop330.
    return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? GlslDialect::Es300 : GlslDialect::Desktop330;
}

std::string ShaderProgram::header(GlslDialect dialect) {
    if (dialect == GlslDialect::Desktop330) return "#version 330 core\n";
    // highp everywhere: phones of our target class all have it in
    // fragments, and mediump world positions band the fog far away.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n";
}

}  // namespace engine
