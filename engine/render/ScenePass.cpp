#include "engine/render/ScenePass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

glm::vec3 toLinear(glm::vec3 srgb) { return glm::pow(srgb, glm::vec3(2.2f)); }

// World-space box of a mesh's bounds under a model matrix.
Bounds transformed(const Bounds& local, const glm::mat4& model) {
    const glm::vec3 center = glm::vec3(model * glm::vec4(local.center(), 1.0f));
    const glm::vec3 e = local.extents();
    const glm::mat3 m(model);
    const glm::vec3 extents = glm::abs(m[0]) * e.x + glm::abs(m[1]) * e.y + glm::abs(m[2]) * e.z;
    return {center - extents, center + extents};
}

}  // namespace

ScenePass::ScenePass(int shadowMapSize)
    : lit_("lit", ShaderSources::litVertex, ShaderSources::litFragment),
      shadow_("shadow", ShaderSources::shadowVertex, ShaderSources::shadowFragment),
      sky_("sky", ShaderSources::skyVertex, ShaderSources::skyFragment),
      shadowMapSize_(shadowMapSize) {
    litUniforms_ = {lit_.uniform("uModel"),          lit_.uniform("uNormalMatrix"),  lit_.uniform("uViewProjection"),
                    lit_.uniform("uShadowMatrix"),   lit_.uniform("uShadowNormalOffset"), lit_.uniform("uColor"),
                    lit_.uniform("uToSun"),          lit_.uniform("uSunColor"),      lit_.uniform("uSkyAmbient"),
                    lit_.uniform("uGroundAmbient"),  lit_.uniform("uCameraPosition"), lit_.uniform("uFogColor"),
                    lit_.uniform("uFogRange"),       lit_.uniform("uShadowMap"),     lit_.uniform("uShadowTexel")};
    shadowModel_ = shadow_.uniform("uModel");
    shadowLightViewProjection_ = shadow_.uniform("uLightViewProjection");
    skyInverseViewProjection_ = sky_.uniform("uInverseViewProjection");
    skyTop_ = sky_.uniform("uSkyTop");
    skyHorizon_ = sky_.uniform("uSkyHorizon");

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The core profile draws nothing without a bound vertex array, even for
    // the sky's buffer-less triangle.
    glGenVertexArrays(1, &emptyVertexArray_);
}

ScenePass::~ScenePass() {
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
}

std::optional<ScenePass::ShadowView> ScenePass::fitShadow(std::span<const MeshDraw> draws,
                                                          const SceneLighting& lighting) const {
    bool any = false;
    Bounds casters;
    for (const MeshDraw& draw : draws) {
        if (!draw.castsShadow || draw.color.a < 1.0f || draw.mesh->indexCount() == 0) continue;
        const Bounds world = transformed(draw.mesh->bounds(), draw.model);
        casters = any ? Bounds{glm::min(casters.min, world.min), glm::max(casters.max, world.max)} : world;
        any = true;
    }
    if (!any) return std::nullopt;

    // Quantised radius and a texel-snapped centre keep the shadow edges from
    // crawling while ropes and vehicles move the casters' bounds.
    const float radius = std::max(0.5f, std::ceil(glm::length(casters.extents()) * 2.0f) * 0.5f);
    const glm::vec3 travel = glm::normalize(lighting.sunDirection);
    const glm::vec3 up = std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), travel, up);
    glm::vec3 center = glm::vec3(lightView * glm::vec4(casters.center(), 1.0f));
    const float texel = 2.0f * radius / shadowMapSize_;
    center.x = std::floor(center.x / texel) * texel;
    center.y = std::floor(center.y / texel) * texel;
    // Light space looks down -Z; receivers may lie well past the casters
    // (long shadows on the ground), so the far plane reaches further.
    const glm::mat4 projection = glm::ortho(center.x - radius, center.x + radius, center.y - radius,
                                            center.y + radius, -center.z - radius, -center.z + 6.0f * radius);
    return ShadowView{projection * lightView, texel};
}

void ScenePass::renderShadowMap(std::span<const MeshDraw> draws, const glm::mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces into the map plus a small slope bias: lit faces then sit
    // well in front of the depth they are compared with.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_.use();
    glUniformMatrix4fv(shadowLightViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const MeshDraw& draw : draws) {
        if (!draw.castsShadow || draw.color.a < 1.0f) continue;
        glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, glm::value_ptr(draw.model));
        draw.mesh->draw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void ScenePass::draw(const CameraMatrices& camera, std::span<const MeshDraw> draws, const SceneLighting& lighting) {
    GLint targetFramebuffer = 0;
    GLint viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &targetFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    const std::optional<ShadowView> shadow =
        lighting.shadows ? fitShadow(draws, lighting) : std::optional<ShadowView>();
    if (shadow) renderShadowMap(draws, shadow->lightViewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targetFramebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Maps light clip space to shadow texture coordinates; without shadows
    // every lookup lands past the far plane and counts as lit.
    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    glm::mat4 shadowMatrix(0.0f);
    shadowMatrix[3] = glm::vec4(0, 0, 2, 1);
    if (shadow) shadowMatrix = toTexture * shadow->lightViewProjection;
    const float texelWorld = shadow ? shadow->texelSize : 0.0f;

    const glm::mat4 viewProjection = camera.projection * camera.view;
    const glm::vec3 fogColor = toLinear(lighting.skyHorizon);
    lit_.use();
    glUniformMatrix4fv(litUniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(litUniforms_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(litUniforms_.shadowNormalOffset, 1.5f * texelWorld);
    glUniform3fv(litUniforms_.toSun, 1, glm::value_ptr(-glm::normalize(lighting.sunDirection)));
    glUniform3fv(litUniforms_.sunColor, 1, glm::value_ptr(toLinear(lighting.sunColor) * lighting.sunIntensity));
    glUniform3fv(litUniforms_.skyAmbient, 1,
                 glm::value_ptr(toLinear(lighting.skyAmbient) * lighting.ambientIntensity));
    glUniform3fv(litUniforms_.groundAmbient, 1,
                 glm::value_ptr(toLinear(lighting.groundAmbient) * lighting.ambientIntensity));
    glUniform3fv(litUniforms_.cameraPosition, 1, glm::value_ptr(camera.position));
    glUniform3fv(litUniforms_.fogColor, 1, glm::value_ptr(fogColor));
    glUniform2f(litUniforms_.fogRange, lighting.fogStart, lighting.fogEnd);
    glUniform1f(litUniforms_.shadowTexel, 0.5f / shadowMapSize_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(litUniforms_.shadowMap, 0);

    blended_.clear();
    for (const MeshDraw& draw : draws) {
        if (draw.color.a < 1.0f) {
            blended_.push_back(&draw);
        } else {
            drawLit(draw);
        }
    }

    glDepthMask(GL_FALSE);
    sky_.use();
    glUniformMatrix4fv(skyInverseViewProjection_, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
    glUniform3fv(skyTop_, 1, glm::value_ptr(lighting.skyTop));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(lighting.skyHorizon));
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);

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

}  // namespace engine
