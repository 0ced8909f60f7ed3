/*
 * Checks the mesh generators, the mesh builder and the polygon triangulation against sizes and
 * volumes worked out by hand. Solids() is a table of named shapes, each with a function that makes
 * it, its expected volume and a tolerance; the volume test and the normal test both walk through
 * it. The later tests cover bevel limits, wheels, triangulation, material slots, mirroring and
 * projected UVs. The last one feeds damaged boxes to the mesh checks themselves, because many
 * tests here rely on them to notice faults.
 */
#include "content/meshes/MeshBuilder.h"
#include "content/meshes/MeshChecks.h"
#include "content/meshes/Primitives.h"
#include "content/meshes/Sweeps.h"
#include "content/meshes/WheelMeshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

namespace {

using namespace Content::Meshes;
using Engine::MeshData;
constexpr float kPi = Engine::Math::Pi;

// The maker is stored as a function, so a mesh is built inside the test loop, after its name has
// been put in the failure trace.
struct SolidCase {
    const char* name;
    std::function<MeshData()> make;
    float expectedVolume;
    float tolerance;  // relative
};

// An L-shaped outline: concave, so its caps need real triangulation.
const Vector2 kEll[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// Flat-sided shapes have exact volumes and tight tolerances. Round ones are built from flat facets
// and fall a little short of the true volume: a 64-sided cylinder holds about 0.16 % less than a
// round one, within its 1 %.
std::vector<SolidCase> Solids() {
    return {
        {"Box",
         [] {
             return Box({2.0f, 1.0f, 3.0f});
         },
         6.0f, 1e-4f},
        // A 2 m cube with 0.2 m bevels loses a prism of b^2/2 x 1.6 m per edge, and each corner keeps
        // only the tetrahedron b^3/6 of its b^3 cube.
        {"BevelBox",
         [] {
             // With b = 0.2 the loss is 0.384 for the edges and about 0.053 for the corners, which
             // leaves about 7.563 of the 8.
             return BevelBox({2.0f, 2.0f, 2.0f}, 0.2f);
         },
         8.0f - 12.0f * 0.02f * 1.6f - 8.0f * (5.0f / 6.0f) * 0.008f, 1e-4f},
        {"Wedge", [] { return Wedge(1.0f, 2.0f, 1.0f, 0.0f); }, 1.0f, 1e-4f},
        {"WedgeWithNose", [] { return Wedge(1.0f, 2.0f, 1.0f, 0.5f); }, 1.5f, 1e-4f},
        {"CylinderSmooth", [] { return Cylinder(1.0f, 2.0f, 64, true); }, 2.0f * kPi, 0.01f},
        {"CylinderFlat", [] { return Cylinder(1.0f, 2.0f, 6, false); }, 1.5f * std::sqrt(3.0f) * 2.0f, 1e-4f},
        {"Sphere", [] { return Sphere(1.0f, 48, 24); }, 4.0f / 3.0f * kPi, 0.02f},
        {"Capsule", [] { return Capsule(0.5f, 2.0f, 48, 12); },
         kPi * 0.25f * 2.0f + 4.0f / 3.0f * kPi * 0.125f, 0.02f},
        {"ExtrudeConcave",
         [] {
             // The outline has an area of 2 + 1 = 3 and is drawn along a path of length 3, giving
             // 9. Caps that filled in the notch would enclose more or fail to close.
             const Vector3 path[] = {{0, 0, 0}, {0, 0, 3}};
             return Extrude(kEll, path);
         },
         3.0f * 3.0f, 1e-3f},
        {"ExtrudeClockwiseOutline",
         [] {
             // This square runs clockwise, opposite to the other outlines, and the result must
             // still face outward.
             const Vector2 cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
             const Vector3 path[] = {{0, 0, 0}, {2, 0, 0}};
             return Extrude(cw, path);
         },
         2.0f, 1e-3f},
        // Straight up along the frame's own up axis: the sideways axis must not collapse.
        {"ExtrudeAlongUp",
         [] {
             const Vector2 square[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
             const Vector3 path[] = {{0, 0, 0}, {0, 2, 0}};
             return Extrude(square, path);
         },
         2.0f, 1e-3f},
        {"LatheSolid",
         [] {
             // The profile starts and ends at x = 0, on the axis, so the turned shape closes
             // itself without separate caps.
             const Vector2 p[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
             return Lathe(p, 64);
         },
         kPi, 0.01f},
        {"Loft",
         [] {
             std::vector<std::vector<Vector3>> rings;
             // The rings are wound alike and spaced evenly, a unit square carried over a length of
             // 2.
             for (float z : {0.0f, 1.0f, 2.0f})
                 rings.push_back({{-0.5f, -0.5f, z}, {0.5f, -0.5f, z}, {0.5f, 0.5f, z}, {-0.5f, 0.5f, z}});
             return Loft(rings);
         },
         2.0f, 1e-4f},
    };
}

TEST(MeshPrimitives, SolidsAreClosedOutwardAndOfTheRightVolume) {
    for (const auto& c : Solids()) {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        EXPECT_TRUE(MeshChecks::IsWellFormed(m));
        EXPECT_TRUE(MeshChecks::IsClosed(m));
        // The tolerance is relative, so it is scaled by the volume: for the sphere, 2 % of about
        // 4.19 is 0.084. An inside-out solid would give a negative volume and fail here too.
        EXPECT_NEAR(SignedVolume(m), c.expectedVolume, c.expectedVolume * c.tolerance);
    }
}

TEST(MeshPrimitives, StoredNormalsAgreeWithTheWinding) {
    // Flat solids: each vertex normal is its face normal. Round ones: on the same side.
    for (const auto& c : Solids()) {
        SCOPED_TRACE(c.name);
        const MeshData m = c.make();
        for (const auto& s : m.submeshes)
            for (size_t i = 0; i + 2 < s.size(); i += 3) {
                // The face direction comes from the order of the indices alone, so this compares
                // winding with the stored normals.
                const Vector3 face = Engine::Math::Normalize(glm::cross(
                    m.positions[s[i + 1]] - m.positions[s[i]], m.positions[s[i + 2]] - m.positions[s[i]]));
                // A dot product above 0.2 allows up to about 78 degrees between the two, room
                // enough for smooth normals that lean away from their facet.
                for (size_t k = 0; k < 3; ++k) ASSERT_GT(glm::dot(face, m.normals[s[i + k]]), 0.2f);
            }
    }
}

TEST(MeshPrimitives, ConvexSolidsFaceAwayFromTheirCentre) {
    for (const MeshData& m : {Box({1, 2, 3}), BevelBox({1, 2, 3}, 0.3f), Cylinder(0.5f, 1.0f, 8, false)})
        for (size_t i = 0; i + 2 < m.submeshes[0].size(); i += 3) {
            const auto& s = m.submeshes[0];
            // These solids are convex and have the origin inside, so the way from the origin to a
            // triangle's centroid points outward and needs no further reference.
            const Vector3 centroid =
                (m.positions[s[i]] + m.positions[s[i + 1]] + m.positions[s[i + 2]]) / 3.0f;
            EXPECT_GT(glm::dot(m.normals[s[i]], centroid), 0.0f) << m.name;
        }
}

TEST(MeshPrimitives, BevelLargerThanTheBoxIsClamped) {
    // A bevel of 5 on a box only 0.2 thick would push the faces past each other. The outer size
    // must stay 0.2 and the volume positive.
    const MeshData m = BevelBox({0.2f, 1.0f, 1.0f}, 5.0f);
    EXPECT_TRUE(MeshChecks::IsWellFormed(m));
    EXPECT_TRUE(MeshChecks::IsClosed(m));
    Vector3 mn, mx;
    m.Bounds(mn, mx);
    EXPECT_NEAR(mx.x - mn.x, 0.2f, 1e-5f);
    EXPECT_GT(SignedVolume(m), 0.0f);
}

TEST(MeshPrimitives, WheelPartsAreClosedAndFaceOutOnBothSides) {
    WheelShape shape;
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        MeshData tyre = Tyre(shape), rim = Rim(shape);
        // The parts are built for the right side; mirroring across x makes the left one.
        if (left) {
            MirrorX(tyre);
            MirrorX(rim);
        }
        ASSERT_EQ(tyre.submeshes.size(), 2u);  // rubber, painted band
        EXPECT_FALSE(tyre.submeshes[1].empty());
        ASSERT_EQ(rim.submeshes.size(), 1u);
        for (const MeshData* m : {&tyre, &rim}) {
            EXPECT_TRUE(MeshChecks::IsWellFormed(*m));
            EXPECT_TRUE(MeshChecks::IsClosed(*m));
            EXPECT_GT(SignedVolume(*m), 0.0f);
        }
        Vector3 mn, mx;
        tyre.Bounds(mn, mx);
        // The top must reach the radius almost exactly, while z gets a wider tolerance, which
        // leaves room for a ring with no vertex exactly at the front.
        EXPECT_NEAR(mx.y, shape.radius, 1e-4f);  // turns about x, so y and z reach the radius
        EXPECT_NEAR(mx.z, shape.radius, 0.01f);
        EXPECT_NEAR(mx.x - mn.x, shape.width, 1e-4f);
        // The painted band sits on the outer face: +x on the right wheel, -x on the left.
        for (uint32_t i : tyre.submeshes[1])
            EXPECT_NEAR(tyre.positions[i].x, (left ? -1.0f : 1.0f) * shape.width * 0.5f, 1e-4f);
        rim.Bounds(mn, mx);
        // Takes the larger reach of up and down, so a rim that sticks out on either side is
        // caught.
        EXPECT_LT(std::max(mx.y, -mn.y), shape.rimRadius);
    }
}

TEST(MeshPrimitives, OneMeshWheelKeepsTyreBandAndRimApart) {
    WheelShape shape;
    const MeshData wheel = Wheel(shape), tyre = Tyre(shape), rim = Rim(shape);
    // The tyre's two submeshes come first and the rim's one follows. Comparing index counts shows
    // that no part was merged into another or lost.
    ASSERT_EQ(wheel.submeshes.size(), 3u);
    EXPECT_EQ(wheel.submeshes[0].size(), tyre.submeshes[0].size());
    EXPECT_EQ(wheel.submeshes[1].size(), tyre.submeshes[1].size());
    EXPECT_EQ(wheel.submeshes[2].size(), rim.submeshes[0].size());
    EXPECT_TRUE(MeshChecks::IsWellFormed(wheel));
    EXPECT_TRUE(MeshChecks::IsClosed(wheel));
}

TEST(MeshPolygons, TriangulationCoversTheOutlineInEitherWinding) {
    for (bool reversed : {false, true}) {
        std::vector<Vector2> ell(std::begin(kEll), std::end(kEll));
        if (reversed) std::reverse(ell.begin(), ell.end());
        const auto tris = TriangulatePolygon(ell);
        // Six corners give four triangles of three indices each.
        ASSERT_EQ(tris.size(), 12u);  // n - 2 triangles
        float area = 0.0f;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector2 t[] = {ell[tris[i]], ell[tris[i + 1]], ell[tris[i + 2]]};
            // The function returns twice the area, hence the half below. The positive sign is
            // required for the reversed outline as well, so the triangles do not inherit its
            // winding.
            const float a2 = SignedArea2(t);
            EXPECT_GT(a2, 0.0f);  // counter-clockwise
            area += a2 * 0.5f;
        }
        // The L covers 2 + 1 = 3. Every triangle counts as positive, so any that overlapped
        // another on top of full cover would push the sum above that.
        EXPECT_NEAR(area, 3.0f, 1e-5f);
    }
    // Two points enclose nothing, and the answer is an empty list.
    EXPECT_TRUE(TriangulatePolygon(std::vector<Vector2>{{0, 0}, {1, 0}}).empty());
}

TEST(MeshBuilderTest, SlotsKeepTheirFirstUseOrderAndDropFacesWithoutArea) {
    MeshBuilder b("Test");
    // Declared slots take the first places even before they are used; trim is not declared and so
    // lands behind them.
    b.DeclareSlots({"skin", "glass"});
    b.Triangle("trim", {0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    b.Triangle("skin", {0, 0, 0}, {0, 0, 0}, {1, 0, 0});  // no area: dropped
    // Build is called on an rvalue, so the builder is given up here and not used again.
    SlottedMesh out = std::move(b).Build();
    ASSERT_EQ(out.materials, (std::vector<std::string>{"skin", "glass", "trim"}));
    // The only skin triangle was dropped, but the slot keeps an empty submesh, so materials and
    // submeshes still match by index.
    EXPECT_TRUE(out.mesh.submeshes[0].empty());
    EXPECT_EQ(out.mesh.submeshes[2].size(), 3u);
    // Cross(b - a, c - a) of (0,0,0), (0,1,0), (1,0,0) is -z: the face looks back.
    EXPECT_NEAR(out.mesh.normals[0].z, -1.0f, 1e-6f);
}

TEST(MeshBuilderTest, MirroredPiecesStillFaceOut) {
    MeshBuilder b("Mirror");
    // The right-hand factor applies first: the box moves to x = 2 and is then mirrored to x = -2,
    // where it spans -2.5 to -1.5.
    const Engine::Matrix4 mirror = glm::scale(Engine::Matrix4(1.0f), Vector3(-1, 1, 1)) *
                                   glm::translate(Engine::Matrix4(1.0f), Vector3(2, 0, 0));
    b.Add("skin", Box({1, 1, 1}), mirror);
    SlottedMesh out = std::move(b).Build();
    // A mirror reverses the winding, so the builder has to turn the triangles round again; without
    // that the volume would be -1.
    EXPECT_NEAR(SignedVolume(out.mesh), 1.0f, 1e-4f);
    EXPECT_TRUE(MeshChecks::IsClosed(out.mesh));
    Vector3 mn, mx;
    out.mesh.Bounds(mn, mx);
    EXPECT_NEAR(mn.x, -2.5f, 1e-5f);
    for (size_t i = 0; i < out.mesh.positions.size(); ++i)  // normals mirrored too
        EXPECT_GT(glm::dot(out.mesh.normals[i], out.mesh.positions[i] - Vector3(-2, 0, 0)), 0.0f);
}

TEST(MeshBuilderTest, ProjectedUVsSpanTheBounds) {
    MeshData m = Box({4, 1, 2});
    ProjectUVs(m, {-2, -0.5f, -1}, {2, 0.5f, 1});
    // Starting from extreme values lets the first UV replace both bounds.
    Vector2 lo(1e9f), hi(-1e9f);
    for (const auto& uv : m.uvs) {
        lo = glm::min(lo, uv);
        hi = glm::max(hi, uv);
    }
    EXPECT_NEAR(lo.x, 0.0f, 1e-5f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
}

}  // namespace

namespace {

TEST(MeshChecksSelfTest, CatchAFlippedFaceAHoleAndABadIndex) {
    using Content::Meshes::Box;
    Engine::MeshData flipped = Box({1, 1, 1});
    // Swapping two indices reverses one triangle, so its edges run the same way as its neighbours'
    // and find no match.
    std::swap(flipped.submeshes[0][1], flipped.submeshes[0][2]);
    EXPECT_FALSE(MeshChecks::IsClosed(flipped));
    Engine::MeshData holed = Box({1, 1, 1});
    // Removing the last three indices takes away one triangle and leaves its three edges open.
    holed.submeshes[0].resize(holed.submeshes[0].size() - 3);
    EXPECT_FALSE(MeshChecks::IsClosed(holed));
    Engine::MeshData broken = Box({1, 1, 1});
    // The bad index goes only to IsWellFormed, which tests the range; IsClosed would read past the
    // positions.
    broken.submeshes[0][0] = 999;
    EXPECT_FALSE(MeshChecks::IsWellFormed(broken));
    Engine::MeshData inside = Box({1, 1, 1});
    Content::Meshes::MirrorX(inside);
    // Closedness alone would hold even if all faces pointed inward, so the volume is checked as
    // well.
    EXPECT_TRUE(MeshChecks::IsClosed(inside));
    EXPECT_GT(Content::Meshes::SignedVolume(inside), 0.0f);  // mirroring kept the faces out
}

}  // namespace
