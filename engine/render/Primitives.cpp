/*
 * Builds triangle meshes as plain vertex and index lists, without touching GL. The helpers that
 * add geometry append to a shared mesh and offset their indices by the vertex count found on
 * entry, so several can run on one mesh. Sphere and capsule are profiles spun about Y, a cylinder
 * is a spun profile closed by two discs, a box is six quads, and a plane lays out its own grid.
 * Triangles wind counter-clockwise seen from outside, as back-face culling in the scene pass
 * requires.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Adds a flat quad a-b-c-d (counter-clockwise seen from outside).
void addQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) mesh.vertices.push_back({p, normal});
    // Splits along the a-c diagonal. With four vertices already in the mesh, base is 4 and the
    // triangles are 4-5-6 and 4-6-7.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about Y from a profile of (radius, y, normal in the
// radial plane) points, smooth around the axis.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (radial, y)
};

// The profile must run from bottom to top, or the faces turn inwards, and segments must be at
// least 1 because the angle is divided by it.
void addRevolution(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    const int columns = segments + 1;  // the seam is doubled so indices stay simple
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s < columns; ++s) {
            const float angle = glm::two_pi<float>() * s / segments;
            // Z is negated so that growing angles move to the right seen from outside, which the
            // index order below relies on.
            const float cx = std::cos(angle), sz = -std::sin(angle);
            mesh.vertices.push_back({{p.radius * cx, p.y, p.radius * sz},
                                     glm::normalize(glm::vec3(p.normal.x * cx, p.normal.y, p.normal.x * sz))});
        }
    }
    // Written as row + 1 < size so that an empty profile adds nothing instead of wrapping below
    // zero. Where a row collapses onto a pole, one triangle of each pair has no area.
    for (size_t row = 0; row + 1 < profile.size(); ++row) {
        for (int s = 0; s < segments; ++s) {
            // With 24 segments a row holds 25 vertices: row 1, s 2 gives lower = base + 27 and
            // upper = base + 52.
            const uint32_t lower = base + static_cast<uint32_t>(row * columns + s);
            const uint32_t upper = lower + columns;
            mesh.indices.insert(mesh.indices.end(), {lower, lower + 1, upper + 1, lower, upper + 1, upper});
        }
    }
}

// The rim gets its own vertices with a vertical normal, so the edge against a cylinder's side
// stays sharp.
void addDisc(MeshData& mesh, float radius, float y, bool facingUp, int segments) {
    const auto center = static_cast<uint32_t>(mesh.vertices.size());
    const glm::vec3 normal(0, facingUp ? 1 : -1, 0);
    mesh.vertices.push_back({{0, y, 0}, normal});
    for (int s = 0; s < segments; ++s) {
        const float angle = glm::two_pi<float>() * s / segments;
        mesh.vertices.push_back({{radius * std::cos(angle), y, -radius * std::sin(angle)}, normal});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = center + 1 + s;
        // The modulo closes the fan: with 24 segments the last triangle joins center + 24 back to
        // center + 1.
        const uint32_t b = center + 1 + (s + 1) % segments;
        // The rim runs counter-clockwise seen from above, so a disc facing down needs its
        // triangles reversed.
        if (facingUp) {
            mesh.indices.insert(mesh.indices.end(), {center, a, b});
        } else {
            mesh.indices.insert(mesh.indices.end(), {center, b, a});
        }
    }
}

// Quarter circle from the equator (at yCenter) to the pole, outward.
void appendCap(std::vector<ProfilePoint>& profile, float radius, float yCenter, bool top, int rings,
               bool includeEquator) {
    for (int r = includeEquator ? 0 : 1; r <= rings; ++r) {
        const float theta = glm::half_pi<float>() * r / rings;  // 0 at the equator
        const float c = std::cos(theta), s = std::sin(theta);
        profile.push_back({radius * c, yCenter + (top ? radius * s : -radius * s), {c, top ? s : -s}});
    }
}

}  // namespace

// Each face has its own four vertices, 24 in total, because neighbouring faces need different
// normals at a shared corner.
MeshData Primitives::box(glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    MeshData mesh;
    addQuad(mesh, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    addQuad(mesh, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
    addQuad(mesh, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    addQuad(mesh, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    addQuad(mesh, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    addQuad(mesh, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
    return mesh;
}

// With 16 rings there are 17 rows: r = 0 is the south pole, r = 8 the equator, r = 16 the north
// pole. Rings must be at least 1.
MeshData Primitives::sphere(float radius, int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float phi = glm::pi<float>() * r / rings - glm::half_pi<float>();  // south to north
        profile.push_back({radius * std::cos(phi), radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
    }
    MeshData mesh;
    addRevolution(mesh, profile, segments);
    return mesh;
}

MeshData Primitives::capsule(float radius, float height, int segments, int capRings) {
    // A height of 1.8 with radius 0.3 gives 0.6, and 2 * (0.6 + 0.3) is 1.8 again. A height below
    // two radii gives 0, which leaves a full sphere.
    const float halfBody = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> bottom;
    appendCap(bottom, radius, -halfBody, false, capRings, true);
    std::vector<ProfilePoint> profile(bottom.rbegin(), bottom.rend());  // pole to equator
    // Both equators stay in the profile: the strip of faces between them is the straight body.
    appendCap(profile, radius, halfBody, true, capRings, true);
    MeshData mesh;
    addRevolution(mesh, profile, segments);
    return mesh;
}

MeshData Primitives::cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    MeshData mesh;
    addRevolution(mesh, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
    addDisc(mesh, radius, h, true, segments);
    addDisc(mesh, radius, -h, false, segments);
    return mesh;
}

MeshData Primitives::plane(glm::vec2 size) {
    // Lighting is per vertex: a grid of cells of at most four metres keeps
    // the fog smooth across a large ground.
    const glm::ivec2 cells = glm::clamp(glm::ivec2(glm::ceil(size / 4.0f)), glm::ivec2(1), glm::ivec2(64));
    MeshData mesh;
    for (int z = 0; z <= cells.y; ++z) {
        for (int x = 0; x <= cells.x; ++x) {
            // Maps grid steps to -0.5..0.5 of the size: a side of 10 has ceil(10 / 4) = 3 cells,
            // with vertices at -5, -1.67, 1.67 and 5.
            const glm::vec2 p = (glm::vec2(x, z) / glm::vec2(cells) - 0.5f) * size;
            mesh.vertices.push_back({{p.x, 0, p.y}, {0, 1, 0}});
        }
    }
    for (int z = 0; z < cells.y; ++z) {
        for (int x = 0; x < cells.x; ++x) {
            const auto a = static_cast<uint32_t>(z * (cells.x + 1) + x);
            const auto c = a + static_cast<uint32_t>(cells.x + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, c + 1, a, c + 1, a + 1});
        }
    }
    return mesh;
}

}  // namespace engine
