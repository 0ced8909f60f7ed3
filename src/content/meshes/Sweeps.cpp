/*
 * Makes meshes by sweeping a line or an outline, with helpers for polygons and finished meshes.
 * Lathe turns a (radius, height) profile around y, one segment at a time. Extrude places its
 * outline as a ring at each path point, lets Loft join the rings and closes the ends itself with
 * triangles from TriangulatePolygon. Direction matters throughout: a profile must run upwards
 * along its outer side, and a ring from right towards up in the path's frame, or the faces turn
 * inward.
 */
#include "content/meshes/Sweeps.h"

#include "content/meshes/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Content::Meshes {

namespace Math = Engine::Math;

namespace {

Vector3 OnLathe(const Vector2& p, float angle) {
    return {p.x * std::cos(angle), p.y, p.x * std::sin(angle)};
}

// Outward normal of a profile segment in the (radius, height) plane: the right of its direction.
Vector2 SegmentNormal(const Vector2& from, const Vector2& to) {
    // Going up, (0, 1), gives (1, 0), away from the axis; going outwards, (1, 0), gives (0, -1),
    // an underside. A segment without length has no direction and takes (1, 0).
    const Vector2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 1e-6f ? Vector2(d.y / len, -d.x / len) : Vector2(1.0f, 0.0f);
}

// Smooth lathes keep creases sharper than this: a tyre's tread and sidewall must not blend.
constexpr float kSmoothCreaseCos = 0.64f;  // about 50 degrees

// Blends a segment's normal with that of the neighbour sharing the chosen end. Both segments work
// out the same mean there, so the shading runs on across them although each has its own vertices.
// For example (1, 0) beside (0.8, 0.6) has dot 0.8 and blends to about (0.95, 0.32). Past the
// cutoff test the sum cannot be zero, so the division holds.
Vector2 SmoothEndNormal(std::span<const Vector2> profile, size_t segment, bool atEnd) {
    const Vector2 own = SegmentNormal(profile[segment], profile[segment + 1]);
    const bool hasNeighbour = atEnd ? segment + 2 < profile.size() : segment > 0;
    if (!hasNeighbour) return own;
    const Vector2 other = atEnd ? SegmentNormal(profile[segment + 1], profile[segment + 2])
                                : SegmentNormal(profile[segment - 1], profile[segment]);
    if (own.x * other.x + own.y * other.y < kSmoothCreaseCos) return own;
    const Vector2 sum = own + other;
    return sum / std::sqrt(sum.x * sum.x + sum.y * sum.y);
}

bool SamePoint(const Vector3& a, const Vector3& b) {
    return Math::SqrMagnitude(a - b) < 1e-12f;
}

void PushTriangleIfNotDegenerate(std::vector<uint32_t>& out, const Engine::MeshData& m, uint32_t a,
                                 uint32_t b, uint32_t c) {
    const auto& p = m.positions;
    // On the axis a whole ring falls into one point, so one of a quad's two triangles has equal
    // corners and is left out.
    if (SamePoint(p[a], p[b]) || SamePoint(p[b], p[c]) || SamePoint(p[a], p[c])) return;
    out.insert(out.end(), {a, b, c});
}

void AddSmoothLatheSegment(Engine::MeshData& m, std::vector<uint32_t>& out, std::span<const Vector2> profile,
                           size_t i, int segments, float v0, float v1) {
    const Vector2 n0 = SmoothEndNormal(profile, i, false);
    const Vector2 n1 = SmoothEndNormal(profile, i, true);
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    // One column more than there are sides: the last repeats the first position but has u = 1.
    // Sharing column 0 would run the texture backwards across the last side.
    for (int j = 0; j <= segments; ++j) {
        const float angle = 2.0f * Math::Pi * static_cast<float>(j) / static_cast<float>(segments);
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        m.positions.push_back(OnLathe(profile[i], angle));
        m.normals.push_back(Math::Normalize(OnLathe(n0, angle)));
        m.uvs.push_back({u, v0});
        m.positions.push_back(OnLathe(profile[i + 1], angle));
        m.normals.push_back(Math::Normalize(OnLathe(n1, angle)));
        m.uvs.push_back({u, v1});
    }
    for (int j = 0; j < segments; ++j) {
        // Each column holds two vertices, the segment's start first, so side j uses base + 2j to
        // base + 2j + 3. With an upward profile the order a, b, c faces away from the axis.
        const uint32_t a = base + 2 * static_cast<uint32_t>(j), b = a + 1, d = a + 2, c = a + 3;
        PushTriangleIfNotDegenerate(out, m, a, b, c);
        PushTriangleIfNotDegenerate(out, m, a, c, d);
    }
}

void AddFlatLatheSegment(Engine::MeshData& m, std::vector<uint32_t>& out, std::span<const Vector2> profile,
                         size_t i, int segments, float v0, float v1) {
    for (int j = 0; j < segments; ++j) {
        const float t0 = 2.0f * Math::Pi * static_cast<float>(j) / static_cast<float>(segments);
        const float t1 = 2.0f * Math::Pi * static_cast<float>(j + 1) / static_cast<float>(segments);
        const Vector3 a = OnLathe(profile[i], t0), b = OnLathe(profile[i + 1], t0);
        const Vector3 c = OnLathe(profile[i + 1], t1), d = OnLathe(profile[i], t1);
        const float u0 = static_cast<float>(j) / static_cast<float>(segments);
        const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
        // Same corner order as the smooth version, but each triangle gets three vertices and its
        // own normal, which makes the edges hard. Its area is tested before anything is pushed, so
        // halves that collapse on the axis leave no vertices behind.
        const Vector3 tri[2][3] = {{a, b, c}, {a, c, d}};
        const Vector2 uv[2][3] = {{{u0, v0}, {u0, v1}, {u1, v1}}, {{u0, v0}, {u1, v1}, {u1, v0}}};
        for (int t = 0; t < 2; ++t) {
            const Vector3 n = Math::Cross(tri[t][1] - tri[t][0], tri[t][2] - tri[t][0]);
            if (Math::SqrMagnitude(n) < 1e-12f) continue;
            const uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (int k = 0; k < 3; ++k) {
                m.positions.push_back(tri[t][k]);
                m.normals.push_back(Math::Normalize(n));
                m.uvs.push_back(uv[t][k]);
            }
            out.insert(out.end(), {base, base + 1, base + 2});
        }
    }
}

bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    auto side = [](const Vector2& o, const Vector2& u, const Vector2& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    // Expects a, b, c counter-clockwise. A point on an edge counts as inside, so a corner touching
    // a candidate ear blocks it.
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    return d1 >= 0.0f && d2 >= 0.0f && d3 >= 0.0f;
}

// The frame of the path at point i: x right, y up, z along the path.
void PathFrame(std::span<const Vector3> path, size_t i, const Vector3& up, Vector3& right, Vector3& localUp) {
    Vector3 dir(0.0f);
    // An inner point takes the mean of both unit directions: arriving along +x and leaving along
    // +z gives (0.71, 0, 0.71). An end point has just one.
    if (i > 0) dir += Math::Normalize(path[i] - path[i - 1]);
    if (i + 1 < path.size()) dir += Math::Normalize(path[i + 1] - path[i]);
    dir = Math::Normalize(dir);
    const Vector3 across = Math::Normalize(Math::Cross(up, dir));
    // Running straight along `up` leaves no sideways axis: keep the previous point's.
    if (Math::SqrMagnitude(across) > 0.5f) right = across;
    localUp = Math::Normalize(Math::Cross(dir, right));
}

}  // namespace

Engine::MeshData Lathe(std::span<const Vector2> profile, int segments, bool smooth,
                       std::span<const int> segmentSlots) {
    Engine::MeshData m;
    m.name = "Lathe";
    segments = std::max(3, segments);
    // The highest slot named sets the count: {0, 1, 0} makes two submeshes. They are made before
    // the early return, so callers can index them even without faces.
    int slots = 1;
    for (int s : segmentSlots) slots = std::max(slots, s + 1);
    m.submeshes.resize(static_cast<size_t>(slots));
    if (profile.size() < 2) return m;

    // v follows the length travelled along the profile, not the point's index: segments of length
    // 1, 2 and 1 give v = 0, 0.25, 0.75 and 1. The floor keeps a profile of equal points from
    // dividing by zero.
    float total = 0.0f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) total += glm::length(profile[i + 1] - profile[i]);
    total = std::max(total, 1e-6f);

    float travelled = 0.0f;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const float v0 = travelled / total;
        travelled += glm::length(profile[i + 1] - profile[i]);
        const float v1 = travelled / total;
        // Segments beyond the end of segmentSlots, and negative slots, go to slot 0.
        const size_t slot = i < segmentSlots.size() ? static_cast<size_t>(std::max(0, segmentSlots[i])) : 0;
        if (smooth)
            AddSmoothLatheSegment(m, m.submeshes[slot], profile, i, segments, v0, v1);
        else
            AddFlatLatheSegment(m, m.submeshes[slot], profile, i, segments, v0, v1);
    }
    return m;
}

// Point k of one ring joins point k of the next, so the counts must match; the walls stop at the
// first ring that differs. A wall faces along Cross(ring edge, step to the next ring), so the
// order of the ring's points decides which side is out.
Engine::MeshData Loft(const std::vector<std::vector<Vector3>>& rings, bool capStart, bool capEnd) {
    MeshBuilder b("Loft");
    b.Slot("0");
    if (rings.size() < 2) return std::move(b).Build().mesh;
    const size_t n = rings.front().size();
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& r0 = rings[r];
        const auto& r1 = rings[r + 1];
        if (r0.size() != n || r1.size() != n) break;
        for (size_t k = 0; k < n; ++k) {
            const size_t k1 = (k + 1) % n;
            b.Quad("0", r0[k], r0[k1], r1[k1], r1[k]);
        }
    }
    auto centre = [](const std::vector<Vector3>& ring) {
        Vector3 c(0.0f);
        for (const auto& p : ring) c += p;
        return c / static_cast<float>(std::max<size_t>(1, ring.size()));
    };
    if (capStart) {
        const auto& ring = rings.front();
        const Vector3 c = centre(ring);
        for (size_t k = 0; k < ring.size(); ++k) b.Triangle("0", c, ring[(k + 1) % ring.size()], ring[k]);
    }
    if (capEnd) {
        const auto& ring = rings.back();
        const Vector3 c = centre(ring);
        for (size_t k = 0; k < ring.size(); ++k) b.Triangle("0", c, ring[k], ring[(k + 1) % ring.size()]);
    }
    return std::move(b).Build().mesh;
}

Engine::MeshData Extrude(std::span<const Vector2> outline, std::span<const Vector3> path, const Vector3& up,
                         bool capped) {
    std::vector<Vector2> ccw(outline.begin(), outline.end());
    if (SignedArea2(ccw) < 0.0f) std::reverse(ccw.begin(), ccw.end());
    std::vector<std::vector<Vector3>> rings;
    // These live outside the loop because PathFrame leaves `right` as it was where the path runs
    // along `up`.
    Vector3 right = Math::Right, localUp = Math::Up;
    for (size_t i = 0; i < path.size(); ++i) {
        PathFrame(path, i, up, right, localUp);
        auto& ring = rings.emplace_back();
        for (const auto& o : ccw) ring.push_back(path[i] + right * o.x + localUp * o.y);
    }
    // Loft's own caps stay off: they fan out from the ring's mean point, which could spill over a
    // concave outline.
    Engine::MeshData m = Loft(rings, false, false);
    m.name = "Extrude";
    if (!capped || rings.size() < 2 || ccw.size() < 3) return m;

    const std::vector<uint32_t> tris = TriangulatePolygon(ccw);
    MeshBuilder caps("Caps");
    caps.Slot("0");
    const auto& first = rings.front();
    const auto& last = rings.back();
    // Ring point i comes from ccw[i], so the 2D indices fit both end rings. The first cap swaps
    // two corners to face back against the path.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        caps.Triangle("0", first[tris[t]], first[tris[t + 2]], first[tris[t + 1]]);
        caps.Triangle("0", last[tris[t]], last[tris[t + 1]], last[tris[t + 2]]);
    }
    m.Append(std::move(caps).Build().mesh, Engine::Matrix4(1.0f));
    return m;
}

// Twice the area, positive when counter-clockwise: the unit square (0, 0), (1, 0), (1, 1), (0, 1)
// sums to 2.
float SignedArea2(std::span<const Vector2> polygon) {
    float a = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2& p = polygon[i];
        const Vector2& q = polygon[(i + 1) % polygon.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// Ear clipping: a simple polygon of n corners normally gives n - 2 counter-clockwise triangles.
// The indices refer to the polygon as passed, even when `left` is reversed. The unit square gives
// {3, 0, 1}, then {1, 2, 3}.
std::vector<uint32_t> TriangulatePolygon(std::span<const Vector2> polygon) {
    std::vector<uint32_t> out;
    if (polygon.size() < 3) return out;
    std::vector<uint32_t> left(polygon.size());
    std::iota(left.begin(), left.end(), 0u);
    if (SignedArea2(polygon) < 0.0f) std::reverse(left.begin(), left.end());

    // Each pass clips one ear; a polygon that is not simple may have none left, so stop then.
    size_t guard = left.size() * left.size();
    while (left.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                           ic = left[(i + 1) % left.size()];
            const Vector2 &a = polygon[ia], &b = polygon[ib], &c = polygon[ic];
            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (cross <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (uint32_t other : left) {
                if (other == ia || other == ib || other == ic) continue;
                if (PointInTriangle(polygon[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    // Three remaining corners form the last triangle. After an early stop more than three remain,
    // and those get none.
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

// Negating x alone would turn every face inside out, so two corners of each triangle are swapped
// as well. UVs stay as they were.
void MirrorX(Engine::MeshData& mesh) {
    for (auto& p : mesh.positions) p.x = -p.x;
    for (auto& n : mesh.normals) n.x = -n.x;
    for (auto& s : mesh.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) std::swap(s[i + 1], s[i + 2]);
}

// Sums signed tetrahedra from the origin to each triangle; the dot product is six times one such
// volume. For a closed mesh whose faces point out the result is its positive volume wherever the
// origin lies, and a mesh turned inside out gives the negative. The sum is held in double because
// large terms of opposite sign can cancel.
float SignedVolume(const Engine::MeshData& mesh) {
    double v = 0.0;
    for (const auto& s : mesh.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vector3& a = mesh.positions[s[i]];
            const Vector3& b = mesh.positions[s[i + 1]];
            const Vector3& c = mesh.positions[s[i + 2]];
            v += static_cast<double>(Math::Dot(a, Math::Cross(b, c)));
        }
    return static_cast<float>(v / 6.0);
}

}  // namespace Content::Meshes
