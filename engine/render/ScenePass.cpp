#include "engine/render/ScenePass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// The inverse of the lit shader's encoding (gamma 2).
glm::vec3 toLinear(glm::vec3 srgb) { return srgb * srgb; }

// The highest point of a mesh's bounds under a model matrix.
float topOf(const Bounds& local, const glm::mat4& model) {
    const glm::vec3 e = local.extents();
    const float centerY = (model * glm::vec4(local.center(), 1.0f)).y;
    return centerY + std::abs(model[0][1]) * e.x + std::abs(model[1][1]) * e.y + std::abs(model[2][1]) * e.z;
}

// Moves every point along the sunlight onto the plane y = height.
glm::mat4 flattenOntoGround(glm::vec3 travel, float height) {
    // A sun at the horizon would throw shadows to infinity.
    travel.y = std::min(travel.y, -0.2f);
    const float sx = travel.x / travel.y, sz = travel.z / travel.y;
    glm::mat4 m(1.0f);
    m[1] = glm::vec4(-sx, 0.0f, -sz, 0.0f);
    m[3] = glm::vec4(sx * height, height, sz * height, 1.0f);
    return m;
}

// The lowest screen height (NDC) at which the sky can show: the horizon
// line of a camera without roll, the lower of its two ends otherwise.
float horizonOnScreen(const CameraMatrices& camera) {
    const glm::mat4 inverseView = glm::inverse(camera.view);
    const glm::vec3 right(inverseView[0]), up(inverseView[1]), forward = -glm::vec3(inverseView[2]);
    const float tanHalfY = 1.0f / camera.projection[1][1];
    const float tanHalfX = 1.0f / camera.projection[0][0];
    // A lens shift moves the picture by (shiftX, shiftY).
    const float shiftX = -camera.projection[2][0], shiftY = -camera.projection[2][1];
    // A view ray through unshifted (x, y) points along forward + x tanX right
    // + y tanY up; it is level where its world y is zero.
    if (up.y * tanHalfY <= 1e-4f) return -1.0f;
    float lowest = 1.0f;
    for (const float x : {-1.0f, 1.0f}) {
        const float unshifted = x - shiftX;
        lowest = std::min(lowest, shiftY - (forward.y + unshifted * tanHalfX * right.y) / (tanHalfY * up.y));
    }
    return std::clamp(lowest, -1.0f, 1.0f);
}

// Whether a mesh's bounds lie wholly outside the view, tested on the eight
// corners in clip space: off-screen meshes (trees far along the roads, what
// is behind the camera) then cost no draw call and no vertex work, which the
// browser's software rasteriser pays for in full.
bool outsideView(const Bounds& local, const glm::mat4& clipFromLocal) {
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c = clipFromLocal * glm::vec4(local.corner(i), 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace

ScenePass::ScenePass()
    : lit_("lit", ShaderSources::litVertex, ShaderSources::litFragment),
      shadow_("shadow", ShaderSources::shadowVertex, ShaderSources::shadowFragment),
      sky_("sky", ShaderSources::skyVertex, ShaderSources::skyFragment) {
    litUniforms_ = {lit_.uniform("uModel"),      lit_.uniform("uNormalMatrix"),  lit_.uniform("uViewProjection"),
                    lit_.uniform("uColor"),      lit_.uniform("uToSun"),         lit_.uniform("uSunColor"),
                    lit_.uniform("uSkyAmbient"), lit_.uniform("uGroundAmbient"), lit_.uniform("uCameraPosition"),
                    lit_.uniform("uFogColor"),   lit_.uniform("uFogRange")};
    shadowUniforms_ = {shadow_.uniform("uModel"),          shadow_.uniform("uFlatten"),
                       shadow_.uniform("uViewProjection"), shadow_.uniform("uShadowColor"),
                       shadow_.uniform("uCameraPosition"), shadow_.uniform("uFogRange")};
    skyUniforms_ = {sky_.uniform("uInverseViewProjection"), sky_.uniform("uSkyTop"), sky_.uniform("uSkyHorizon"),
                    sky_.uniform("uRows"), sky_.uniform("uBottom")};
    // The core profile draws nothing without a bound vertex array, even for
    // the sky's buffer-less strip.
    glGenVertexArrays(1, &emptyVertexArray_);
}

ScenePass::~ScenePass() { glDeleteVertexArrays(1, &emptyVertexArray_); }

void ScenePass::draw(const CameraMatrices& camera, std::span<const MeshDraw> draws, const SceneLighting& lighting) {
    const glm::mat4 viewProjection = camera.projection * camera.view;
    // Below the horizon the sky is its horizon colour: a clear is free.
    glClearColor(lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b, 1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    lit_.use();
    glUniformMatrix4fv(litUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(litUniforms_.toSun, 1, glm::value_ptr(-glm::normalize(lighting.sunDirection)));
    glUniform3fv(litUniforms_.sunColor, 1, glm::value_ptr(toLinear(lighting.sunColor) * lighting.sunIntensity));
    glUniform3fv(litUniforms_.skyAmbient, 1, glm::value_ptr(toLinear(lighting.skyAmbient) * lighting.ambientIntensity));
    glUniform3fv(litUniforms_.groundAmbient, 1,
                 glm::value_ptr(toLinear(lighting.groundAmbient) * lighting.ambientIntensity));
    glUniform3fv(litUniforms_.cameraPosition, 1, glm::value_ptr(camera.position));
    glUniform3fv(litUniforms_.fogColor, 1, glm::value_ptr(toLinear(lighting.skyHorizon)));
    glUniform2f(litUniforms_.fogRange, lighting.fogStart, lighting.fogEnd);

    blended_.clear();
    for (const MeshDraw& draw : draws) {
        if (outsideView(draw.mesh->bounds(), viewProjection * draw.model)) continue;
        if (draw.color.a < 1.0f) {
            blended_.push_back(&draw);
        } else {
            drawLit(draw);
        }
    }

    glDepthMask(GL_FALSE);
    if (lighting.shadows) {
        shadow_.use();
        glUniformMatrix4fv(shadowUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(shadowUniforms_.cameraPosition, 1, glm::value_ptr(camera.position));
        glUniform2f(shadowUniforms_.fogRange, lighting.fogStart, lighting.fogEnd);
        drawShadows(draws, viewProjection, lighting);
    }
    drawSky(camera, lighting);

    if (!blended_.empty()) {
        const auto distance = [&](const MeshDraw* draw) {
            return glm::length(glm::vec3(draw->model[3]) - camera.position);
        };
        std::stable_sort(blended_.begin(), blended_.end(),
                         [&](const MeshDraw* a, const MeshDraw* b) { return distance(a) > distance(b); });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        lit_.use();
        for (const MeshDraw* draw : blended_) drawLit(*draw);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void ScenePass::drawLit(const MeshDraw& draw) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(draw.model));
    const glm::vec4 color(toLinear(glm::vec3(draw.color)), draw.color.a);
    glUniformMatrix4fv(litUniforms_.model, 1, GL_FALSE, glm::value_ptr(draw.model));
    glUniformMatrix3fv(litUniforms_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(litUniforms_.color, 1, glm::value_ptr(color));
    draw.mesh->draw();
}

void ScenePass::drawShadows(std::span<const MeshDraw> draws, const glm::mat4& viewProjection,
                            const SceneLighting& lighting) {
    // Shadows lie a centimetre above the ground, over whatever is painted
    // flat on it (road markings, a few millimetres up), so they win the depth
    // test against it and lose against the rest. A polygon offset would do
    // the same, but the browser's software rasteriser pays for it on every
    // multisample: it cost a third of the frame there.
    const float shadowHeight = lighting.groundHeight + 0.01f;
    const glm::mat4 flatten = flattenOntoGround(glm::normalize(lighting.sunDirection), shadowHeight);
    const glm::mat4 shadowViewProjection = viewProjection * flatten;
    glUniformMatrix4fv(shadowUniforms_.flatten, 1, GL_FALSE, glm::value_ptr(flatten));
    glUniform4fv(shadowUniforms_.shadowColor, 1, glm::value_ptr(lighting.shadowColor));
    // Flattening keeps the winding of the triangles facing the sun (seen
    // from above, as the camera sees the ground) and flips the others, so
    // back-face culling leaves each caster's shadow covered once. Casters
    // still overlap each other: the stencil lets each pixel take one shadow.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Nothing at or under the shadows' height (the ground itself, its
    // markings) casts onto it.
    for (const MeshDraw& draw : draws) {
        if (!draw.castsShadow || draw.color.a < 1.0f || topOf(draw.mesh->bounds(), draw.model) <= shadowHeight ||
            outsideView(draw.mesh->bounds(), shadowViewProjection * draw.model)) {
            continue;
        }
        glUniformMatrix4fv(shadowUniforms_.model, 1, GL_FALSE, glm::value_ptr(draw.model));
        draw.mesh->draw();
    }
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
}

void ScenePass::drawSky(const CameraMatrices& camera, const SceneLighting& lighting) {
    const float bottom = horizonOnScreen(camera);
    if (bottom >= 1.0f) return;
    sky_.use();
    glUniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(camera.projection * camera.view)));
    glUniform3fv(skyUniforms_.top, 1, glm::value_ptr(lighting.skyTop));
    glUniform3fv(skyUniforms_.horizon, 1, glm::value_ptr(lighting.skyHorizon));
    glUniform1f(skyUniforms_.rows, float(ShaderSources::skyRows));
    glUniform1f(skyUniforms_.bottom, bottom);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 2 * (ShaderSources::skyRows + 1));
}

}  // namespace engine
