#pragma once
// The renderer's GLSL, written once for GL 3.30 core and GLSL ES 3.00
// (ShaderProgram puts the version line and precisions in front). Kept
// together so one test compiles every program in both dialects.
//
// Gamma: colours are authored in sRGB. Uniform colours of lit surfaces
// arrive linear (squared on the CPU: gamma 2, near enough to sRGB and cheap
// to undo on a software rasteriser), lighting runs in linear space and the
// lit and sky shaders write sRGB-encoded values into plain RGBA8 targets.
// The overlay works in sRGB throughout, as UI art is drawn.
#include <array>
#include <string>
#include <string_view>

namespace engine::ShaderSources {

// Lit per vertex (Gouraud): our shapes are low-poly and flat-coloured, and
// on a software rasteriser every per-pixel term is paid on every pixel,
// while a vertex is shared by many. Per pixel only the colour is written.
// Powers are taken by squaring; planes come as grids, so the fog and the
// rim light still change smoothly across a large ground.
inline constexpr std::string_view litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 toCamera = uCameraPosition - world.xyz;
    float distanceToCamera = length(toCamera);
    toCamera /= distanceToCamera;
    float direct = max(dot(n, uToSun), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    // A soft plastic sheen and a faint sky-coloured rim: the toy look.
    float highlight = max(dot(n, normalize(toCamera + uToSun)), 0.0);
    highlight *= highlight; highlight *= highlight; highlight *= highlight; highlight *= highlight;
    float rim = 1.0 - max(dot(n, toCamera), 0.0);
    rim *= rim;
    vec3 colour = uColor.rgb * (ambient + uSunColor * direct) + uSunColor * (highlight * 0.15 * direct)
                + uSkyAmbient * (rim * rim * 0.12);
    float fog = clamp((distanceToCamera - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    colour = mix(colour, uFogColor, fog * fog);
    // Gamma 2: the sRGB curve closely enough, for a square root.
    vColor = vec4(sqrt(clamp(colour, 0.0, 1.0)), uColor.a);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr std::string_view litFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Shadow casters flattened onto the ground along the sunlight: a
// translucent dark shape per caster, each pixel darkened once (stencil),
// fading into the fog with the ground.
inline constexpr std::string_view shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uFlatten;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
void main() {
    vec4 world = uFlatten * (uModel * vec4(aPosition, 1.0));
    vWorldPosition = world.xyz / world.w;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr std::string_view shadowFragment = R"(
in vec3 vWorldPosition;
out vec4 fragColor;
uniform vec4 uShadowColor;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;
void main() {
    float fog = clamp((distance(uCameraPosition, vWorldPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(uShadowColor.rgb, uShadowColor.a * (1.0 - fog));
}
)";

// A strip of rows from the horizon up to the top of the screen (drawn from
// gl_VertexID alone), on the far plane so it only fills pixels no mesh
// covered; below the horizon the cleared horizon colour shows. The gradient
// is worked out per vertex: per pixel only the colour is written.
inline constexpr int skyRows = 16;
inline constexpr std::string_view skyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform float uRows;
uniform float uBottom;
out vec3 vColor;
void main() {
    vec2 p = vec2(float(gl_VertexID % 2) * 2.0 - 1.0, mix(uBottom, 1.0, float(gl_VertexID / 2) / uRows));
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    // sRGB in, sRGB out: a gradient mixed the way it was picked.
    vColor = mix(uSkyHorizon, uSkyTop, pow(clamp(direction.y, 0.0, 1.0), 0.55));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr std::string_view skyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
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

// Signed distance to the rounded rectangle (x, y: half size; z: corner
// radius) in canvas pixels, antialiased over one screen pixel. Plain
// rectangles and textured ones are separate programs: a texture lookup is
// the dearest thing a software rasteriser does per pixel.
inline constexpr std::string_view overlayCoverage = R"(
in vec2 vTexCoord;
in vec2 vLocal;
in vec3 vShape;
in vec4 vColor;
out vec4 fragColor;
uniform float uScreenPixelsPerCanvasPixel;
float coverage() {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    return clamp(0.5 - d * uScreenPixelsPerCanvasPixel, 0.0, 1.0);
}
)";

inline constexpr std::string_view overlaySolidMain = R"(
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * coverage());
}
)";

inline constexpr std::string_view overlayTexturedMain = R"(
uniform sampler2D uTexture;
void main() {
    vec4 colour = texture(uTexture, vTexCoord) * vColor;
    fragColor = vec4(colour.rgb, colour.a * coverage());
}
)";

inline const std::string overlaySolidFragment = std::string(overlayCoverage) + std::string(overlaySolidMain);
inline const std::string overlayTexturedFragment = std::string(overlayCoverage) + std::string(overlayTexturedMain);

struct ProgramSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

inline const std::array<ProgramSource, 5> allPrograms = {{
    {"lit", litVertex, litFragment},
    {"shadow", shadowVertex, shadowFragment},
    {"sky", skyVertex, skyFragment},
    {"overlay solid", overlayVertex, overlaySolidFragment},
    {"overlay textured", overlayVertex, overlayTexturedFragment},
}};

}  // namespace engine::ShaderSources
