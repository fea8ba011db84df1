/*
 * Checks generated geometry on the CPU, then its upload to the GPU. The primitives are tested for
 * extent, unit normals and winding. The tube tests feed curves from arc() to a TubeMesh and
 * measure its vertices against the same points, with distanceToPolyline() as an independent
 * yardstick. The last test needs a GL context and watches the vertex buffer while the tube changes
 * shape.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/TubeMesh.h"
#include "tests/engine/render/OffscreenGl.h"

namespace engine {
namespace {

struct ShapeCase {
    std::string name;
    MeshData data;
    glm::vec3 size;  // expected extent of the bounds
};

// The extents show what the parameters mean: a capsule of radius 0.25 and height 2 is 2 tall in
// all, caps included, and the plane lies flat with no extent in y.
std::vector<ShapeCase> shapes() {
    return {
        {"box", Primitives::box({1, 2, 3}), {1, 2, 3}},
        {"sphere", Primitives::sphere(0.5f), {1, 1, 1}},
        {"capsule", Primitives::capsule(0.25f, 2.0f), {0.5f, 2, 0.5f}},
        {"cylinder", Primitives::cylinder(0.5f, 3.0f), {1, 3, 1}},
        {"plane", Primitives::plane({4, 6}), {4, 0, 6}},
    };
}

// Every triangle of a convex shape centred on the origin faces away from
// the centre (counter-clockwise seen from outside) and agrees with its
// vertex normals; the bounds have the asked-for size.
TEST(PrimitivesTest, ShapesHaveTheirSizeAndFaceOutwards) {
    for (const ShapeCase& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const MeshData& mesh = shape.data;
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both corners.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(hi[axis] - lo[axis], shape.size[axis], 1e-4f);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vertex& a = mesh.vertices[mesh.indices[i]];
            const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
            const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 faceNormal = glm::cross(b.position - a.position, c.position - a.position);
            // Triangles collapsed at a pole have almost no area, so their cross product gives no
            // reliable direction.
            if (glm::length(faceNormal) < 1e-7f) continue;  // pole slivers of round shapes
            const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            // Zero has to pass: the plane goes through the origin, so its centroids are
            // perpendicular to its normal. The strict check against the vertex normals below still
            // catches a plane wound the wrong way.
            EXPECT_GE(glm::dot(faceNormal, centroid), 0.0f) << "triangle " << i / 3;
            EXPECT_GT(glm::dot(faceNormal, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
        }
    }
}

// A curve from x = 0 to x = 2 that rises to about bend in the middle and drifts to 0.3 in z. It
// needs at least two points, since t divides by count - 1.
std::vector<glm::vec3> arc(int count, float bend) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / (count - 1);
        points.push_back({t * 2.0f, bend * std::sin(t * 3.14159f), 0.3f * t});
    }
    return points;
}

float distanceToPolyline(glm::vec3 p, const std::vector<glm::vec3>& line) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec3 a = line[i], ab = line[i + 1] - a;
        // Projects p onto the segment and clamps to its ends. For p = (3, 1, 0) and a segment from
        // the origin to (2, 0, 0), t is 6 / 4 = 1.5, clamped to 1, and the distance is taken from
        // the end point. Neighbouring points must differ, or this divides by zero.
        const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + t * ab)));
    }
    return best;
}

TEST(TubeMeshTest, RingsSurroundEachPointAtTheRadius) {
    TubeMesh tube(8);
    const std::vector<glm::vec3> points = arc(12, 0.8f);
    const float radius = 0.05f;
    tube.update(points, radius);
    const MeshData& data = tube.data();
    // For 12 points this is 96 ring vertices plus 18 more. The rings come first, which is why the
    // loop can find vertex s of ring i at i * 8 + s.
    ASSERT_EQ(data.vertices.size(), points.size() * 8 + size_t{2} * 9);
    for (size_t i = 0; i < points.size(); ++i) {
        glm::vec3 center(0.0f);
        for (int s = 0; s < 8; ++s) {
            const Vertex& v = data.vertices[i * 8 + s];
            center += v.position;
            EXPECT_NEAR(glm::length(v.position - points[i]), radius, 1e-5f);
            // Normals point away from the rope's centre line.
            EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position - points[i])), 1.0f, 1e-4f);
        }
        // The radius check alone would accept vertices bunched on one side; their mean falling on
        // the point shows that the ring is spread evenly around it.
        EXPECT_LT(glm::length(center / 8.0f - points[i]), 1e-5f);
    }
    // No vertex strays from the rope: the tube holds to its polyline.
    for (const Vertex& v : data.vertices) EXPECT_LE(distanceToPolyline(v.position, points), radius + 1e-4f);
}

TEST(TubeMeshTest, FollowsMovedPointsKeepingItsTopology) {
    TubeMesh tube(6);
    std::vector<glm::vec3> points = arc(10, 0.0f);
    tube.update(points, 0.1f);
    // A copy, because the next update works on the same tube data.
    const std::vector<uint32_t> indices = tube.data().indices;
    points = arc(10, 1.5f);
    tube.update(points, 0.1f);
    EXPECT_EQ(tube.data().indices, indices);
    for (const Vertex& v : tube.data().vertices) EXPECT_LE(distanceToPolyline(v.position, points), 0.1f + 1e-4f);
}

TEST(TubeMeshTest, CoincidentPointsAndTooFewPointsAreHandled) {
    TubeMesh tube(8);
    // The middle segment has zero length, and normalising its direction would produce NaN.
    const std::vector<glm::vec3> resting = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    tube.update(resting, 0.1f);
    for (const Vertex& v : tube.data().vertices) {
        EXPECT_FALSE(std::isnan(v.position.x) || std::isnan(v.normal.x));
    }
    const std::vector<glm::vec3> single = {{0, 0, 0}};
    // Reuses the tube that has just held a full mesh, so the indices of the earlier shape must be
    // cleared as well.
    tube.update(single, 0.1f);
    EXPECT_TRUE(tube.data().indices.empty());
}

class MeshGpuTest : public test::OffscreenGl {};

TEST_F(MeshGpuTest, TubeBufferIsOverwrittenInPlaceWhileThePointCountHolds) {
    TubeMesh tube(8);
    tube.update(arc(20, 0.2f), 0.05f);
    // The reference is kept across the second update and read again at the end for the new bounds.
    const Mesh& mesh = tube.mesh();
    EXPECT_EQ(mesh.indexCount(), static_cast<int>(tube.data().indices.size()));
    GLint before = 0;
    // Relies on mesh() leaving its vertex buffer bound, as the test binds none itself.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &before);
    GLint sizeBefore = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &sizeBefore);
    tube.update(arc(20, 0.9f), 0.05f);
    // Called for its effect on the buffer, which is queried next; the reference from before is
    // still the one in use.
    tube.mesh();
    GLint after = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &after);
    GLint sizeAfter = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &sizeAfter);
    // An equal name and size show that 20 new points went into the existing buffer without a new
    // one being made.
    EXPECT_EQ(after, before);
    EXPECT_EQ(sizeAfter, sizeBefore);
    // The rope's peak of 0.9 plus its radius gives 0.95. The tolerance covers samples and ring
    // vertices that miss the exact top, while the old shape's 0.25 would fail.
    EXPECT_NEAR(mesh.bounds().max.y, 0.9f + 0.05f, 0.02f);
}

}  // namespace
}  // namespace engine
