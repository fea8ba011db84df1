#pragma once
// The renderer's GLSL, written once for GL 3.30 core and GLSL ES 3.00
// (ShaderProgram puts the version line and precisions in front). Kept
// together so one test compiles every program in both dialects.
//
// Gamma: colours are authored in sRGB. Uniform colours of lit surfaces
// arrive linear (converted on the CPU), lighting runs in linear space and the
// lit and sky shaders write sRGB-encoded values into plain RGBA8 targets.
// The overlay works in sRGB throughout, as UI art is drawn.
#include <array>
#include <string_view>

namespace engine::ShaderSources {

inline constexpr std::string_view litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec3 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = normalize(uNormalMatrix * aNormal);
    vWorldPosition = world.xyz;
    // Looking the shadow up a little off the surface keeps lit faces from
    // shadowing themselves (acne) without a large depth bias.
    vShadowCoord = (uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr std::string_view litFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec3 vShadowCoord;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;

float sunVisibility(vec3 coord) {
    // Outside the map nothing casts (GLES 3.0 has no border colour).
    if (coord.z >= 1.0 || any(lessThan(coord.xy, vec2(0.0))) || any(greaterThan(coord.xy, vec2(1.0)))) return 1.0;
    // Four bilinear comparisons: a 3x3-texel soft edge for four fetches.
    float t = uShadowTexel;
    float sum = texture(uShadowMap, coord + vec3(-t, -t, 0.0));
    sum += texture(uShadowMap, coord + vec3(t, -t, 0.0));
    sum += texture(uShadowMap, coord + vec3(-t, t, 0.0));
    sum += texture(uShadowMap, coord + vec3(t, t, 0.0));
    return sum * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toCamera = normalize(uCameraPosition - vWorldPosition);
    float facing = dot(n, uToSun);
    float direct = max(facing, 0.0);
    float visibility = direct > 0.0 ? sunVisibility(vShadowCoord) : 1.0;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(toCamera + uToSun);
    // A soft plastic highlight and a faint sky-coloured rim: the toy look.
    float highlight = pow(max(dot(n, halfway), 0.0), 40.0) * 0.18 * visibility * direct;
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 4.0) * 0.12;
    vec3 colour = uColor.rgb * (ambient + uSunColor * direct * visibility) + uSunColor * highlight
                + uSkyAmbient * rim;
    float fog = smoothstep(uFogRange.x, uFogRange.y, distance(uCameraPosition, vWorldPosition));
    colour = mix(colour, uFogColor, fog);
    fragColor = vec4(pow(clamp(colour, 0.0, 1.0), vec3(1.0 / 2.2)), uColor.a);
}
)";

inline constexpr std::string_view shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

inline constexpr std::string_view shadowFragment = R"(
void main() {}
)";

// One triangle over the whole screen, placed on the far plane so it only
// fills pixels no mesh covered.
inline constexpr std::string_view skyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr std::string_view skyFragment = R"(
in vec3 vDirection;
out vec4 fragColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    // sRGB in, sRGB out: a gradient mixed the way it was picked.
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, pow(up, 0.55)), 1.0);
}
)";

inline constexpr std::string_view overlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec3 aShape;
layout(location = 4) in vec4 aColor;
uniform vec2 uCanvasSize;
out vec2 vTexCoord;
out vec2 vLocal;
out vec3 vShape;
out vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vec2 ndc = aPosition / uCanvasSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

inline constexpr std::string_view overlayFragment = R"(
in vec2 vTexCoord;
in vec2 vLocal;
in vec3 vShape;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    // Signed distance to the rounded rectangle (x, y: half size; z: corner
    // radius), antialiased over one screen pixel.
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float coverage = clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
    vec4 colour = texture(uTexture, vTexCoord) * vColor;
    fragColor = vec4(colour.rgb, colour.a * coverage);
}
)";

struct ProgramSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

inline constexpr std::array<ProgramSource, 4> allPrograms = {{
    {"lit", litVertex, litFragment},
    {"shadow", shadowVertex, shadowFragment},
    {"sky", skyVertex, skyFragment},
    {"overlay", overlayVertex, overlayFragment},
}};

}  // namespace engine::ShaderSources
