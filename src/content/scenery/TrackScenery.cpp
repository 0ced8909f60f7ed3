/*
 * Turns track data and a theme into the visible track: one root object whose children hold the
 * road, pillars, ground, gantries, arches and props. Build samples the centre line and gets the
 * road's half widths for it; the helpers share both, matching them by index, together with one
 * ground height. Pillars, arches and props are baked in track coordinates and their objects stay
 * unmoved, while the ground and gantries are modelled around their own origin and then placed. All
 * props come from one random generator, so the order of its draws decides the scenery.
 * ApplyLighting is a separate step, and Ground repeats Build's sampling to give the same plane
 * without drawing it.
 */
#include "content/scenery/TrackScenery.h"

#include "content/meshes/Primitives.h"
#include "content/scenery/MeshCells.h"
#include "content/scenery/PropMeshes.h"
#include "content/scenery/RoadTextures.h"
#include "content/track/RoadMeshBuilder.h"
#include "content/track/TrackCenterLine.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <unordered_map>

namespace Content::Scenery {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Matrix4;
using Engine::MeshData;
using Engine::Vector3;
using Themes::PropSet;
using Themes::ThemeDefinition;
using TorvaneArcadeRacing::Content::RoadMeshBuilder;
using TorvaneArcadeRacing::Content::TrackCenterLine;
using TorvaneArcadeRacing::Content::TrackData;

// Takes exactly one draw from `rng` and maps its full range onto lo to hi, both ends included. An
// extra call anywhere shifts every later draw, and with it the rest of the scenery.
float Uniform(std::minstd_rand& rng, float lo, float hi) {
    return lo + (hi - lo) * float(rng() - rng.min()) / float(rng.max() - rng.min());
}

Engine::MaterialPtr Lit(const Color& color, Engine::TexturePtr texture, float smoothness,
                        const std::string& name) {
    auto m = Engine::Material::Create(Engine::Shader::Lit(), name);
    m->SetColor("_BaseColor", color);
    m->SetFloat("_Smoothness", smoothness);
    if (texture) m->SetMainTexture(std::move(texture));
    return m;
}

// Takes over the mesh data and hands back the new child, so that a caller whose mesh is modelled
// around the origin can still place it. The materials pair up with the mesh's submeshes by
// position.
GameObject* Drawn(Engine::Transform& parent, const std::string& name, MeshData mesh,
                  std::vector<Engine::MaterialPtr> materials, bool castShadows = true) {
    GameObject* go = GameObject::CreateChild(parent, name);
    go->AddComponent<Engine::MeshFilter>(Engine::Mesh::Create(std::move(mesh)));
    auto* r = go->AddComponent<Engine::MeshRenderer>(std::move(materials));
    r->shadowCastingMode = castShadows ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::Off;
    return go;
}

// The road mesh comes with neutral kerb and ramp colours; the theme decides them.
void RecolourRoad(MeshData& road, const ThemeDefinition& theme) {
    // The loops below use vertex indices to reach into the colours, which needs one colour per
    // vertex; a mesh without that keeps the colours it came with.
    if (road.colors.size() != road.positions.size()) return;
    for (uint32_t i : road.submeshes[RoadMeshBuilder::Kerbs]) {
        Color& c = road.colors[i];
        // The builder's colours serve as markers here: strong red with little green becomes kerbA,
        // near white becomes kerbB, and a vertex matching neither test keeps its colour.
        if (c.r > 0.8f && c.g < 0.3f)
            c = theme.kerbA;
        else if (c.r > 0.9f && c.g > 0.9f)
            c = theme.kerbB;
    }
    for (uint32_t i : road.submeshes[RoadMeshBuilder::Ramps]) road.colors[i] = theme.ramp;
    // White leaves the bands of the barrier texture untinted.
    for (uint32_t i : road.submeshes[RoadMeshBuilder::Barriers]) road.colors[i] = Color(1, 1, 1);
}

// Where the road is: centre-line samples in a coarse grid, for keeping props off it.
class RoadProximity {
public:
    // Keeps every second sample, which halves the entries each lookup must measure. `halfWidths`
    // must have an entry for every sample index used here.
    RoadProximity(const TrackCenterLine& line, const std::vector<float>& halfWidths) {
        const auto& s = line.samples();
        for (size_t i = 0; i < s.size(); i += 2) {
            cells_[Key(s[i].position.x, s[i].position.z)].push_back({s[i].position, halfWidths[i]});
        }
    }
    // Distance from `p` (on the ground plane) to the nearest road edge; negative on the road.
    float EdgeDistance(const Vector3& p) const {
        // Stays at 1e9 when no sample lies in the cells searched, which callers read as "far from
        // any road".
        float best = 1e9f;
        const int cx = int(std::floor(p.x / kCell)), cz = int(std::floor(p.z / kCell));
        // The point's own cell and its eight neighbours are searched, so a kept sample within 40 m
        // on the ground is sure to be found; farther ones may be missed.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto found = cells_.find(Pack(cx + dx, cz + dz));
                if (found == cells_.end()) continue;
                for (const auto& e : found->second) {
                    const float d = std::hypot(p.x - e.position.x, p.z - e.position.z) - e.halfWidth;
                    best = std::min(best, d);
                }
            }
        return best;
    }

private:
    static constexpr float kCell = 40.0f;
    struct Entry {
        Vector3 position;
        float halfWidth;
    };
    // Puts x in the high 32 bits and z in the low ones. The cast through uint32_t stops a negative
    // z from spreading its sign over x: z = -1 fills just the low half.
    static int64_t Pack(int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
    static int64_t Key(float x, float z) {
        return Pack(int(std::floor(x / kCell)), int(std::floor(z / kCell)));
    }
    std::unordered_map<int64_t, std::vector<Entry>> cells_;
};

float LowestRoadY(const TrackCenterLine& line) {
    float y = 1e9f;
    for (const auto& s : line.samples()) y = std::min(y, s.position.y);
    // Without samples the 1e9 starting value would leak out as a height, so 0 is returned instead.
    return line.samples().empty() ? 0.0f : y;
}

void BuildRoad(const TrackData& track, const ThemeDefinition& theme, Engine::Transform& root) {
    MeshData road = RoadMeshBuilder::Build(track);
    // RecolourRoad indexes submeshes by their fixed numbers, so a mesh with fewer of them must
    // stop here.
    if (road.submeshes.size() < RoadMeshBuilder::SubmeshCount) return;
    RecolourRoad(road, theme);
    auto asphalt = Lit(Color(1, 1, 1), RoadTextures::Asphalt(theme), 0.25f, "Asphalt");
    auto kerbs = Lit(Color(1, 1, 1), nullptr, 0.3f, "Kerbs");
    auto barriers = Lit(Color(1, 1, 1), RoadTextures::BarrierBands(theme), 0.45f, "Barriers");
    auto ramps = Lit(Color(1, 1, 1), RoadTextures::Chevrons(theme), 0.4f, "Ramps");
    // Drawn in cells so that only the stretches in view cost anything.
    GameObject* holder = GameObject::CreateChild(root, "RoadVisual");
    // Split keeps the submeshes, so each piece takes the same four shared materials in the same
    // order.
    for (auto& [key, piece] : MeshCells::Split(road, TrackScenery::kCellSize))
        Drawn(holder->transform(), "Road_" + std::to_string(key.first) + "_" + std::to_string(key.second),
              std::move(piece), {asphalt, kerbs, barriers, ramps});
}

// Concrete pillars under every stretch that runs well above the ground, so raised road and the
// jump's take-off read as built rather than floating.
void BuildPillars(const TrackData& track, const TrackCenterLine& line, const std::vector<float>& halfWidths,
                  float groundY, const ThemeDefinition& theme, Engine::Transform& root) {
    MeshData pillars;
    pillars.submeshes.resize(1);
    const auto& s = line.samples();
    const Color concrete = Color::Lerp(theme.gantry, Color(0.75f, 0.75f, 0.78f), 0.7f);
    float next = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        // Pillar pairs stand at least 14 m apart along the line. `next` moves on only when a pair
        // is placed, so after a gap or a low stretch the first suitable sample gets one at once.
        if (s[i].distance < next) continue;
        // Nothing holds up the air over a jump's gap.
        const size_t to = size_t(s[i].segment) + 1;
        // The gap flag sits on the anchor at the end of a segment, hence segment + 1; the bounds
        // check covers a segment with no anchor after it.
        if (to < track.anchors.size() && track.anchors[to].gap) continue;
        // The pillar ends 1.5 m below the centre line. With road at 10 and ground at 0 it is 8.5 m
        // tall and its box is centred at 4.25. Under 1 m it is left out, so the road must be at
        // least 2.5 m above the ground to get one.
        const float height = s[i].position.y - 1.5f - groundY;
        if (height < 1.0f) continue;
        next = s[i].distance + 14.0f;
        for (float side : {-0.6f, 0.6f}) {
            Vector3 base = s[i].position + s[i].right * (side * halfWidths[i]);
            base.y = groundY;
            pillars.Append(PropMeshes::Painted(Meshes::Box({1.2f, height, 1.2f}), concrete),
                           glm::translate(Matrix4(1.0f), base + Vector3(0, height * 0.5f, 0)));
        }
    }
    if (!pillars.positions.empty())
        Drawn(root, "Pillars", std::move(pillars), {Lit(Color(1, 1, 1), nullptr, 0.2f, "Pillars")});
}

// Below the lowest point of the road surface, its banked edges (and their kerbs) included: a
// ground level with the centre line would show through the low side of a banked turn, and
// crash every car that drives there once the ground is solid.
float LowestRoadSurfaceY(const TrackCenterLine& line, const std::vector<float>& halfWidths) {
    constexpr float kKerb = 1.0f;
    float y = LowestRoadY(line);
    const auto& samples = line.samples();
    for (size_t i = 0; i < samples.size(); ++i) {
        const float halfWidth = (i < halfWidths.size() ? halfWidths[i] : 0.0f) + kKerb;
        // right.y is how far the surface rises or falls per metre across; abs takes the low side
        // whichever way the turn banks. With right.y = 0.1 and a half width of 6 plus 1 for the
        // kerb, the edge lies 0.7 m below the centre line.
        y = std::min(y, samples[i].position.y - std::abs(samples[i].right.y) * halfWidth);
    }
    return y;
}

GroundPlane GroundOf(const TrackCenterLine& line, const std::vector<float>& halfWidths) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (const auto& s : line.samples()) {
        lo = glm::min(lo, s.position);
        hi = glm::max(hi, s.position);
    }
    GroundPlane g;
    // Must come before the sums: without samples `lo` and `hi` still hold their huge starting
    // values. The caller gets a plane of zero size at height 0.
    if (line.samples().empty()) return g;
    g.y = LowestRoadSurfaceY(line, halfWidths) - TrackScenery::kGroundDrop;
    g.centre = (lo + hi) * 0.5f;
    // The midpoint's own height is halfway up the track, so it is replaced by the ground level.
    g.centre.y = g.y;
    // The margin counts on both sides: a track from x = -100 to 300 gives 400 + 1400 = 1800 m,
    // centred on x = 100.
    g.sizeX = hi.x - lo.x + 2.0f * TrackScenery::kGroundMargin;
    g.sizeZ = hi.z - lo.z + 2.0f * TrackScenery::kGroundMargin;
    return g;
}

void BuildGround(const GroundPlane& g, const ThemeDefinition& theme, Engine::Transform& root) {
    // Tiles every 40 m: enough variation to show speed, too coarse to shimmer.
    MeshData plane = Engine::Primitives::Plane(g.sizeX, g.sizeZ, std::max(g.sizeX, g.sizeZ) / 40.0f, Color(1, 1, 1));
    // Casts no shadow, since nothing drawn here lies beneath it to receive one.
    GameObject* ground = Drawn(root, "Ground", std::move(plane),
                               {Lit(Color(1, 1, 1), RoadTextures::Ground(theme), 0.1f, "Ground")}, false);
    ground->transform().SetPosition(g.centre);
}

// Two posts and a beam across the road with a chequered banner; lit panels on the finish.
MeshData Gantry(float halfWidth, const ThemeDefinition& theme, bool finish) {
    MeshData m;
    m.submeshes.resize(2);  // frame, banner
    // The banner hangs from 4.9 m up to the post tops at 6.5 m, and the beam rests above it up to
    // 7 m. The beam reaches halfWidth + 1.6 to each side, just past the posts' outer faces at
    // halfWidth + 1.55.
    const float h = 6.5f, post = 0.7f;
    for (float side : {-1.0f, 1.0f})
        m.Append(PropMeshes::Painted(Meshes::Box({post, h, post}), theme.gantry),
                 glm::translate(Matrix4(1.0f), {side * (halfWidth + 1.2f), h * 0.5f, 0}), 0);
    m.Append(PropMeshes::Painted(Meshes::Box({2.0f * halfWidth + 3.2f, 0.5f, 0.8f}), theme.gantry),
             glm::translate(Matrix4(1.0f), {0, h + 0.25f, 0}), 0);
    MeshData banner = PropMeshes::Painted(Meshes::Box({2.0f * halfWidth + 2.0f, 1.6f, 0.3f}), Color(1, 1, 1));
    for (auto& uv : banner.uvs) uv *= Engine::Vector2(finish ? 6.0f : 4.0f, 1.0f);
    m.Append(banner, glm::translate(Matrix4(1.0f), {0, h - 0.8f, 0}), 1);
    return m;
}

void BuildGantries(const TrackData& track, const TrackCenterLine& line, const std::vector<float>& halfWidths,
                   const ThemeDefinition& theme, Engine::Transform& root) {
    auto frame = Lit(Color(1, 1, 1), nullptr, 0.6f, "GantryFrame");
    frame->SetFloat("_Metallic", 0.5f);
    auto banner = Lit(Color(1, 1, 1), RoadTextures::Chequers(), 0.3f, "GantryBanner");
    // Half width at the sample nearest to `p`, found by trying them all; 8 m when there are no
    // widths.
    auto widthAt = [&](const Vector3& p) {
        size_t best = 0;
        float bestD = 1e18f;
        for (size_t i = 0; i < line.samples().size(); ++i) {
            const float d = glm::length(line.samples()[i].position - p);
            if (d < bestD) bestD = d, best = i;
        }
        return halfWidths.empty() ? 8.0f : halfWidths[best];
    };
    if (!track.startSlots.empty()) {
        // Just ahead of the front row.
        float front = 0.0f;
        for (const auto& slot : track.startSlots) {
            // Projects each slot on the line's first direction to see how far ahead it stands; the
            // largest value is the front row. Slots at 4, 12 and 20 m put the gantry at 28 m along
            // the line. Starting from 0 keeps slots behind the line's start from pulling it back.
            front = std::max(front, glm::dot(slot.position - line.samples().front().position,
                                             line.samples().front().forward));
        }
        const auto at = line.PlacementAt(front + 8.0f, 0.0f, 0.0f, 0.0f);
        GameObject* g =
            Drawn(root, "StartGantry", Gantry(widthAt(at.position), theme, false), {frame, banner});
        g->transform().SetPositionAndRotation(at.position, at.rotation);
    }
    GameObject* f =
        Drawn(root, "FinishGantry", Gantry(widthAt(track.finishLine.position), theme, true), {frame, banner});
    f->transform().SetPositionAndRotation(track.finishLine.position, track.finishLine.rotation);
}

// An inflatable-style arch over each checkpoint, the theme's two colours in turn.
int BuildArches(const TrackData& track, const TrackCenterLine& line, const std::vector<float>& halfWidths,
                const ThemeDefinition& theme, Engine::Transform& root) {
    auto material = Lit(Color(1, 1, 1), nullptr, 0.7f, "Arches");
    // One object per arch, so each is culled on its own.
    int count = 0;
    for (const auto& cp : track.checkpoints) {
        size_t best = 0;
        float bestD = 1e18f;
        for (size_t i = 0; i < line.samples().size(); i += 2) {
            const float d = glm::length(line.samples()[i].position - cp.position);
            if (d < bestD) bestD = d, best = i;
        }
        // The arch takes its place and direction from the nearest centre-line sample, not from the
        // checkpoint, so it stands square across the road and centred on it.
        const auto& s = line.samples()[best];
        const float w = halfWidths[best] + 1.5f;
        const Color c = count % 2 == 0 ? theme.archA : theme.archB;
        const Matrix4 frame = glm::translate(Matrix4(1.0f), s.position) *
                              glm::mat4_cast(Engine::Math::LookRotation(s.forward, s.up));
        MeshData arch;
        arch.submeshes.resize(1);
        const int pieces = 12;
        for (int k = 0; k <= pieces; ++k) {
            // Thirteen balls at 15 degree steps trace half an ellipse: k = 0 stands at -w, k = 6
            // is the top at 6 m, and k = 12 stands at +w. Odd balls are lightened to give stripes.
            const float a = Engine::Math::Pi * float(k) / float(pieces);
            const Vector3 p(-std::cos(a) * w, std::sin(a) * 6.0f, 0.0f);
            const Color ck = k % 2 == 0 ? c : Color::Lerp(c, Color(1, 1, 1), 0.35f);
            arch.Append(PropMeshes::Faceted(PropMeshes::Painted(Meshes::Sphere(0.95f, 6, 4), ck)),
                        frame * glm::translate(Matrix4(1.0f), p));
        }
        Drawn(root, "CheckpointArch_" + std::to_string(count), std::move(arch), {material});
        ++count;
    }
    return count;
}

// Where a prop of `set` may stand: `band` metres deep starting `from` metres beyond the edge.
struct ScatterBand {
    // Counted from halfWidth + clearance + 2 m off the centre line, not from the road's edge
    // itself.
    float from = 0.0f;
    float depth = 60.0f;
    float clearance = 4.0f;
};

// Adds props to `cells`, which may already hold some from an earlier call, and returns how many
// were placed.
int Scatter(const std::vector<PropSet>& sets, const ScatterBand& band, const TrackCenterLine& line,
            const std::vector<float>& halfWidths, const RoadProximity& road, float groundY,
            std::minstd_rand& rng, std::map<std::pair<int, int>, MeshData>& cells) {
    int placed = 0;
    const float length = line.length();
    for (const auto& set : sets) {
        // A number of tries, not of props: 3 per hundred metres on a 1500 m line gives 45 tries
        // per side, and a rejected spot is not tried again.
        const int perSide = int(std::round(set.perHundredMetres * length / 100.0f));
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < perSide; ++i) {
                const float along = Uniform(rng, 0.0f, length);
                const auto s = line.At(along);
                // Most props crowd near the road where they are seen; a few stand far out.
                const float depth = band.from + band.depth * std::pow(Uniform(rng, 0.0f, 1.0f), 1.6f);
                // Turns the distance along the line into an index by simple proportion, which
                // relies on the widths being spread evenly over its length. The max avoids
                // dividing by a zero length.
                const size_t sample = std::min(halfWidths.size() - 1, size_t(along / std::max(length, 1.0f) *
                                                                             float(halfWidths.size() - 1)));
                Vector3 p =
                    s.position + s.right * (side * (halfWidths[sample] + band.clearance + 2.0f + depth));
                p.y = groundY;
                const float scale = Uniform(rng, set.minScale, set.maxScale);
                const float yaw = Uniform(rng, 0.0f, 360.0f);
                // Each set needs at least one colour, as the remainder by zero is undefined.
                const Color color = set.colors[rng() % set.colors.size()];
                const float footprint = set.kind == Themes::PropKind::Hill ? 62.0f : 3.0f;
                // Checks against the road as a whole, since a spot clear of its own stretch may
                // lie on another where the track bends back. Size counts too: with clearance 4 and
                // scale 1 an ordinary prop needs 7 m, so at depth 0, about 6 m from the edge, it
                // is dropped.
                if (road.EdgeDistance(p) < band.clearance + footprint * scale) continue;
                MeshData prop = PropMeshes::Build(set.kind, color, rng);
                // Applied to the shape from right to left: scale, then turn about its own upright
                // axis, then move into place. Another order would swing or scale the prop away
                // from `p`.
                const Matrix4 m = glm::scale(
                    glm::rotate(glm::translate(Matrix4(1.0f), p), glm::radians(yaw), Vector3(0, 1, 0)),
                    Vector3(scale));
                // The prop's centre picks the cell, so a shape may reach over the border. Flooring
                // keeps cells equal in size across zero: x = -10 falls in cell -1, not 0.
                MeshData& cell = cells[{int(std::floor(p.x / TrackScenery::kCellSize)),
                                        int(std::floor(p.z / TrackScenery::kCellSize))}];
                if (cell.submeshes.empty()) cell.submeshes.resize(1);
                cell.Append(prop, m);
                ++placed;
            }
    }
    return placed;
}

int ScatterProps(const TrackCenterLine& line, const std::vector<float>& halfWidths, float groundY,
                 const ThemeDefinition& theme, Engine::Transform& root, int& cellsOut) {
    // Both passes below share this generator and the cell map, so a change to the near props also
    // moves the backdrop, and the two merge where they meet in a cell.
    std::minstd_rand rng(theme.seed ? theme.seed : 1u);
    const RoadProximity road(line, halfWidths);
    std::map<std::pair<int, int>, MeshData> cells;
    int placed = Scatter(theme.props, {0.0f, theme.propBand, theme.propClearance}, line, halfWidths, road,
                         groundY, rng, cells);
    // The backdrop starts 120 m beyond the near band's depth: with propBand at 60 it runs from 180
    // to 400 m.
    placed += Scatter(theme.backdrop, {theme.propBand + 120.0f, 220.0f, theme.propClearance}, line,
                      halfWidths, road, groundY, rng, cells);
    auto material = Lit(Color(1, 1, 1), nullptr, 0.25f, "Props");
    for (auto& [key, mesh] : cells)
        Drawn(root, "Scenery_" + std::to_string(key.first) + "_" + std::to_string(key.second),
              std::move(mesh), {material});
    cellsOut = int(cells.size());
    return placed;
}

}  // namespace

// Every call creates another "Sun" object and makes its light the scene's sun, so call it once per
// scene.
void TrackScenery::ApplyLighting(const ThemeDefinition& theme, Engine::Scene& scene) {
    Engine::RenderSettings& rs = Engine::RenderSettings::Of(scene);
    rs.skyTopColor = theme.skyTop;
    rs.skyHorizonColor = theme.skyHorizon;
    rs.skyBottomColor = theme.skyBottom;
    rs.fog = true;
    rs.fogMode = Engine::FogMode::Linear;
    rs.fogColor = theme.fogColor;
    rs.fogStartDistance = theme.fogStart;
    rs.fogEndDistance = theme.fogEnd;
    rs.ambientSkyColor = theme.ambientSky;
    rs.ambientGroundColor = theme.ambientGround;
    rs.ambientIntensity = theme.ambientIntensity;
    GameObject* sun = GameObject::Create("Sun", &scene);
    sun->transform().SetRotation(Engine::Math::Euler(theme.sunPitch, theme.sunYaw, 0.0f));
    auto* light = sun->AddComponent<Engine::Light>();
    light->color = theme.sunColor;
    light->intensity = theme.sunIntensity;
    rs.sun = light;
}

GroundPlane TrackScenery::Ground(const TrackData& track) {
    // The 2.0 and 0.2 here must stay equal to those in Build; otherwise the plane given to callers
    // could differ in height or extent from the one drawn.
    const TrackCenterLine line(track.SplinePointDatas(), 2.0f);
    return GroundOf(line, RoadMeshBuilder::RoadHalfWidths(track, line, 0.2f));
}

GameObject* TrackScenery::Build(const TrackData& track, const ThemeDefinition& theme, Engine::Scene& scene,
                                SceneryStats* stats) {
    GameObject* root = GameObject::Create("TrackVisuals", &scene);
    const TrackCenterLine line(track.SplinePointDatas(), 2.0f);
    // The steps below read the first or nearest sample without checking, so a track with no line
    // ends here with a bare root, and `stats` is left as it was.
    if (line.empty()) return root;
    const std::vector<float> halfWidths = RoadMeshBuilder::RoadHalfWidths(track, line, 0.2f);
    const float groundY = GroundOf(line, halfWidths).y;
    BuildRoad(track, theme, root->transform());
    BuildPillars(track, line, halfWidths, groundY, theme, root->transform());
    BuildGround(GroundOf(line, halfWidths), theme, root->transform());
    BuildGantries(track, line, halfWidths, theme, root->transform());
    SceneryStats s;
    s.arches = BuildArches(track, line, halfWidths, theme, root->transform());
    s.props = ScatterProps(line, halfWidths, groundY, theme, root->transform(), s.cells);
    if (stats) *stats = s;
    return root;
}

}  // namespace Content::Scenery
