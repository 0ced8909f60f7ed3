/*
 * Turns a track's sampled centre line into one mesh whose submeshes hold the driving surface, the
 * kerbs and slab, the barriers and the ramps. The extruder pairs the line's samples with the
 * widths from RoadHalfWidths to get world-space cross-sections, then joins neighbouring sections.
 * Stretches marked as gaps split the sections into runs, and both ends of a run are capped.
 * Geometry goes through MeshWriter, which appends to the caller's mesh. The sections must be
 * complete before the first run is extruded, while ramps read the centre line directly.
 */
#include "content/track/RoadMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace TorvaneArcadeRacing::Content {

using Engine::Color;
using Engine::MeshData;
using Engine::Vector2;
using Engine::Vector3;
namespace Math = Engine::Math;
using Sample = TrackCenterLine::Sample;

namespace {

const Color kSurfaceColor{1.0f, 1.0f, 1.0f};
const Color kKerbRed{0.86f, 0.12f, 0.10f};
const Color kKerbWhite{0.95f, 0.95f, 0.95f};
const Color kSlabColor{0.42f, 0.44f, 0.48f};
const Color kBarrierColor{0.90f, 0.90f, 0.92f};
const Color kRampColor{1.0f, 0.62f, 0.10f};

// Appends vertices and triangles to one mesh, one submesh at a time.
class MeshWriter {
public:
    // The submesh lists are sized up front because Triangle indexes them directly by submesh
    // number.
    explicit MeshWriter(MeshData& mesh) : mesh_(mesh) {
        mesh_.submeshes.resize(RoadMeshBuilder::SubmeshCount);
    }

    // The four attribute arrays grow in step, so the returned index addresses the same vertex in
    // all of them. The first vertex gets index 0.
    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.uvs.push_back(uv);
        mesh_.colors.push_back(c);
        return static_cast<uint32_t>(mesh_.positions.size() - 1);
    }
    void Triangle(int submesh, uint32_t a, uint32_t b, uint32_t c) {
        auto& list = mesh_.submeshes[static_cast<size_t>(submesh)];
        list.insert(list.end(), {a, b, c});
    }
    // A flat quad facing `outward`: the winding is chosen so its front does.
    void Quad(int submesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& outward,
              const Color& color, float v0 = 0.0f, float v1 = 1.0f) {
        // The corners must be given in order around the quad, since both triangles share the
        // diagonal from a to c. The normal comes from a, b and c alone, so a quad twisted by
        // changing bank takes the normal of that half.
        Vector3 n = Math::Cross(b - a, c - a);
        if (Math::Dot(n, outward) < 0.0f) {
            // Exchanging b and d reverses the walk around the quad but keeps a and c on the
            // diagonal, so both triangles flip together. The normal has to be negated with them or
            // it would disagree with the winding.
            std::swap(b, d);
            n = -n;
        }
        n = Math::Normalize(n);
        if (Math::SqrMagnitude(n) == 0.0f) return;  // degenerate: nothing to draw or collide with
        // The quad gets four vertices of its own, so its flat normal is not shared with a
        // neighbour and edges such as the kerb's stay sharp.
        const uint32_t i0 = Vertex(a, n, {0, v0}, color), i1 = Vertex(b, n, {0, v1}, color);
        const uint32_t i2 = Vertex(c, n, {1, v1}, color), i3 = Vertex(d, n, {1, v0}, color);
        Triangle(submesh, i0, i1, i2);
        Triangle(submesh, i0, i2, i3);
    }

private:
    MeshData& mesh_;
};

// A cross-section of the road at one sample, in world space.
struct Section {
    Sample s;
    float halfWidth = 0.0f;
    // A negative `across` lies to the left of the centre line and a negative `height` below the
    // driving surface. Both are measured in the sample's own frame, so banking tilts the whole
    // cross-section.
    Vector3 At(float across, float height) const { return s.position + s.right * across + s.up * height; }
};

class RoadExtruder {
public:
    // The track, options and mesh are held by reference and must outlive the extruder.
    RoadExtruder(const TrackData& track, const RoadMeshOptions& options, MeshData& mesh)
        : track_(track), o_(options), line_(track.SplinePointDatas(), options.sampleSpacing), out_(mesh) {}

    // With fewer than two samples there is no interval to extrude, so the mesh keeps its four
    // empty submeshes and no vertices.
    void Build() {
        if (line_.empty()) return;
        const auto widths = RoadMeshBuilder::RoadHalfWidths(track_, line_, o_.widthTaperSlope);
        for (size_t i = 0; i < line_.samples().size(); ++i)
            sections_.push_back({line_.samples()[i], widths[i]});
        ForEachRun([this](size_t i) { return !StretchAhead(i).gap; },
                   [this](size_t a, size_t b) { RoadRun(a, b); });
        // Barrier runs are found separately from road runs because walls may start and stop in the
        // middle of a continuous road. The gap test is repeated so that no wall stands where there
        // is no road.
        ForEachRun([this](size_t i) { return !StretchAhead(i).gap && StretchAhead(i).barriers; },
                   [this](size_t a, size_t b) { BarrierRun(a, b); });
        for (const auto& ramp : track_.ramps) Ramp(ramp);
    }

private:
    // The anchor ending the stretch that interval i (sample i to i + 1) lies on.
    const TrackAnchorData& StretchAhead(size_t i) const {
        // Gap and barrier flags sit on the anchor at the far end of a stretch, hence the + 1: an
        // interval in segment 2 is governed by anchor 3.
        return track_.anchors[static_cast<size_t>(sections_[i].s.segment) + 1];
    }

    // Calls run(a, b) for every maximal range of samples a..b whose intervals all satisfy keep.
    template <class Keep, class Run>
    void ForEachRun(Keep keep, Run run) const {
        // With five samples and intervals that answer yes, yes, no, yes, this calls run(0, 2) and
        // then run(3, 4). The sample where a run stops is included, since it closes the last kept
        // interval, so b is always greater than a.
        size_t start = 0;
        bool open = false;
        for (size_t i = 0; i + 1 < sections_.size(); ++i) {
            if (keep(i) && !open) start = i, open = true;
            if (!keep(i) && open) run(start, i), open = false;
        }
        // A run still open after the last interval reaches to the final sample.
        if (open) run(start, sections_.size() - 1);
    }

    // Texture v follows the distance from the start of the track, not from the start of the run,
    // so the markings keep their phase across gaps. At 8 metres per repeat, 20 metres gives 2.5.
    float V(const Section& s) const { return s.s.distance / o_.uvMetresPerRepeat; }

    // --- road ------------------------------------------------------------------------------
    void RoadRun(size_t a, size_t b) {
        Surface(a, b);
        for (size_t i = a; i < b; ++i) KerbsAndSlab(sections_[i], sections_[i + 1]);
        // The caps face away from the run: backwards at its first section and forwards at its
        // last.
        EndCap(sections_[a], -sections_[a].s.forward);
        EndCap(sections_[b], sections_[b].s.forward);
    }

    // Shared vertices along the strip keep the surface smooth through curves and banking.
    void Surface(size_t a, size_t b) {
        // These hold the vertex pair of the section before. The first section has no predecessor,
        // so it adds vertices but no triangles.
        uint32_t previousLeft = 0, previousRight = 0;
        for (size_t i = a; i <= b; ++i) {
            const Section& s = sections_[i];
            const uint32_t left = out_.Vertex(s.At(-s.halfWidth, 0), s.s.up, {0, V(s)}, kSurfaceColor);
            const uint32_t right = out_.Vertex(s.At(s.halfWidth, 0), s.s.up, {1, V(s)}, kSurfaceColor);
            if (i > a) {
                out_.Triangle(RoadMeshBuilder::Surface, previousLeft, left, right);
                out_.Triangle(RoadMeshBuilder::Surface, previousLeft, right, previousRight);
            }
            previousLeft = left;
            previousRight = right;
        }
    }

    void KerbsAndSlab(const Section& p, const Section& q) {
        // The stripe is chosen by the distance at the slice's start, so a slice has one colour
        // throughout. With 4 metre stripes, a slice starting at 6 metres falls in stripe 1 and is
        // white, while one starting at 9 metres falls in stripe 2 and is red.
        const int stripe = static_cast<int>(std::floor(p.s.distance / o_.kerbStripeLength));
        const Color kerb = stripe % 2 == 0 ? kKerbRed : kKerbWhite;
        const float v0 = V(p), v1 = V(q);
        const float k = o_.kerbWidth, h = o_.kerbHeight, depth = o_.skirtDepth;
        // Multiplying the offsets by `side` mirrors them across the centre line. The order of the
        // corners is mirrored too, and Quad corrects the winding from the outward vector.
        for (float side : {-1.0f, 1.0f}) {
            const float wp = p.halfWidth * side, wq = q.halfWidth * side, kp = (p.halfWidth + k) * side,
                        kq = (q.halfWidth + k) * side;
            const Vector3 inwards = -p.s.right * side, outwards = p.s.right * side;
            // Step up from the road onto the kerb, the kerb's top, then the slab's side.
            out_.Quad(RoadMeshBuilder::Kerbs, p.At(wp, 0), q.At(wq, 0), q.At(wq, h), p.At(wp, h), inwards,
                      kerb, v0, v1);
            out_.Quad(RoadMeshBuilder::Kerbs, p.At(wp, h), q.At(wq, h), q.At(kq, h), p.At(kp, h), p.s.up,
                      kerb, v0, v1);
            // The slab's side starts at the kerb's top, not at road level, so the kerb needs no
            // separate outer face. With the defaults it is 1.6 metres tall.
            out_.Quad(RoadMeshBuilder::Kerbs, p.At(kp, h), q.At(kq, h), q.At(kq, -depth), p.At(kp, -depth),
                      outwards, kSlabColor, v0, v1);
        }
        const float lp = p.halfWidth + k, lq = q.halfWidth + k;
        out_.Quad(RoadMeshBuilder::Kerbs, p.At(-lp, -depth), q.At(-lq, -depth), q.At(lq, -depth),
                  p.At(lp, -depth), -p.s.up, kSlabColor, v0, v1);
    }

    // Closes the slab where the road ends at a gap or at the ends of the track.
    void EndCap(const Section& s, const Vector3& outward) {
        // The end profile is built from three rectangles: the slab up to road level, and a small
        // one for each kerb. One rectangle up to the kerb's top would leave a low wall across the
        // driving surface, which cars would hit because the mesh is also the collider.
        const float w = s.halfWidth, k = o_.kerbWidth, h = o_.kerbHeight, depth = o_.skirtDepth;
        out_.Quad(RoadMeshBuilder::Kerbs, s.At(-w - k, -depth), s.At(-w - k, 0), s.At(w + k, 0),
                  s.At(w + k, -depth), outward, kSlabColor);
        for (float side : {-1.0f, 1.0f})
            out_.Quad(RoadMeshBuilder::Kerbs, s.At(side * w, 0), s.At(side * w, h), s.At(side * (w + k), h),
                      s.At(side * (w + k), 0), outward, kSlabColor);
    }

    // --- barriers --------------------------------------------------------------------------
    // The walls stand far enough out that a car on the very edge of the band clears them; a
    // shoulder of slab carries each wall out there from the kerb.
    void BarrierRun(size_t a, size_t b) {
        const float h = o_.kerbHeight, top = o_.kerbHeight + o_.barrierHeight, t = o_.barrierThickness;
        const float depth = o_.skirtDepth;
        // The wall never stands inside the kerb, even with a small clearance. With the defaults
        // and a half-width of 8, the kerb ends at 8.8, the wall's inner face is at 9.3 and its
        // outer face at 9.7.
        const float innerOffset = std::max(o_.barrierClearance, o_.kerbWidth);
        for (size_t i = a; i < b; ++i) {
            const Section& p = sections_[i];
            const Section& q = sections_[i + 1];
            const float v0 = V(p), v1 = V(q);
            for (float side : {-1.0f, 1.0f}) {
                const float innerP = (p.halfWidth + innerOffset) * side, innerQ = (q.halfWidth + innerOffset) * side;
                const float outerP = innerP + t * side, outerQ = innerQ + t * side;
                const float kerbP = (p.halfWidth + o_.kerbWidth) * side, kerbQ = (q.halfWidth + o_.kerbWidth) * side;
                const Vector3 outwards = p.s.right * side;
                out_.Quad(RoadMeshBuilder::Barriers, p.At(innerP, h), q.At(innerQ, h), q.At(innerQ, top),
                          p.At(innerP, top), -outwards, kBarrierColor, v0, v1);
                out_.Quad(RoadMeshBuilder::Barriers, p.At(innerP, top), q.At(innerQ, top), q.At(outerQ, top),
                          p.At(outerP, top), p.s.up, kBarrierColor, v0, v1);
                out_.Quad(RoadMeshBuilder::Barriers, p.At(outerP, top), q.At(outerQ, top), q.At(outerQ, h),
                          p.At(outerP, h), outwards, kBarrierColor, v0, v1);
                // Since innerOffset is at least kerbWidth, this can hold only for a wall without
                // positive thickness. Otherwise the wall reaches past the kerb and needs a
                // shoulder under it.
                if (innerOffset + t <= o_.kerbWidth) continue;
                // The shoulder: its top level with the kerb's, its side and underside with the slab's.
                out_.Quad(RoadMeshBuilder::Kerbs, p.At(kerbP, h), q.At(kerbQ, h), q.At(outerQ, h), p.At(outerP, h),
                          p.s.up, kSlabColor, v0, v1);
                out_.Quad(RoadMeshBuilder::Kerbs, p.At(outerP, h), q.At(outerQ, h), q.At(outerQ, -depth),
                          p.At(outerP, -depth), outwards, kSlabColor, v0, v1);
                out_.Quad(RoadMeshBuilder::Kerbs, p.At(kerbP, -depth), q.At(kerbQ, -depth), q.At(outerQ, -depth),
                          p.At(outerP, -depth), -p.s.up, kSlabColor, v0, v1);
                // This face lies in the plane of the slab's own side and completes the shoulder as
                // a box from the kerb's edge to the wall's outer face.
                out_.Quad(RoadMeshBuilder::Kerbs, p.At(kerbP, h), q.At(kerbQ, h), q.At(kerbQ, -depth),
                          p.At(kerbP, -depth), -outwards, kSlabColor, v0, v1);
            }
        }
        // Both ends of the run are closed, because the road may continue past them without walls
        // and leave the cut faces in view.
        for (auto [index, outward] :
             {std::pair{a, -sections_[a].s.forward}, std::pair{b, sections_[b].s.forward}}) {
            const Section& s = sections_[index];
            for (float side : {-1.0f, 1.0f}) {
                const float inner = (s.halfWidth + innerOffset) * side, outer = inner + t * side;
                const float kerb = (s.halfWidth + o_.kerbWidth) * side;
                out_.Quad(RoadMeshBuilder::Barriers, s.At(inner, h), s.At(inner, top), s.At(outer, top),
                          s.At(outer, h), outward, kBarrierColor);
                if (innerOffset + t > o_.kerbWidth)
                    out_.Quad(RoadMeshBuilder::Kerbs, s.At(kerb, -depth), s.At(kerb, h), s.At(outer, h),
                              s.At(outer, -depth), outward, kSlabColor);
            }
        }
    }

    // --- ramps -----------------------------------------------------------------------------
    // A wedge on the road: its top rises linearly to the lip, where a vertical face drops back.
    void Ramp(const TrackRampData& ramp) {
        // Slices are at most about a metre long, so the wedge follows curves more closely than the
        // road's sections do, and even a short ramp gets four. A length of 10 with 2 metre sample
        // spacing gives 10 slices.
        const int steps =
            std::max(4, static_cast<int>(std::ceil(ramp.length / std::min(o_.sampleSpacing, 1.0f))));
        auto sectionAt = [&](int j) {
            const float f = static_cast<float>(j) / static_cast<float>(steps);
            // Distance and height grow by the same fraction: halfway along a ramp 2 metres high,
            // the top is 1 metre above the road.
            return std::pair{line_.At(ramp.along + ramp.length * f), ramp.height * f};
        };
        const float l = ramp.across - ramp.halfWidth, r = ramp.across + ramp.halfWidth;
        for (int j = 0; j < steps; ++j) {
            const auto [p, hp] = sectionAt(j);
            const auto [q, hq] = sectionAt(j + 1);
            auto at = [](const Sample& s, float across, float height) {
                return s.position + s.right * across + s.up * height;
            };
            const float v0 = p.distance / o_.uvMetresPerRepeat, v1 = q.distance / o_.uvMetresPerRepeat;
            // The slope runs along forward * length + up * height, and this vector is
            // perpendicular to it. Quad uses it just to decide which side is the front.
            const Vector3 topNormal = Math::Normalize(p.up * ramp.length - p.forward * ramp.height);
            out_.Quad(RoadMeshBuilder::Ramps, at(p, l, hp), at(q, l, hq), at(q, r, hq), at(p, r, hp),
                      topNormal, kRampColor, v0, v1);
            if (j > 0) {
                out_.Quad(RoadMeshBuilder::Ramps, at(p, l, 0), at(q, l, 0), at(q, l, hq), at(p, l, hp),
                          -p.right, kRampColor, v0, v1);
                out_.Quad(RoadMeshBuilder::Ramps, at(p, r, 0), at(q, r, 0), at(q, r, hq), at(p, r, hp),
                          p.right, kRampColor, v0, v1);
            } else {
                // The first slice starts at zero height: its sides are triangles.
                SideTriangle(at(p, l, 0), at(q, l, 0), at(q, l, hq), -p.right);
                SideTriangle(at(p, r, 0), at(q, r, 0), at(q, r, hq), p.right);
            }
        }
        // The lip reuses the end of the last slice, so the vertical face meets the ramp's top
        // without a seam. The wedge gets no underside, as it rests on the road.
        const auto [lip, height] = sectionAt(steps);
        // Captured by name: clang before 16 cannot capture a structured binding implicitly.
        auto at = [&lip = lip](float across, float h) { return lip.position + lip.right * across + lip.up * h; };
        out_.Quad(RoadMeshBuilder::Ramps, at(l, 0), at(l, height), at(r, height), at(r, 0), lip.forward,
                  kRampColor);
    }

    void SideTriangle(Vector3 a, Vector3 b, Vector3 c, const Vector3& outward) {
        // This follows the same winding rule as Quad, with b and c exchanged to turn the front
        // outwards. A quad here would have two equal corners at the ramp's foot and add a triangle
        // with no area.
        Vector3 n = Math::Cross(b - a, c - a);
        if (Math::Dot(n, outward) < 0.0f) std::swap(b, c), n = -n;
        n = Math::Normalize(n);
        const uint32_t i0 = out_.Vertex(a, n, {0, 0}, kRampColor), i1 = out_.Vertex(b, n, {0, 1}, kRampColor);
        const uint32_t i2 = out_.Vertex(c, n, {1, 1}, kRampColor);
        out_.Triangle(RoadMeshBuilder::Ramps, i0, i1, i2);
    }

    const TrackData& track_;
    const RoadMeshOptions& o_;
    TrackCenterLine line_;
    MeshWriter out_;
    std::vector<Section> sections_;
};

}  // namespace

std::vector<float> RoadMeshBuilder::RoadHalfWidths(const TrackData& track, const TrackCenterLine& line,
                                                   float taperSlope) {
    const auto& samples = line.samples();
    // The band is a hard step function of distance. It stays untouched as the lower limit while
    // the tapers are built in a copy.
    std::vector<float> band(samples.size(), 0.0f);
    for (size_t i = 0; i < samples.size(); ++i) {
        band[i] = track.BandHalfWidth(samples[i].segment);
        // At an anchor the car switches from one stretch's band to the next: cover both.
        if (samples[i].t == 0.0f && samples[i].segment > 0)
            band[i] = std::max(band[i], track.BandHalfWidth(samples[i].segment - 1));
    }
    // Dilation by a cone of the given slope, in two sweeps: each sample takes the widest band
    // reachable from either side after losing `taperSlope` per metre of distance.
    std::vector<float> width = band;
    // A negative slope would make the width grow with distance from a wide sample, so it counts as
    // zero. A slope of zero gives the whole line the widest band, including across gaps.
    const float slope = std::max(taperSlope, 0.0f);
    // This sweep carries wide bands forwards, so the road narrows gradually after a wide stretch.
    for (size_t i = 1; i < width.size(); ++i)
        width[i] = std::max(width[i], width[i - 1] - slope * (samples[i].distance - samples[i - 1].distance));
    // This sweep widens the road ahead of a wide stretch. With a slope of 0.2, samples 2 metres
    // apart and bands of 8, 8, 8 and 10, the result is 8.8, 9.2, 9.6 and 10. The index is tested
    // before it is lowered, so it runs from the last sample down to 1 and lines with fewer than
    // two samples skip the loop.
    for (size_t i = width.size(); i-- > 1;)
        width[i - 1] =
            std::max(width[i - 1], width[i] - slope * (samples[i].distance - samples[i - 1].distance));
    return width;
}

MeshData RoadMeshBuilder::Build(const TrackData& track, const RoadMeshOptions& options) {
    MeshData mesh;
    mesh.name = track.name.empty() ? "Road" : "Road_" + track.name;
    // The extruder lives just for this statement, so its references to the track, the options and
    // the local mesh stay valid throughout.
    RoadExtruder(track, options, mesh).Build();
    if (mesh.submeshes.empty()) mesh.submeshes.resize(SubmeshCount);
    return mesh;
}

}  // namespace TorvaneArcadeRacing::Content
