/*
 * Turns a prop kind, a colour and a random generator into one low-poly mesh. Build picks the
 * function for the kind; it assembles primitives, mostly through Add, which paints each piece and
 * places it with a matrix. Build then passes the result through Faceted, so the shapes need not
 * keep their normals right. The generator is the only state carried from one prop to the next: a
 * draw added to one shape changes the props built after it from the same generator.
 */
#include "content/scenery/PropMeshes.h"

#include "content/meshes/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Content::Scenery {

namespace {

using Engine::Color;
using Engine::Matrix4;
using Engine::MeshData;
using Engine::Vector3;
using Themes::PropKind;

// Takes exactly one draw and maps it linearly, with both lo and hi reachable. Subtracting min()
// matters because this generator's smallest value is 1, not 0.
float Uniform(std::minstd_rand& rng, float lo, float hi) {
    return lo + (hi - lo) * float(rng() - rng.min()) / float(rng.max() - rng.min());
}

Color Shade(const Color& c, float k) {
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}
Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

Matrix4 At(const Vector3& p, const Vector3& s = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4(1.0f), p), s);
}

void Add(MeshData& out, const MeshData& piece, const Color& color, const Matrix4& m) {
    out.Append(PropMeshes::Painted(piece, color), m);
}

MeshData Empty() {
    MeshData m;
    m.submeshes.resize(1);
    return m;
}

MeshData Tree(const Color& leaves, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 2.2f, 3.2f);
    Add(m, Meshes::Cylinder(0.22f, h, 6, false), Color(0.45f, 0.3f, 0.18f), At({0, h * 0.5f, 0}));
    const float r = Uniform(rng, 1.6f, 2.1f);
    // The crown dips below the trunk's top so that no gap shows: with h = 3 and r = 2 its centre
    // is at 4.2 and its squashed half height 1.8, so it starts at 2.4.
    Add(m, Meshes::Sphere(r, 7, 5), leaves, At({0, h + r * 0.6f, 0}, {1.0f, 0.9f, 1.0f}));
    Add(m, Meshes::Sphere(r * 0.7f, 6, 4), Shade(leaves, 1.12f), At({r * 0.45f, h + r * 1.15f, -r * 0.2f}));
    return m;
}

MeshData Pine(const Color& needles, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 5.0f, 7.5f);
    Add(m, Meshes::Cylinder(0.25f, 1.4f, 6, false), Color(0.42f, 0.28f, 0.16f), At({0, 0.7f, 0}));
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers rise by 0.22 h but are 0.45 h tall, so each overlaps the next. With h = 6 the
        // bases are at 1, 2.32 and 3.64, each cone is 2.7 tall and the tip ends at 6.34.
        const float base = 1.0f + float(tier) * h * 0.22f;
        const float radius = 2.0f - 0.5f * float(tier);
        Add(m, PropMeshes::Cone(radius, 0.0f, h * 0.45f, 7), Shade(needles, 1.0f + 0.08f * float(tier)),
            At({0, base, 0}));
    }
    return m;
}

MeshData Rock(const Color& stone, std::minstd_rand& rng) {
    MeshData rock = Meshes::Sphere(1.0f, 6, 4);
    // Each vertex slides along its own radius, which leaves the sphere's normals out of date;
    // Faceted computes new ones from the moved positions.
    for (Vector3& p : rock.positions) p *= Uniform(rng, 0.75f, 1.2f);
    MeshData m = Empty();
    const Vector3 s(Uniform(rng, 1.2f, 2.2f), Uniform(rng, 0.8f, 1.5f), Uniform(rng, 1.2f, 2.0f));
    Add(m, rock, stone, At({0, s.y * 0.5f, 0}, s));
    return m;
}

// A house-sized block with a flat roof rim and rows of dark windows on two faces.
MeshData Building(const Color& wall, std::minstd_rand& rng, float minH, float maxH) {
    MeshData m = Empty();
    const float w = Uniform(rng, 8.0f, 14.0f), d = Uniform(rng, 8.0f, 14.0f), h = Uniform(rng, minH, maxH);
    Add(m, Meshes::Box({w, h, d}), wall, At({0, h * 0.5f, 0}));
    Add(m, Meshes::Box({w + 0.6f, 0.6f, d + 0.6f}), Shade(wall, 0.75f), At({0, h + 0.3f, 0}));
    const Color glass = Mix(Color(0.18f, 0.25f, 0.38f), Color(0.55f, 0.75f, 0.95f), Uniform(rng, 0.0f, 0.5f));
    // Window bands run round all four sides, 3.5 apart, and stop 1.5 short of the roof. A block 10
    // high gets rows at 3 and 6.5; one 8 high gets only the row at 3, since 6.5 is not below 6.5.
    for (float y = 3.0f; y < h - 1.5f; y += 3.5f) {
        // The bands are 0.2 thick and centred 0.05 outside the wall, so they stand out by 0.15
        // instead of sharing a plane with it.
        Add(m, Meshes::Box({w * 0.86f, 1.4f, 0.2f}), glass, At({0, y, -d * 0.5f - 0.05f}));
        Add(m, Meshes::Box({w * 0.86f, 1.4f, 0.2f}), glass, At({0, y, d * 0.5f + 0.05f}));
        Add(m, Meshes::Box({0.2f, 1.4f, d * 0.86f}), glass, At({-w * 0.5f - 0.05f, y, 0}));
        Add(m, Meshes::Box({0.2f, 1.4f, d * 0.86f}), glass, At({w * 0.5f + 0.05f, y, 0}));
    }
    return m;
}

// Oversized toy blocks, stacked a little askew.
MeshData Block(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const int count = 1 + int(rng() % 3);
    float y = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float s = Uniform(rng, 2.0f, 3.2f);
        const Color c = i % 2 == 0 ? color : Mix(color, Color(1, 1, 1), 0.45f);
        // Turning only about the vertical axis keeps each block's top and bottom level, so the
        // next one can rest at y, the height of the stack so far. Blocks of 2 and 3 get their
        // centres at 1 and 3.5.
        Matrix4 t = glm::rotate(At({Uniform(rng, -0.4f, 0.4f), y + s * 0.5f, 0}),
                                glm::radians(Uniform(rng, -25.0f, 25.0f)), Vector3(0, 1, 0));
        Add(m, Meshes::BevelBox({s, s, s}, 0.2f), c, glm::scale(t, Vector3(1.0f)));
        y += s;
    }
    return m;
}

MeshData Crystal(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 3.0f, 6.0f);
    Add(m, PropMeshes::Cone(0.9f, 0.9f, h * 0.6f, 6), color, At({0, 0, 0}));
    Add(m, PropMeshes::Cone(0.9f, 0.0f, h * 0.4f, 6), Shade(color, 1.2f), At({0, h * 0.6f, 0}));
    Add(m, PropMeshes::Cone(0.5f, 0.0f, h * 0.5f, 6), Shade(color, 0.85f), At({1.1f, 0, 0.3f}));
    return m;
}

MeshData Cloud(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float y = Uniform(rng, -6.0f, 2.0f);
    for (int i = 0; i < 4; ++i) {
        const float r = Uniform(rng, 2.0f, 3.5f);
        Add(m, Meshes::Sphere(r, 8, 5), Shade(color, i % 2 ? 1.0f : 0.94f),
            At({float(i) * 2.6f - 4.0f, y + Uniform(rng, -0.6f, 0.8f), Uniform(rng, -1.0f, 1.0f)},
               {1.0f, 0.7f, 1.0f}));
    }
    return m;
}

MeshData Crane(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 16.0f, 24.0f);
    Add(m, Meshes::Box({1.2f, h, 1.2f}), color, At({0, h * 0.5f, 0}));
    Add(m, Meshes::Box({14.0f, 1.0f, 1.0f}), color, At({4.0f, h, 0}));
    Add(m, Meshes::Box({2.0f, 1.6f, 1.6f}), Color(0.3f, 0.3f, 0.32f), At({-3.0f, h - 0.3f, 0}));
    Add(m, Meshes::Box({0.1f, h * 0.4f, 0.1f}), Color(0.2f, 0.2f, 0.2f), At({9.0f, h * 0.8f, 0}));
    return m;
}

MeshData Container(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const int stack = 1 + int(rng() % 3);
    for (int i = 0; i < stack; ++i) {
        const Color c = i == 0 ? color : Mix(color, Color(0.2f, 0.4f, 0.7f), 0.6f * float(i));
        Add(m, Meshes::Box({6.0f, 2.5f, 2.4f}), c, At({0, 1.25f + 2.5f * float(i), 0}));
        // The lid is 0.05 wider than the box on each side and spans 2.35 to 2.55 on the lowest
        // one, so it covers the joint with the container above and shows as a rim.
        Add(m, Meshes::Box({6.1f, 0.2f, 2.5f}), Shade(c, 0.7f), At({0, 2.45f + 2.5f * float(i), 0}));
    }
    return m;
}

MeshData Cactus(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 2.5f, 4.0f);
    Add(m, Meshes::Capsule(0.35f, h, 7, 2), color, At({0, h * 0.5f + 0.35f, 0}));
    Add(m, Meshes::Capsule(0.25f, 1.0f, 6, 2), color, At({0.6f, h * 0.6f, 0}));
    Add(m, Meshes::Capsule(0.25f, 0.8f, 6, 2), color, At({-0.55f, h * 0.45f, 0}));
    return m;
}

MeshData Candy(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float h = Uniform(rng, 3.0f, 5.0f);
    Add(m, Meshes::Cylinder(0.15f, h, 6, false), Color(0.98f, 0.95f, 0.9f), At({0, h * 0.5f, 0}));
    Add(m, Meshes::Cylinder(1.4f, 0.5f, 10, false), color,
        glm::rotate(At({0, h + 1.2f, 0}), glm::radians(90.0f), Vector3(1, 0, 0)));
    // Thicker than the coloured disc by 0.06, so the white centre stands out 0.03 on both faces
    // instead of sharing their plane.
    Add(m, Meshes::Cylinder(0.9f, 0.56f, 10, false), Color(1, 1, 1),
        glm::rotate(At({0, h + 1.2f, 0}), glm::radians(90.0f), Vector3(1, 0, 0)));
    return m;
}

MeshData Planet(const Color& color, std::minstd_rand& rng) {
    MeshData m = Empty();
    const float r = Uniform(rng, 6.0f, 12.0f);
    Add(m, Meshes::Sphere(r, 12, 8), color, At({0, r + Uniform(rng, 4.0f, 20.0f), 0}));
    return m;
}

// A rolling hill: a squashed, lumpy dome, greener at its foot than at its top.
MeshData Hill(const Color& color, std::minstd_rand& rng) {
    MeshData dome = Meshes::Sphere(1.0f, 10, 6);
    dome.colors.resize(dome.positions.size());
    for (size_t i = 0; i < dome.positions.size(); ++i) {
        Vector3& p = dome.positions[i];
        p *= Uniform(rng, 0.88f, 1.1f);
        // Flattens the lower half to a level base. The shade is taken after this, so it runs from
        // 0.9 at the foot to 1.175 for a top vertex pushed out by the full 1.1.
        if (p.y < 0.0f) p.y = 0.0f;
        dome.colors[i] = Shade(color, 0.9f + 0.25f * p.y);
    }
    MeshData m = Empty();
    const float r = Uniform(rng, 30.0f, 60.0f);
    // Appended directly because Add would repaint the dome in one colour and lose the shades just
    // set. The offset of -2 sinks the foot below y = 0.
    m.Append(dome, At({0, -2.0f, 0}, {r, r * Uniform(rng, 0.3f, 0.5f), r * Uniform(rng, 0.7f, 1.2f)}));
    return m;
}

}  // namespace

MeshData PropMeshes::Painted(MeshData mesh, const Color& color) {
    mesh.colors.assign(mesh.positions.size(), color);
    return mesh;
}

// Gives each triangle three vertices of its own, all with the triangle's normal, so a box of 12
// triangles ends up with 36. Submeshes keep their order, so materials still match.
MeshData PropMeshes::Faceted(const MeshData& mesh) {
    MeshData out;
    out.name = mesh.name;
    out.submeshes.resize(mesh.submeshes.size());
    // Colours and uvs are carried over only when there is one per vertex; otherwise src could
    // index past their end.
    const bool colored = mesh.colors.size() == mesh.positions.size();
    const bool uvs = mesh.uvs.size() == mesh.positions.size();
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& idx = mesh.submeshes[s];
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vector3 a = mesh.positions[idx[i]], b = mesh.positions[idx[i + 1]],
                          c = mesh.positions[idx[i + 2]];
            // The winding of a, b, c decides which way the normal points; the corners are written
            // out in the same order to keep it.
            const Vector3 n = Engine::Math::Normalize(Engine::Math::Cross(b - a, c - a));
            for (int k = 0; k < 3; ++k) {
                const uint32_t src = idx[i + size_t(k)];
                out.submeshes[s].push_back(uint32_t(out.positions.size()));
                out.positions.push_back(mesh.positions[src]);
                out.normals.push_back(n);
                if (colored) out.colors.push_back(mesh.colors[src]);
                if (uvs) out.uvs.push_back(mesh.uvs[src]);
            }
        }
    }
    return out;
}

// Reshapes a unit cylinder: vertices above y = 0 go to the top ring and the rest to the base, so
// it relies on the cylinder being centred on the origin. A topRadius of 0 draws the top ring
// together into a point.
MeshData PropMeshes::Cone(float radius, float topRadius, float height, int segments) {
    MeshData m = Meshes::Cylinder(1.0f, 1.0f, segments, false);
    for (Vector3& p : m.positions) {
        const bool top = p.y > 0.0f;
        const float r = top ? topRadius : radius;
        p = Vector3(p.x * r, top ? height : 0.0f, p.z * r);
    }
    m.normals.clear();
    m.RecalculateNormals();
    return m;
}

MeshData PropMeshes::Build(PropKind kind, const Color& color, std::minstd_rand& rng) {
    // Stays empty for a kind without a case, and Faceted then returns an empty mesh.
    MeshData m;
    switch (kind) {
        case PropKind::Tree:
            m = Tree(color, rng);
            break;
        case PropKind::Pine:
            m = Pine(color, rng);
            break;
        case PropKind::Rock:
            m = Rock(color, rng);
            break;
        case PropKind::Building:
            m = Building(color, rng, 8.0f, 22.0f);
            break;
        case PropKind::Tower:
            m = Building(color, rng, 30.0f, 60.0f);
            break;
        case PropKind::Block:
            m = Block(color, rng);
            break;
        case PropKind::Crystal:
            m = Crystal(color, rng);
            break;
        case PropKind::Cloud:
            m = Cloud(color, rng);
            break;
        case PropKind::Crane:
            m = Crane(color, rng);
            break;
        case PropKind::Container:
            m = Container(color, rng);
            break;
        case PropKind::Cactus:
            m = Cactus(color, rng);
            break;
        case PropKind::Candy:
            m = Candy(color, rng);
            break;
        case PropKind::Planet:
            m = Planet(color, rng);
            break;
        case PropKind::Hill:
            m = Hill(color, rng);
            break;
    }
    return Faceted(m);
}

}  // namespace Content::Scenery
