// Frame cost of a level-sized scene at phone resolution, off-screen, 4x MSAA:
// our renderer against a minimal hand-written GL loop drawing the same
// meshes and quads, and an empty cleared frame. glFinish ends every frame.
// The 1x1 variants leave out rasterisation: what remains is the CPU side,
// ours and the driver's, per frame. "Time" is wall-clock time, "CPU" the
// CPU time of the whole process (llvmpipe's threads included): the work a
// frame costs, whatever else the machine is busy with.
//   LP_NUM_THREADS=4 ./bench_render
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/BenchMain.h"
#include "engine/core/Camera.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GL.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayDrawer.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/RopeRenderer.h"
#include "engine/render/TextTexture.h"
#include "engine/render/TubeMesh.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

// The layout size, which stays the same in the 1x1 variant: canvas, aspect ratio and pixel
// projection use this, and only the render target shrinks.
constexpr glm::ivec2 phoneFrame{1080, 1920};

// Reads the width and height from the benchmark's two Args, so a benchmark that calls this must be
// registered with both.
glm::ivec2 frameOf(const benchmark::State& state) { return {int(state.range(0)), int(state.range(1))}; }
constexpr int ropeCount = 4;
constexpr int ropePoints = 21;  // 20 segments

// What a level shows: ground, a car body with wheels and seats, three
// dummies of eleven parts, cargo, buckles. About sixty meshes.
struct Part {
    MeshShape shape;
    // Parts are only moved, never turned, so a translation is the whole model matrix in the plain
    // loop.
    Vec3 position;
    Color color;
};

// Both renderers draw this same list: 7 parts for ground, car and wheels, 12 for each of the three
// seats, which makes 43, and cargo boxes up to 60.
std::vector<Part> levelParts() {
    std::vector<Part> parts;
    parts.push_back({{MeshKind::Plane, {200, 0, 200}}, {0, 0, 0}, {0.55f, 0.78f, 0.42f, 1}});
    parts.push_back({{MeshKind::Box, {2.2f, 0.6f, 4.6f}}, {0, 0.7f, 0}, {0.95f, 0.45f, 0.2f, 1}});
    parts.push_back({{MeshKind::Box, {2.0f, 0.8f, 2.2f}}, {0, 1.4f, -0.3f}, {0.95f, 0.85f, 0.75f, 1}});
    for (int i = 0; i < 4; ++i) {
        parts.push_back({{MeshKind::Cylinder, {0.8f, 0.4f, 0.8f}},
                         {i % 2 ? 1.1f : -1.1f, 0.4f, i < 2 ? 1.5f : -1.5f},
                         {0.2f, 0.2f, 0.25f, 1}});
    }
    for (int seat = 0; seat < 3; ++seat) {
        const float x = -0.7f + 0.7f * seat;
        parts.push_back({{MeshKind::Box, {0.6f, 0.8f, 0.15f}}, {x, 1.5f, -0.9f}, {0.3f, 0.35f, 0.45f, 1}});
        const Color skin{0.98f, 0.82f, 0.3f, 1};
        parts.push_back({{MeshKind::Sphere, Vec3(0.3f)}, {x, 2.1f, -0.7f}, skin});
        parts.push_back({{MeshKind::Capsule, {0.35f, 0.7f, 0.35f}}, {x, 1.6f, -0.7f}, skin});
        for (int limb = 0; limb < 8; ++limb) {
            const float side = limb % 2 ? 0.18f : -0.18f;
            // Limbs 0 and 1 give pair 0, limbs 6 and 7 pair 3, so the heights run from 1.2 to 1.5.
            const int pair = limb / 2;  // left and right at each height
            parts.push_back({{MeshKind::Capsule, {0.12f, 0.4f, 0.12f}},
                             {x + side, 1.2f + 0.1f * float(pair), -0.5f + 0.05f * float(limb)},
                             skin});
        }
        parts.push_back({{MeshKind::Box, {0.12f, 0.06f, 0.12f}}, {x + 0.25f, 1.3f, -0.4f}, {0.9f, 0.1f, 0.1f, 1}});
    }
    // Fills up to a fixed total, so adding a part above takes away a cargo box and the number of
    // meshes stays at 60.
    while (parts.size() < 60) {
        const int i = static_cast<int>(parts.size());
        parts.push_back({{MeshKind::Box, Vec3(0.4f)},
                         {-0.8f + 0.4f * (i % 5), 1.2f, 1.0f + 0.45f * (i % 3)},
                         {0.6f, 0.4f + 0.02f * (i % 10), 0.25f, 1}});
    }
    return parts;
}

// A rope hanging between two points, swaying with the frame number.
void ropePointsAt(int rope, long frame, std::vector<Vec3>& points) {
    // The caller's vector is refilled, so after the first call it needs no new memory.
    points.clear();
    const Vec3 from(-0.9f + 0.6f * rope, 2.2f, -0.6f);
    const Vec3 to(-0.5f + 0.6f * rope, 1.3f, -0.3f);
    for (int i = 0; i < ropePoints; ++i) {
        const float t = float(i) / (ropePoints - 1);
        // The sway depends on the frame number and not on a clock, so both renderers get the same
        // rope shapes for the same frame.
        const float sway = 0.05f * std::sin(0.1f * frame + t * 6.0f + rope);
        // The sag is 0 at both ends and 0.25 in the middle. The sway applies at the ends too, so
        // the whole rope moves and its mesh is new in every frame.
        points.push_back(from + (to - from) * t + Vec3(sway, -0.25f * std::sin(t * 3.14159f), 0.2f * t));
    }
}

const char* const labels[] = {"轿车模式-", "货车模式-", "关", "场景加载完成", "失败"};

// The home panel: fifteen rounded rectangles and five labels.
std::vector<OverlayQuad> panelQuads() {
    std::vector<OverlayQuad> quads;
    quads.push_back({.position = {40, 60}, .size = {1000, 220}, .color = {1, 1, 1, 0.85f}, .cornerRadius = 48});
    for (int i = 0; i < 14; ++i) {
        const int row = i / 4, column = i % 4;
        const float x = 60.0f + 250.0f * float(column), y = 1300.0f + 150.0f * float(row);
        // Four to a row, so 14 make three full rows and one of two. The last column ends at 810 +
        // 220 = 1030 and the last row at 1750 + 120 = 1870, inside the 1080 x 1920 layout.
        quads.push_back({.position = {x, y}, .size = {220, 120}, .color = {0.2f, 0.6f, 0.95f, 1}, .cornerRadius = 36});
    }
    return quads;
}

// The overlay content for both benchmarks. The engine calls drawOverlay, while the plain loop
// reads panel and texts directly and draws them itself.
struct LabelPanel : OverlayDrawer {
    explicit LabelPanel(FontLibrary& fonts) {
        // The labels are set here, before the timed loop, so that drawing them later finds them
        // ready.
        for (const char* text : labels) {
            texts.emplace_back(fonts);
            texts.back().set(text, 64);
        }
    }
    void drawOverlay(OverlayPass& overlay) override {
        // The rectangles are added before the labels, the same order in which the plain loop draws
        // them.
        for (const OverlayQuad& quad : panel) overlay.add(quad);
        for (size_t i = 0; i < texts.size(); ++i) {
            // Cached: the same text and size again costs a comparison.
            texts[i].set(labels[i], 64);
            // Each label is shown at half its texture's size. The position and colour are repeated
            // in the plain loop and have to be changed in both.
            overlay.add({.position = {80.0f, 90.0f + 40.0f * i},
                         .size = glm::vec2(texts[i].size()) * 0.5f,
                         .color = {0.15f, 0.15f, 0.2f, 1},
                         .texture = &texts[i].texture()});
        }
    }
    std::vector<OverlayQuad> panel = panelQuads();
    std::vector<TextTexture> texts;
};

// The window is made on the first call and shared by the benchmarks, which each call this before
// they create any GL object. Vsync is off so that frames do not wait for a display.
Window& benchWindow() {
    static Window window({.headless = true, .vsync = false});
    return window;
}

// The view for the plain loop. The engine version takes its position from here but sets the 50
// degree field of view and the target (0, 1.2, 0) again on its own camera, so they must agree.
CameraMatrices camera() {
    CameraMatrices c;
    c.position = {5.5f, 6.0f, 8.0f};
    c.view = glm::lookAt(c.position, Vec3(0, 1.2f, 0), Vec3(0, 1, 0));
    c.projection = glm::perspective(glm::radians(50.0f), float(phoneFrame.x) / phoneFrame.y, 0.1f, 300.0f);
    return c;
}

// Builds the level from scene objects, then times new rope points, the render and the wait for GL.
// The set-up is outside the loop and is done again on each call of the function.
void BM_FrameLevelScene(benchmark::State& state) {
    Window& window = benchWindow();
    EngineContext context;
    Renderer renderer(window, frameOf(state));
    // Keeps the overlay laid out for the phone's size even when the target is a single pixel.
    renderer.setCanvasSize(phoneFrame);
    GameObject* cameraObject = GameObject::create("Main Camera");
    cameraObject->addComponent<Camera>()->fieldOfView = 50.0f;
    const CameraMatrices view = camera();
    cameraObject->transform()->setPosition(view.position);
    // glm::quatLookAt turns -z onto the direction it is given. The direction is negated, so it is
    // the object's +z that points at the target.
    cameraObject->transform()->setRotation(
        glm::quatLookAt(-glm::normalize(Vec3(0, 1.2f, 0) - view.position), Vec3(0, 1, 0)));
    for (const Part& part : levelParts()) {
        auto* mesh = GameObject::create("Part")->addComponent<MeshRenderer>();
        mesh->mesh = part.shape.kind;
        mesh->size = part.shape.size;
        mesh->color = part.color;
        mesh->castShadows = part.shape.kind != MeshKind::Plane;
        mesh->transform()->setPosition(part.position);
    }
    std::vector<RopeRenderer*> ropes;
    for (int i = 0; i < ropeCount; ++i) ropes.push_back(GameObject::create("Belt")->addComponent<RopeRenderer>());
    FontLibrary fonts(*FontFace::locate());
    LabelPanel panel(fonts);
    renderer.addOverlayDrawer(&panel);

    std::vector<Vec3> points;
    long frame = 0;
    for (auto _ : state) {
        // The points are worked out inside the timed loop in both versions, so this cost is the
        // same on either side.
        for (int i = 0; i < ropeCount; ++i) {
            ropePointsAt(i, frame, points);
            ropes[i]->setWorldPoints(points);
        }
        renderer.render();
        glFinish();
        ++frame;
    }
    // The renderer was given a pointer to the panel, and the panel, declared later, is destroyed
    // first.
    renderer.removeOverlayDrawer(&panel);
}

// The same picture's work without the engine: one program, raw buffers,
// a uniform per draw.
constexpr const char* plainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMatrix;
uniform mat4 uModel;
out vec3 vNormal;
out vec2 vTexCoord;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vTexCoord = aNormal.xy;
    gl_Position = uMatrix * uModel * vec4(aPosition, 1.0);
}
)";
// One program does both jobs. With uFlat at 1 a quad is its colour times the texture; otherwise a
// mesh is lit by one fixed light, from 0.4 facing away to 1.0 facing it. The texture coordinate
// comes from the x and y of the normal slot.
constexpr const char* plainFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uFlat;
uniform sampler2D uTexture;
void main() {
    if (uFlat == 1) {
        fragColor = uColor * texture(uTexture, vTexCoord);
    } else {
        float light = 0.4 + 0.6 * max(dot(normalize(vNormal), normalize(vec3(0.45, 1.0, 0.6))), 0.0);
        fragColor = vec4(uColor.rgb * light, 1.0);
    }
}
)";

GLuint compile(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Has no destructor: release() must be called by hand while the GL context is still there.
struct PlainMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    // The first call creates the buffers and the vertex layout. Later calls overwrite the vertices
    // only, so a mesh must keep its vertex count and indices. The tubes do, as a rope always has
    // 21 points.
    void upload(const MeshData& data, GLenum usage) {
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ibo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // The vertex array records this binding, so it is made while the array is bound, and
            // drawing then needs only the vertex array.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glEnableVertexAttribArray(1);
            // The normal follows the three floats of the position, 12 bytes into the vertex.
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
            glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), usage);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * 4, data.indices.data(), usage);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // This writes into the existing storage and cannot make it larger.
            glBufferSubData(GL_ARRAY_BUFFER, 0, data.vertices.size() * sizeof(Vertex), data.vertices.data());
        }
        count = static_cast<GLsizei>(data.indices.size());
    }
    // GL ignores the name 0, so a mesh that was never uploaded, such as a tube when no frame ran,
    // can be released too.
    void release() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

// Draws the same parts, ropes, rectangles and labels with direct GL calls. Fixed meshes are
// uploaded once before the loop; each frame rebuilds the tubes, draws the lit meshes with depth
// test and culling, then the overlay with blending.
void BM_FramePlainGL(benchmark::State& state) {
    benchWindow();
    RenderTarget target(frameOf(state));
    GLuint program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, plainVertex), fs = compile(GL_FRAGMENT_SHADER, plainFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Looked up once after linking, so the loop pays only for setting the values.
    const GLint matrixUniform = glGetUniformLocation(program, "uMatrix");
    const GLint modelUniform = glGetUniformLocation(program, "uModel");
    const GLint colorUniform = glGetUniformLocation(program, "uColor");
    const GLint flatUniform = glGetUniformLocation(program, "uFlat");

    const std::vector<Part> parts = levelParts();
    std::vector<PlainMesh> meshes(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) meshes[i].upload(parts[i].shape.build(), GL_STATIC_DRAW);
    std::vector<TubeMesh> tubes(ropeCount);
    std::vector<PlainMesh> tubeMeshes(ropeCount);
    // Quads as two triangles in pixel space, with the texture coordinate in
    // the normal slot.
    FontLibrary fonts(*FontFace::locate());
    LabelPanel panel(fonts);
    PlainMesh quad;
    // A unit square with corners from 0 to 1, which the model matrix scales to each quad's size.
    // The second triple holds the texture coordinate.
    quad.upload({{{{0, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {1, 1, 0}}, {{0, 1, 0}, {0, 1, 0}}},
                 {0, 1, 2, 0, 2, 3}},
                GL_STATIC_DRAW);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Rectangles without a texture go through the same shader: white times the colour leaves the
    // colour unchanged.
    Texture whiteTexture({1, 1}, white);
    // Top is 0 and bottom is the height, so y runs downwards as in the overlay's positions.
    const glm::mat4 pixels = glm::ortho(0.0f, float(phoneFrame.x), float(phoneFrame.y), 0.0f);

    const CameraMatrices view = camera();
    const glm::mat4 viewProjection = view.projection * view.view;
    std::vector<Vec3> points;
    long frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < ropeCount; ++i) {
            ropePointsAt(i, frame, points);
            tubes[i].update(points, 0.025f);
            tubeMeshes[i].upload(tubes[i].data(), GL_DYNAMIC_DRAW);
        }
        target.bind();
        glClearColor(0.55f, 0.75f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Set in each frame because the overlay part below switches both off.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glUseProgram(program);
        glUniformMatrix4fv(matrixUniform, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(flatUniform, 0);
        const auto drawMesh = [&](const PlainMesh& mesh, const glm::mat4& model, Color color) {
            glUniformMatrix4fv(modelUniform, 1, GL_FALSE, glm::value_ptr(model));
            glUniform4f(colorUniform, color.r, color.g, color.b, color.a);
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        };
        for (size_t i = 0; i < parts.size(); ++i) {
            drawMesh(meshes[i], glm::translate(glm::mat4(1.0f), parts[i].position), parts[i].color);
        }
        // Tube vertices are already in world space, hence the identity as model matrix.
        for (const PlainMesh& tube : tubeMeshes) drawMesh(tube, glm::mat4(1.0f), {0.15f, 0.15f, 0.18f, 1});

        // Quads lie on top of each other in drawing order, so they need no depth test. Culling
        // must be off too: the pixel projection flips y, which reverses the quad's winding.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniformMatrix4fv(matrixUniform, 1, GL_FALSE, glm::value_ptr(pixels));
        glUniform1i(flatUniform, 1);
        const auto drawQuad = [&](const OverlayQuad& q, GLuint texture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            // Scales first and then moves: for the quad at (40, 60) of size 1000 x 220, the corner
            // (1, 1) lands on (1040, 280). The corner radius is not used here, so the plain quads
            // have square corners.
            const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), Vec3(q.position, 0)), Vec3(q.size, 1));
            drawMesh(quad, model, {q.color.r, q.color.g, q.color.b, q.color.a});
        };
        for (const OverlayQuad& q : panel.panel) drawQuad(q, whiteTexture.id());
        for (size_t i = 0; i < panel.texts.size(); ++i) {
            const TextTexture& label = panel.texts[i];
            drawQuad({.position = {80.0f, 90.0f + 40.0f * i},
                      .size = glm::vec2(label.size()) * 0.5f,
                      .color = {0.15f, 0.15f, 0.2f, 1}},
                     label.texture().id());
        }
        // Switched off again so that the next frame's meshes are drawn without blending.
        glDisable(GL_BLEND);
        glFinish();
        ++frame;
    }
    for (PlainMesh& mesh : meshes) mesh.release();
    for (PlainMesh& mesh : tubeMeshes) mesh.release();
    quad.release();
    // The shaders are still attached, so GL only marks them here and frees them when the program
    // is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}

// The floor for the other two: binding the target, clearing it and waiting for GL. Subtract it to
// see what drawing the scene costs.
void BM_FrameEmpty(benchmark::State& state) {
    benchWindow();
    RenderTarget target(frameOf(state));
    for (auto _ : state) {
        target.bind();
        glClearColor(0.55f, 0.75f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
}

}  // namespace

// The plain loop is registered with the same two sizes, so the results can be compared size by
// size.
BENCHMARK(BM_FrameLevelScene)
    ->Args({1080, 1920})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FramePlainGL)
    ->Args({1080, 1920})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FrameEmpty)->Args({1080, 1920})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

CINCH_BENCHMARK_MAIN()
