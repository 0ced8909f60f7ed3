/*
 * Builds solids in two ways. The flat ones list their faces through MeshBuilder's facing-away
 * calls, which settle the winding from a point inside the solid, and then spread planar UVs over
 * their bounds. The round ones write a (radius, height) profile and hand it to Lathe, which also
 * makes their normals and UVs. Those profiles run from bottom to top, which is what makes the
 * walls face out.
 */
#include "content/meshes/Primitives.h"

#include "content/meshes/MeshBuilder.h"
#include "content/meshes/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Content::Meshes {

namespace Math = Engine::Math;

namespace {

Engine::MeshData Finish(MeshBuilder&& b, const char* name) {
    Engine::MeshData m = std::move(b).Build().mesh;
    m.name = name;
    return m;
}

// Planar UVs over the solid's own bounds, so a texture covers each face once.
void FitUVs(Engine::MeshData& m) {
    Vector3 mn, mx;
    m.Bounds(mn, mx);
    ProjectUVs(m, mn, mx);
}

}  // namespace

Engine::MeshData Box(const Vector3& size) {
    const Vector3 h = size * 0.5f;
    MeshBuilder b("Box");
    const Vector3 c(0.0f);
    auto p = [&](float sx, float sy, float sz) { return Vector3(sx * h.x, sy * h.y, sz * h.z); };
    b.QuadFacingAway("0", c, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));
    b.QuadFacingAway("0", c, p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1));
    b.QuadFacingAway("0", c, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1));
    b.QuadFacingAway("0", c, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));
    b.QuadFacingAway("0", c, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));
    b.QuadFacingAway("0", c, p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1));
    Engine::MeshData m = Finish(std::move(b), "Box");
    FitUVs(m);
    return m;
}

Engine::MeshData BevelBox(const Vector3& size, float bevel) {
    const Vector3 h = size * 0.5f;
    // Stopping at 95% of the smallest half side leaves each face some width: size (2, 1, 4) allows
    // a bevel of at most 0.475. Zero or less falls back to the plain box.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    if (b <= 1e-4f) return Box(size);
    // Corner s (signs per axis) seen from face axis a: on that face the corner is pushed in by the
    // bevel along the two other axes.
    auto P = [&](const Vector3& s, int a) {
        // For a cube of side 2 and bevel 0.1, corner (1, 1, 1) becomes (1, 0.9, 0.9) on the x face
        // and (0.9, 1, 0.9) on the y face. Faces, strips and corner triangles all take their
        // points from here, so they meet without gaps.
        return Vector3(s.x * (a == 0 ? h.x : h.x - b), s.y * (a == 1 ? h.y : h.y - b),
                       s.z * (a == 2 ? h.z : h.z - b));
    };
    MeshBuilder mb("BevelBox");
    const Vector3 c(0.0f);
    for (int a = 0; a < 3; ++a) {
        const int u = (a + 1) % 3, v = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f}) {
            Vector3 s[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                s[k][a] = sa;
                s[k][u] = su[k];
                s[k][v] = sv[k];
            }
            mb.QuadFacingAway("0", c, P(s[0], a), P(s[1], a), P(s[2], a), P(s[3], a));
        }
    }
    // Edge strips: along axis e, between the faces of the two other axes.
    for (int e = 0; e < 3; ++e) {
        const int f = (e + 1) % 3, g = (e + 2) % 3;
        for (float sf : {-1.0f, 1.0f})
            for (float sg : {-1.0f, 1.0f}) {
                // lo and hi are the two ends of one box edge; the strip joins the rim of face f to
                // the rim of face g along it. Three axes times four sign pairs give twelve strips.
                Vector3 lo, hi;
                lo[e] = -1;
                hi[e] = 1;
                lo[f] = hi[f] = sf;
                lo[g] = hi[g] = sg;
                mb.QuadFacingAway("0", c, P(lo, f), P(hi, f), P(hi, g), P(lo, g));
            }
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vector3 s(sx, sy, sz);
                mb.TriangleFacingAway("0", c, P(s, 0), P(s, 1), P(s, 2));
            }
    Engine::MeshData m = Finish(std::move(mb), "BevelBox");
    FitUVs(m);
    return m;
}

Engine::MeshData Wedge(float width, float length, float backHeight, float frontHeight) {
    const float hx = width * 0.5f, hz = length * 0.5f;
    const Vector3 bl(-hx, 0, -hz), br(hx, 0, -hz), fl(-hx, 0, hz), fr(hx, 0, hz);
    const Vector3 tbl(-hx, backHeight, -hz), tbr(hx, backHeight, -hz);
    const Vector3 tfl(-hx, frontHeight, hz), tfr(hx, frontHeight, hz);
    // The origin lies on the floor, not inside, so the mean of the corners serves instead. Heights
    // 1 and 0 put it at y = 0.25, halfway up to the slope, which is at 0.5 there.
    const Vector3 inside = (bl + br + fl + fr + tbl + tbr + tfl + tfr) / 8.0f;
    MeshBuilder b("Wedge");
    b.QuadFacingAway("0", inside, bl, br, fr, fl);      // floor
    b.QuadFacingAway("0", inside, tbl, tbr, tfr, tfl);  // slope
    b.QuadFacingAway("0", inside, bl, br, tbr, tbl);    // back
    // With frontHeight 0 this face has no area and is dropped, and each side becomes one triangle.
    b.QuadFacingAway("0", inside, fl, fr, tfr, tfl);    // front (flat when frontHeight is 0)
    b.QuadFacingAway("0", inside, bl, fl, tfl, tbl);    // left side
    b.QuadFacingAway("0", inside, br, fr, tfr, tbr);    // right side
    Engine::MeshData m = Finish(std::move(b), "Wedge");
    FitUVs(m);
    return m;
}

Engine::MeshData Cylinder(float radius, float length, int segments, bool smooth) {
    const float h = length * 0.5f;
    Engine::MeshData side;
    {
        const Vector2 wall[] = {{radius, -h}, {radius, h}};
        side = Lathe(wall, segments, smooth);
    }
    // The whole profile is turned so that the caps face down and up; its wall goes to slot 1,
    // where it can be cleared without touching them.
    const Vector2 caps[] = {{0.0f, -h}, {radius, -h}, {radius, h}, {0.0f, h}};
    const int slots[] = {0, 1, 0};
    Engine::MeshData capMesh = Lathe(caps, segments, false, slots);
    capMesh.submeshes[1].clear();  // the wall comes from `side`, smooth or not
    side.Append(capMesh, Engine::Matrix4(1.0f));
    side.submeshes.resize(1);
    side.name = "Cylinder";
    return side;
}

Engine::MeshData Sphere(float radius, int segments, int rings) {
    rings = std::max(2, rings);
    std::vector<Vector2> profile;
    // Neighbouring profile segments turn by 180 / rings degrees, and Lathe blends normals only up
    // to about 50: 4 rings (45 degrees) shade smoothly, while 2 or 3 (90 or 60) keep creases.
    for (int i = 0; i <= rings; ++i) {
        const float a = -0.5f * Math::Pi + Math::Pi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // Puts the poles exactly on the axis, which rounding in the cosine may miss.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    Engine::MeshData m = Lathe(profile, segments, true);
    m.name = "Sphere";
    return m;
}

Engine::MeshData Capsule(float radius, float length, int segments, int ringsPerCap) {
    ringsPerCap = std::max(1, ringsPerCap);
    const float h = length * 0.5f;
    std::vector<Vector2> profile;
    for (int i = 0; i <= ringsPerCap; ++i) {
        const float a =
            -0.5f * Math::Pi + 0.5f * Math::Pi * static_cast<float>(i) / static_cast<float>(ringsPerCap);
        profile.push_back({radius * std::cos(a), -h + radius * std::sin(a)});
    }
    // Angle 0 comes up a second time, now at +h, and the segment between the two points is the
    // straight wall. Radius 1, length 2 and 2 rings per cap give (0, -2), (0.71, -1.71), (1, -1),
    // (1, 1), (0.71, 1.71), (0, 2).
    for (int i = 0; i <= ringsPerCap; ++i) {
        const float a = 0.5f * Math::Pi * static_cast<float>(i) / static_cast<float>(ringsPerCap);
        profile.push_back({radius * std::cos(a), h + radius * std::sin(a)});
    }
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    Engine::MeshData m = Lathe(profile, segments, true);
    m.name = "Capsule";
    return m;
}

}  // namespace Content::Meshes
