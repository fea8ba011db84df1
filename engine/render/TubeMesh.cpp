/*
 * Sweeps a ring of vertices along a polyline and caps both ends. An update rebuilds positions and
 * normals on the CPU and sets flags; mesh() reads them to choose between creating the GPU copy,
 * updating it in full or overwriting only its vertices. The vertex layout (rings, then start cap,
 * then end cap) is shared by update and buildIndices and must change in both.
 */
#include "engine/render/TubeMesh.h"

#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Expects a unit direction. Switching the helper at 0.9 keeps the cross product away from zero:
// for (0, 1, 0) the x axis is used and gives (0, 0, -1).
glm::vec3 anyPerpendicular(glm::vec3 direction) {
    const glm::vec3 helper = std::abs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(direction, helper));
}

}  // namespace

TubeMesh::TubeMesh(int sides) : sides_(sides) { assert(sides >= 3); }

void TubeMesh::update(std::span<const glm::vec3> points, float radius) {
    if (points.size() < 2) {
        if (pointCount_ != 0) {
            data_ = {};
            pointCount_ = 0;
            topologyChanged_ = true;
        }
        return;
    }
    if (points.size() != pointCount_) {
        pointCount_ = points.size();
        buildIndices(pointCount_);
        topologyChanged_ = true;
    }
    verticesChanged_ = true;

    const size_t n = points.size();
    const auto sides = static_cast<size_t>(sides_);
    // With 2 points and 8 sides: 16 ring vertices plus two caps of 9 (centre and rim), 34 in all.
    data_.vertices.resize(n * sides + 2 * (sides + 1));

    glm::vec3 lastTangent(0, 0, 1);
    // Spans both neighbours inside the line and the single neighbour at an end. It remembers the
    // last direction, so points must be visited in order.
    auto tangentAt = [&](size_t i) {
        const glm::vec3 span = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        const float length = glm::length(span);
        // Coincident points (a rope resting on itself) keep the last direction.
        if (length > 1e-6f) lastTangent = span / length;
        return lastTangent;
    };

    glm::vec3 tangent = tangentAt(0);
    glm::vec3 normal = anyPerpendicular(tangent);
    const glm::vec3 firstTangent = tangent;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            tangent = tangentAt(i);
            // Parallel transport: remove from the old normal its part along
            // the new tangent, which turns it by the bend and no further.
            const glm::vec3 projected = normal - glm::dot(normal, tangent) * tangent;
            // The projection vanishes when the line turns straight into the old normal; then a
            // fresh perpendicular is taken.
            normal = glm::length(projected) > 1e-4f ? glm::normalize(projected) : anyPerpendicular(tangent);
        }
        const glm::vec3 binormal = glm::cross(tangent, normal);
        for (size_t s = 0; s < sides; ++s) {
            const float angle = glm::two_pi<float>() * s / sides;
            const glm::vec3 outward = std::cos(angle) * normal + std::sin(angle) * binormal;
            data_.vertices[i * sides + s] = {points[i] + outward * radius, outward};
        }
    }

    // Caps: copies of the end rings with the tube's end direction as normal.
    const size_t startCap = n * sides;
    const size_t endCap = startCap + sides + 1;
    data_.vertices[startCap] = {points[0], -firstTangent};
    data_.vertices[endCap] = {points[n - 1], tangent};
    for (size_t s = 0; s < sides; ++s) {
        data_.vertices[startCap + 1 + s] = {data_.vertices[s].position, -firstTangent};
        data_.vertices[endCap + 1 + s] = {data_.vertices[(n - 1) * sides + s].position, tangent};
    }
}

void TubeMesh::buildIndices(size_t pointCount) {
    const auto sides = static_cast<uint32_t>(sides_);
    const auto n = static_cast<uint32_t>(pointCount);
    data_.indices.clear();
    for (uint32_t i = 0; i + 1 < n; ++i) {
        for (uint32_t s = 0; s < sides; ++s) {
            const uint32_t a = i * sides + s;
            // The modulo joins the last side to the first: with 8 sides, s = 7 pairs with 0. Both
            // triangles run counter-clockwise seen from outside.
            const uint32_t b = i * sides + (s + 1) % sides;
            const uint32_t c = a + sides;
            const uint32_t d = b + sides;
            data_.indices.insert(data_.indices.end(), {a, b, d, a, d, c});
        }
    }
    const uint32_t startCap = n * sides;
    const uint32_t endCap = startCap + sides + 1;
    for (uint32_t s = 0; s < sides; ++s) {
        const uint32_t next = (s + 1) % sides;
        // The two caps wind in opposite orders, so each faces away from the tube.
        data_.indices.insert(data_.indices.end(), {startCap, startCap + 1 + next, startCap + 1 + s});
        data_.indices.insert(data_.indices.end(), {endCap, endCap + 1 + s, endCap + 1 + next});
    }
}

const Mesh& TubeMesh::mesh() {
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>(data_, Mesh::Usage::Dynamic);
    } else if (topologyChanged_) {
        mesh_->update(data_);
    } else if (verticesChanged_) {
        mesh_->updateVertices(data_);
    }
    // One upload covers all updates since the last call.
    topologyChanged_ = verticesChanged_ = false;
    return *mesh_;
}

}  // namespace engine
