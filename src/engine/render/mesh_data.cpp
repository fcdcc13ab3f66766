#include "engine/render/private/mesh_data.h"

#include "engine/core/math.h"

namespace engine {
namespace {

// Rings are even, so a capsule splits at the equator.
struct Tessellation {
    int segments, rings;
};
constexpr Tessellation Full{12, 8};
constexpr Tessellation Low{8, 6};
constexpr int SphereSegments = Full.segments;

// Here u and v are half-extents, and u cross v must point along the normal to keep the winding
// counter-clockwise from outside.
void AddQuad(MeshData& mesh, const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& normal) {
    // Taken before the corners are added, so the indices point at this quad's own four vertices.
    const auto base = static_cast<uint16_t>(mesh.vertices.size());
    const Vec3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
    for (const Vec3& c : corners) {
        mesh.vertices.push_back(MeshVertex{c.x, c.y, c.z, 0, normal.x, normal.y, normal.z});
    }
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (uint16_t i : quad) {
        mesh.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

MeshData Box() {
    MeshData mesh;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        // The axes rotate cyclically, so u cross v equals n. The opposite face swaps u and v to
        // flip the winding. Corners are not shared between faces, which gives 24 vertices with
        // flat normals.
        const Vec3 n = axes[a], u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
        AddQuad(mesh, n * 0.5f, u * 0.5f, v * 0.5f, n);
        AddQuad(mesh, -n * 0.5f, v * 0.5f, u * 0.5f, -n);
    }
    return mesh;
}

// A UV sphere of radius 0.5; for a capsule the equator ring is doubled so the halves can part. Each
// pole is one vertex and each ring closes on its own first vertex: the software renderer shades every
// vertex it is given and sets up every triangle, so the copies along the seam and the poles' slivers of
// no area would cost without drawing a pixel.
MeshData Sphere(bool capsule, Tessellation detail) {
    const int segments = detail.segments, rings = detail.rings;
    MeshData mesh;
    const int half = rings / 2;
    const int lastRing = rings + (capsule ? 1 : 0);
    // The index of the ring's first vertex; a pole's only one stands for all of its segments.
    std::vector<uint16_t> ringStart;
    for (int ring = 0; ring <= lastRing; ++ring) {
        ringStart.push_back(static_cast<uint16_t>(mesh.vertices.size()));
        const int r = capsule && ring > half ? ring - 1 : ring;
        const float side = !capsule ? 0.0f : (ring <= half ? 1.0f : -1.0f);
        const bool pole = ring == 0 || ring == lastRing;
        const float phi = Pi * static_cast<float>(r) / rings; // 0 at the top
        for (int s = 0; s < (pole ? 1 : segments); ++s) {
            const float theta = 2 * Pi * static_cast<float>(s) / segments;
            const Vec3 n =
                pole ? Vec3(0, ring == 0 ? 1 : -1, 0)
                     : Vec3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            mesh.vertices.push_back(MeshVertex{n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, side, n.x, n.y, n.z});
        }
    }
    const auto at = [&](int ring, int s) {
        const bool pole = ring == 0 || ring == lastRing;
        return static_cast<uint16_t>(ringStart[static_cast<size_t>(ring)] + (pole ? 0 : s % segments));
    };
    for (int ring = 0; ring < lastRing; ++ring) {
        for (int s = 0; s < segments; ++s) {
            const uint16_t a = at(ring, s), a1 = at(ring, s + 1), b = at(ring + 1, s),
                           b1 = at(ring + 1, s + 1);
            if (a != a1) {
                mesh.indices.insert(mesh.indices.end(), {a, a1, b});
            }
            if (b != b1) {
                mesh.indices.insert(mesh.indices.end(), {b, a1, b1});
            }
        }
    }
    return mesh;
}

// A round solid along y from -0.5 to 0.5: radius 0.5 at the bottom, `topRadius` at the top, with flat
// caps (none at a point). Side normals lean with the slope so a cone shades as a cone.
MeshData Round(float topRadius) {
    MeshData mesh;
    const float slope = 0.5f - topRadius; // radius lost over the unit height
    // Each ring closes on its own first vertex, as the sphere's do.
    for (int s = 0; s < SphereSegments; ++s) {
        const float theta = 2 * Pi * static_cast<float>(s) / SphereSegments;
        const float c = std::cos(theta), sn = std::sin(theta);
        const Vec3 n = glm::normalize(Vec3(c, slope, sn));
        mesh.vertices.push_back(MeshVertex{c * 0.5f, -0.5f, sn * 0.5f, 0, n.x, n.y, n.z});
        mesh.vertices.push_back(MeshVertex{c * topRadius, 0.5f, sn * topRadius, 0, n.x, n.y, n.z});
    }
    for (int s = 0; s < SphereSegments; ++s) {
        const auto a = static_cast<uint16_t>(2 * s);
        const auto next = static_cast<uint16_t>(2 * ((s + 1) % SphereSegments));
        mesh.indices.insert(mesh.indices.end(), {a, static_cast<uint16_t>(a + 1), next});
        // A cone's top edge is its tip: the second half of the quad would have no area.
        if (topRadius > 0) {
            mesh.indices.insert(mesh.indices.end(),
                                {next, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(next + 1)});
        }
    }
    const auto cap = [&mesh](float y, float radius, float ny) {
        const auto centre = static_cast<uint16_t>(mesh.vertices.size());
        mesh.vertices.push_back(MeshVertex{0, y, 0, 0, 0, ny, 0});
        for (int s = 0; s < SphereSegments; ++s) {
            const float theta = 2 * Pi * static_cast<float>(s) / SphereSegments;
            mesh.vertices.push_back(
                MeshVertex{std::cos(theta) * radius, y, std::sin(theta) * radius, 0, 0, ny, 0});
        }
        for (int s = 0; s < SphereSegments; ++s) {
            const auto a = static_cast<uint16_t>(centre + 1 + s);
            const auto b = static_cast<uint16_t>(centre + 1 + (s + 1) % SphereSegments);
            if (ny > 0) {
                mesh.indices.insert(mesh.indices.end(), {centre, b, a});
            } else {
                mesh.indices.insert(mesh.indices.end(), {centre, a, b});
            }
        }
    };
    cap(-0.5f, 0.5f, -1);
    if (topRadius > 0) {
        cap(0.5f, topRadius, 1);
    }
    return mesh;
}

} // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh, bool lowDetail) {
    const Tessellation round = lowDetail ? Low : Full;
    switch (mesh) {
    case PrimitiveMesh::Box:
        return Box();
    case PrimitiveMesh::Sphere:
        return Sphere(false, round);
    case PrimitiveMesh::Capsule:
        return Sphere(true, round);
    case PrimitiveMesh::Cylinder:
        return Round(0.5f);
    case PrimitiveMesh::Cone:
        return Round(0);
    case PrimitiveMesh::Plane:
    case PrimitiveMesh::Quad: {
        MeshData plane;
        AddQuad(plane, Vec3(0, 0, 0), Vec3(0, 0, 0.5f), Vec3(0.5f, 0, 0), Vec3(0, 1, 0));
        return plane;
    }
    }
    return Box();
}

} // namespace engine
