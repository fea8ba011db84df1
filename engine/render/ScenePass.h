#pragma once
// Draws the 3D part of a frame into the bound target: the lit meshes
// (opaque first), the casters' shadows flattened onto the ground, the sky
// gradient in whatever no mesh covered, then see-through meshes far to
// near. Knows nothing of scene objects: the scene Renderer, the benchmarks
// and the tests hand it plain draw lists.
//
// Why flattened shadows and not a shadow map: on llvmpipe every shadow-map
// lookup is paid on every lit pixel (two filtered lookups cost more than the
// rest of the frame), while flattened casters touch only the pixels in
// shadow. The ground of every level is flat, and that is where shadows read.
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GL.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Mesh;

struct MeshDraw {
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};  // sRGB, straight alpha; below 1 is drawn blended
    bool castsShadow = true;
};

struct CameraMatrices {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
};

class ScenePass {
public:
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Clears and draws the whole 3D frame; the caller has bound the target
    // (with a stencil buffer) and set the viewport.
    void draw(const CameraMatrices& camera, std::span<const MeshDraw> draws, const SceneLighting& lighting);

private:
    void drawLit(const MeshDraw& draw);
    void drawShadows(std::span<const MeshDraw> draws, const glm::mat4& viewProjection, const SceneLighting& lighting);
    void drawSky(const CameraMatrices& camera, const SceneLighting& lighting);

    ShaderProgram lit_;
    ShaderProgram shadow_;
    ShaderProgram sky_;
    GLuint emptyVertexArray_ = 0;
    std::vector<const MeshDraw*> blended_;

    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, color, toSun, sunColor, skyAmbient, groundAmbient, cameraPosition,
            fogColor, fogRange;
    } litUniforms_{};
    struct ShadowUniforms {
        GLint model, flatten, viewProjection, shadowColor, cameraPosition, fogRange;
    } shadowUniforms_{};
    struct SkyUniforms {
        GLint inverseViewProjection, top, horizon, rows, bottom;
    } skyUniforms_{};
};

}  // namespace engine
