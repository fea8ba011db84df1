#pragma once
// Draws the 3D part of a frame into the bound target: a sun shadow map of
// the shadow casters, the lit meshes (opaque first, then see-through ones far
// to near), and the sky gradient in whatever no mesh covered. Knows nothing
// of scene objects: the scene Renderer, the benchmarks and the tests hand it
// plain draw lists.
#include <optional>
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
    explicit ScenePass(int shadowMapSize = 2048);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Clears depth and draws; the caller has bound the target and viewport.
    void draw(const CameraMatrices& camera, std::span<const MeshDraw> draws, const SceneLighting& lighting);

private:
    struct ShadowView {
        glm::mat4 lightViewProjection;
        float texelSize;  // world units per shadow map texel
    };
    // Fits the sun's orthographic view around the casters; nothing when there
    // is nothing to cast a shadow.
    std::optional<ShadowView> fitShadow(std::span<const MeshDraw> draws, const SceneLighting& lighting) const;
    void renderShadowMap(std::span<const MeshDraw> draws, const glm::mat4& lightViewProjection);
    void drawLit(const MeshDraw& draw);

    ShaderProgram lit_;
    ShaderProgram shadow_;
    ShaderProgram sky_;
    int shadowMapSize_;
    GLuint shadowTexture_ = 0;
    GLuint shadowFramebuffer_ = 0;
    GLuint emptyVertexArray_ = 0;
    std::vector<const MeshDraw*> blended_;

    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, shadowMatrix, shadowNormalOffset, color, toSun, sunColor,
            skyAmbient, groundAmbient, cameraPosition, fogColor, fogRange, shadowMap, shadowTexel;
    } litUniforms_{};
    GLint shadowModel_ = -1;
    GLint shadowLightViewProjection_ = -1;
    GLint skyInverseViewProjection_ = -1;
    GLint skyTop_ = -1;
    GLint skyHorizon_ = -1;
};

}  // namespace engine
