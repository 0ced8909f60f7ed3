/*
 * Turns a design's calls into a CarModel: a painted body mesh, a shadow-only hull, four wheels and
 * the named nodes for effects. Geometry calls fill the body mesh at once, while hull sections,
 * light positions, the exhaust tip and the axles are also kept in members. Build finishes and
 * measures the body first, then adds wheels, shadow hull, glow and effect points, which are
 * derived from those bounds and members. Hull has to run before Pillars, which reads the stored
 * sections. Build moves the meshes and the model out, so one builder makes one car.
 */
#include "content/cars/CarBodyBuilder.h"

#include "content/meshes/Primitives.h"
#include "content/meshes/Sweeps.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Content::Cars {

namespace Math = Engine::Math;
using Engine::Matrix4;
using Meshes::MeshBuilder;

namespace {

// Every section yields the same number of points, so point k of one ring joins point k of the
// next. EdgeMaterial's edge numbers and the indices used by Hull and Pillars depend on this order.
constexpr int kRingSize = 10;

// The section outline, counter-clockwise seen from behind: bottom right, up the right side, across
// the roof, down the left side. Edge k runs from point k to point k + 1.
std::array<Vector3, kRingSize> SectionRing(const HullSection& s) {
    // A top below the belt counts as no cabin height. The upper chamfer is then 0 and points 3 and
    // 4 coincide, as do 5 and 6, but the ring still has ten points.
    const float lower = s.belt - s.bottom, upper = std::max(0.0f, s.top - s.belt);
    // The chamfer shrinks with the section so that it can't swallow a thin one. With 0.5 from
    // bottom to belt and a half width of 0.9 the candidates are 0.08, 0.15 and 0.18, so 0.08 wins;
    // with only 0.1 of height it drops to 0.03.
    const float c = std::min({0.08f, lower * 0.3f, s.halfWidth * 0.2f});
    const float c2 = std::min({0.12f, upper * 0.45f, s.topHalfWidth * 0.3f});
    // The roof is never wider than the belt, whatever the section asks for.
    const float hw = s.halfWidth, ht = std::min(s.topHalfWidth, s.halfWidth);
    return {Vector3(hw - c, s.bottom, s.z),   Vector3(hw, s.bottom + c, s.z), Vector3(hw, s.belt, s.z),
            Vector3(ht, s.top - c2, s.z),     Vector3(ht - c2, s.top, s.z),   Vector3(-(ht - c2), s.top, s.z),
            Vector3(-ht, s.top - c2, s.z),    Vector3(-hw, s.belt, s.z),      Vector3(-hw, s.bottom + c, s.z),
            Vector3(-(hw - c), s.bottom, s.z)};
}

// Edges 2 and 6 are the sides between belt and roof chamfer; 3 to 5 are the roof with its two
// chamfers. The underside is tested first, so it stays trim whatever material or glass flags the
// segment has. The sides below the belt never turn to glass.
std::string_view EdgeMaterial(int edge, uint8_t glass, std::string_view paint) {
    if (edge == 9) return CarMaterials::Trim;  // underside
    if ((glass & kGlassSides) && (edge == 2 || edge == 6)) return CarMaterials::Glass;
    if ((glass & kGlassTop) && (edge >= 3 && edge <= 5)) return CarMaterials::Glass;
    return paint;
}

// Rotates first, about the piece's own origin, and then moves it, so `at` is not affected by the
// rotation.
Matrix4 Place(const Vector3& at, const Quaternion& rotation) {
    return glm::translate(Matrix4(1.0f), at) * glm::mat4_cast(rotation);
}

// The reflection is applied after the placement, so both position and tilt are mirrored across the
// car's centre plane: a piece at x = 0.7 leaning inwards ends up at x = -0.7, also leaning
// inwards.
Matrix4 MirrorOf(const Matrix4& m) {
    return glm::scale(Matrix4(1.0f), Vector3(-1.0f, 1.0f, 1.0f)) * m;
}

// Turns a node's forward axis to the rear of the car, because particles emit along that axis.
Quaternion FacingBack() {
    return Math::LookRotation(Math::Back, Math::Up);
}

}  // namespace

CarBodyBuilder::CarBodyBuilder(int number, bool bot, std::string style, Engine::Color paint,
                               Engine::Color rim)
    : body_("Body"), shadow_("ShadowCaster") {
    // Number 4 gives "BotCar_4" at "Bots/BotCar_4" for a bot and "Car_4" at "Cars/Car_4" for a
    // player's car.
    model_.number = number;
    model_.bot = bot;
    model_.name = (bot ? "BotCar_" : "Car_") + std::to_string(number);
    model_.resourcePath = (bot ? "Bots/" : "Cars/") + model_.name;
    model_.style = std::move(style);
    model_.paintColor = paint;
    model_.rimColor = rim;
    // The paint must stay slot 0 of the body: the garage glow writes to the first material.
    body_.DeclareSlots({CarMaterials::Skin, CarMaterials::Glass, CarMaterials::Trim, CarMaterials::Chrome,
                        CarMaterials::Light, CarMaterials::TailLight});
    shadow_.Slot(CarMaterials::Shadow);
}

// Entry i of `glass` covers the segment between sections i and i + 1, so n sections use n - 1
// entries and missing ones mean no glass. The flags only choose materials; the shape comes from
// the sections alone.
void CarBodyBuilder::Hull(std::span<const HullSection> sections, std::span<const uint8_t> glass,
                          std::string_view material) {
    if (sections.size() < 2) return;
    // Faces are wound for sections running from the tail to the nose; take them either way.
    if (sections.front().z > sections.back().z) {
        std::vector<HullSection> reversed(sections.rbegin(), sections.rend());
        std::vector<uint8_t> glassReversed(glass.begin(), glass.end());
        // Pad before reversing, or a short list would slide to the wrong end. With four sections
        // given nose first and glass {3}, the list becomes {3, 0, 0} and then {0, 0, 3}, which
        // keeps the glass on the nose segment.
        glassReversed.resize(sections.size() - 1, kNoGlass);
        std::reverse(glassReversed.begin(), glassReversed.end());
        // The reversed list has its lowest z in front, so this call takes the direct path and does
        // not recurse again.
        Hull(reversed, glassReversed, material);
        return;
    }
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto r0 = SectionRing(sections[i]);
        const auto r1 = SectionRing(sections[i + 1]);
        const uint8_t g = i < glass.size() ? glass[i] : static_cast<uint8_t>(kNoGlass);
        for (int k = 0; k < kRingSize; ++k) {
            // The last edge wraps from point 9 back to point 0 and closes the ring along the
            // underside.
            const int k1 = (k + 1) % kRingSize;
            body_.Quad(EdgeMaterial(k, g, material), r0[k], r0[k1], r1[k1], r1[k]);
        }
    }
    // Sections run from the tail forwards or the nose backwards; the caps face away either way.
    const auto rear = SectionRing(sections.front());
    const auto nose = SectionRing(sections.back());
    // Points 0 and 5 sit at opposite corners, bottom right and top left, so their average over
    // both end rings falls inside the hull. It serves as the reference the cap triangles must face
    // away from.
    const Vector3 inside = (rear[0] + rear[5] + nose[0] + nose[5]) * 0.25f;
    for (const auto* ring : {&rear, &nose}) {
        // Each cap is a fan of ten triangles around the ring's average point, in the hull's own
        // material even when the neighbouring segment is glass.
        Vector3 c(0.0f);
        for (const auto& p : *ring) c += p;
        c /= static_cast<float>(kRingSize);
        for (int k = 0; k < kRingSize; ++k)
            body_.TriangleFacingAway(material, inside, c, (*ring)[k], (*ring)[(k + 1) % kRingSize]);
    }
    // Kept for HullAt and the shadow hull. The reversing branch returns earlier, so the sections
    // of one call are stored tail first; a further call appends after them.
    hull_.insert(hull_.end(), sections.begin(), sections.end());
}

void CarBodyBuilder::Piece(std::string_view material, const Engine::MeshData& mesh, const Vector3& at,
                           const Quaternion& rotation, bool mirrored) {
    // Mirroring a piece that sits on the centre line would lay a copy over itself, so callers that
    // allow x = 0 must decide whether to ask for it.
    const Matrix4 m = Place(at, rotation);
    body_.Add(material, mesh, m);
    if (mirrored) body_.Add(material, mesh, MirrorOf(m));
}

void CarBodyBuilder::Box(std::string_view material, const Vector3& centre, const Vector3& size, float bevel,
                         bool mirrored, const Quaternion& rotation) {
    Piece(material, bevel > 0.0f ? Meshes::BevelBox(size, bevel) : Meshes::Box(size), centre, rotation,
          mirrored);
}

void CarBodyBuilder::Wedge(std::string_view material, const Vector3& floorCentre, float width, float length,
                           float backHeight, float frontHeight, bool mirrored) {
    Piece(material, Meshes::Wedge(width, length, backHeight, frontHeight), floorCentre, Math::Identity(),
          mirrored);
}

void CarBodyBuilder::Tube(std::string_view material, std::span<const Vector3> path, float radius, int sides,
                          bool mirrored) {
    // The profile is a regular polygon whose first point is not repeated at the end: six sides
    // give points 60 degrees apart. The path is already in model coordinates, hence the zero
    // offset below.
    std::vector<Engine::Vector2> circle;
    for (int i = 0; i < sides; ++i) {
        const float a = 2.0f * Math::Pi * static_cast<float>(i) / static_cast<float>(sides);
        circle.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // A vertical first segment would leave the frame's sideways axis undefined; lean on z then.
    const bool vertical =
        path.size() >= 2 && std::fabs(Math::Dot(Math::Normalize(path[1] - path[0]), Math::Up)) > 0.95f;
    // The 0.95 limit means within about 18 degrees of straight up or down, and only the first
    // segment is tested.
    Piece(material, Meshes::Extrude(circle, path, vertical ? Math::Forward : Math::Up), Vector3(0.0f),
          Math::Identity(), mirrored);
}

void CarBodyBuilder::Cylinder(std::string_view material, const Vector3& centre, float radius, float length,
                              const Quaternion& rotation, int segments, bool mirrored) {
    Piece(material, Meshes::Cylinder(radius, length, segments, false), centre, rotation, mirrored);
}

// Blends the two sections around z. Without a hull the result is all zeros at z; a z outside the
// hull gives the first stored section, with that section's own z.
HullSection CarBodyBuilder::HullAt(float z) const {
    for (size_t i = 0; i + 1 < hull_.size(); ++i) {
        const HullSection &a = hull_[i], &b = hull_[i + 1];
        // The product is positive when z lies on the same side of both sections, and zero when it
        // is exactly on one, which counts as a hit. Pairs at equal z are skipped because the next
        // line divides by their distance.
        if ((z - a.z) * (z - b.z) > 0.0f || a.z == b.z) continue;
        // For z = 0.5 between sections at 0 and 2, t is 0.25, so tops of 1.0 and 1.4 blend to 1.1.
        const float t = (z - a.z) / (b.z - a.z);
        auto mix = [t](float u, float v) { return u + (v - u) * t; };
        return {z,
                mix(a.bottom, b.bottom),
                mix(a.belt, b.belt),
                mix(a.top, b.top),
                mix(a.halfWidth, b.halfWidth),
                mix(a.topHalfWidth, b.topHalfWidth)};
    }
    return hull_.empty() ? HullSection{z, 0, 0, 0, 0, 0} : hull_.front();
}

// Call after Hull. With no hull the section is all zeros, the edge has no length and no pillar is
// added.
void CarBodyBuilder::Pillars(float z, float width) {
    const HullSection s = HullAt(z);
    const auto ring = SectionRing(s);
    const Vector3 lo = ring[2], hi = ring[3];  // the side glass edge: belt to roof chamfer
    const Vector3 along = hi - lo;
    const float length = glm::length(along);
    if (length < 0.05f) return;
    // The angle tips the box's y axis inwards along the glass. An edge that goes in by 0.2 over a
    // height of 0.5 leans by about 22 degrees.
    const float lean = std::atan2(lo.x - hi.x, hi.y - lo.y) * Math::Rad2Deg;
    // Proud of the glass by half its thickness, so it reads from any side.
    const Vector3 centre = (lo + hi) * 0.5f + Math::Normalize(Vector3(along.y, -along.x, 0.0f)) * 0.012f;
    // The box is 0.03 thick and its centre is moved out by 0.012, so the inner face sinks 0.003
    // behind the glass and the outer one stands 0.027 in front.
    Box(CarMaterials::Skin, centre, {0.03f, length, width}, 0.0f, true, Math::Euler(0.0f, 0.0f, lean));
}

void CarBodyBuilder::SideMirrors(const Vector3& centre) {
    Box(CarMaterials::Skin, centre, {0.12f, 0.09f, 0.06f}, 0.02f, true);
    // The arm is centred on the housing's inner edge: half of its 0.06 width is buried in the
    // housing and half reaches towards the door.
    Box(CarMaterials::Trim, centre + Vector3(-0.06f, -0.02f, 0.0f), {0.06f, 0.03f, 0.03f}, 0.0f, true);
}

void CarBodyBuilder::HeadLights(const Vector3& centre, const Vector3& size) {
    // The bevel follows the smallest side, so it stays below half of any side: a light of 0.3 by
    // 0.1 by 0.06 gets 0.018.
    Box(CarMaterials::Light, centre, size, std::min({size.x, size.y, size.z}) * 0.3f, true);
}

void CarBodyBuilder::RoundHeadLights(const Vector3& centre, float radius) {
    const Quaternion alongZ = Math::Euler(90.0f, 0.0f, 0.0f);
    // The chrome ring spans 0.08 behind to 0.02 in front of the centre and the lens runs from the
    // centre to 0.06 in front, so the lens stands 0.04 proud of the ring.
    Cylinder(CarMaterials::Chrome, centre - Vector3(0, 0, 0.03f), radius * 1.15f, 0.1f, alongZ, 10, true);
    Cylinder(CarMaterials::Light, centre + Vector3(0, 0, 0.03f), radius, 0.06f, alongZ, 10, true);
}

void CarBodyBuilder::TailLights(const Vector3& centre, const Vector3& size) {
    // A light on the centre line is not mirrored, which would double it in place.
    Box(CarMaterials::TailLight, centre, size, std::min({size.x, size.y, size.z}) * 0.3f, centre.x > 0.01f);
    // Centres and sizes are parallel lists. Each entry gets a glow, but the trails start at the
    // first light added.
    tailLights_.push_back(centre);
    tailSizes_.push_back(size);
}

void CarBodyBuilder::Exhausts(const Vector3& tip, float radius, float length) {
    const Quaternion alongZ = Math::Euler(90.0f, 0.0f, 0.0f);
    // The tip is the rear end, so the pipe's centre lies half its length further forward.
    const Vector3 centre = tip + Vector3(0, 0, length * 0.5f);
    Cylinder(CarMaterials::Chrome, centre, radius, length, alongZ, 8, tip.x > 0.01f);
    // A narrower dark disc closes the pipe and reads as its opening. It sticks out 0.015 behind
    // the tip so the chrome end doesn't cover it.
    Cylinder(CarMaterials::Trim, tip - Vector3(0, 0, 0.005f), radius * 0.7f, 0.02f, alongZ, 8, tip.x > 0.01f);
    // One tip is remembered, so with several calls the last decides where the nitro flames go.
    exhaustTip_ = tip;
}

void CarBodyBuilder::ShadowBox(const Vector3& centre, const Vector3& size) {
    shadow_.Add(CarMaterials::Shadow, Meshes::Box(size), glm::translate(Matrix4(1.0f), centre));
}

void CarBodyBuilder::Axles(const Axle& front, const Axle& rear) {
    front_ = front;
    rear_ = rear;
    // Stops Build from replacing the axle positions with its fallback.
    hasAxles_ = true;
}

int CarBodyBuilder::AddMesh(Meshes::SlottedMesh mesh) {
    model_.meshes.push_back(std::move(mesh));
    // Nodes refer to meshes by index, which stays valid while the vector grows.
    return static_cast<int>(model_.meshes.size()) - 1;
}

// Nodes are appended and never moved, so the returned index can serve as a parent at once. A
// parent has to be added first, which keeps parents ahead of their children.
int CarBodyBuilder::AddNode(std::string name, CarNodeKind kind, int parent, const Vector3& at,
                            const Quaternion& rotation, int mesh) {
    CarNode n;
    n.name = std::move(name);
    n.kind = kind;
    n.parent = parent;
    n.localPosition = at;
    n.localRotation = rotation;
    n.mesh = mesh;
    model_.nodes.push_back(std::move(n));
    return static_cast<int>(model_.nodes.size()) - 1;
}

void CarBodyBuilder::AddHullShadow() {
    // The shadow only needs the outline: every hull section but with a plain box-like ring.
    if (hull_.empty()) return;
    // Six points a section instead of ten: the chamfers are left out.
    std::vector<std::vector<Vector3>> rings;
    for (const auto& s : hull_) {
        const float ht = std::min(s.topHalfWidth, s.halfWidth);
        rings.push_back({Vector3(s.halfWidth, s.bottom, s.z), Vector3(s.halfWidth, s.belt, s.z),
                         Vector3(ht, s.top, s.z), Vector3(-ht, s.top, s.z),
                         Vector3(-s.halfWidth, s.belt, s.z), Vector3(-s.halfWidth, s.bottom, s.z)});
    }
    // The loft gets its rings tail first, like the faces in Hull.
    if (rings.front()[0].z > rings.back()[0].z) std::reverse(rings.begin(), rings.end());
    shadow_.Add(CarMaterials::Shadow, Meshes::Loft(rings), Matrix4(1.0f));
}

void CarBodyBuilder::AddWheels(const Axle& axle, bool front) {
    Meshes::WheelShape shape = axle.wheel;
    // The meshes are built for the right side and mirrored for the left, so both wheels show the
    // same face outwards.
    Engine::MeshData tyreRight = Meshes::Tyre(shape), rimRight = Meshes::Rim(shape);
    Engine::MeshData tyreLeft = tyreRight, rimLeft = rimRight;
    Meshes::MirrorX(tyreLeft);
    Meshes::MirrorX(rimLeft);
    // Slot order matters here: rubber first, paint second.
    const std::vector<std::string> tyreSlots{std::string(CarMaterials::Tyre),
                                             std::string(CarMaterials::Skin)};
    const std::vector<std::string> rimSlots{std::string(CarMaterials::Rim)};
    const int meshes[2][2] = {{AddMesh({tyreLeft, tyreSlots}), AddMesh({rimLeft, rimSlots})},
                              {AddMesh({tyreRight, tyreSlots}), AddMesh({rimRight, rimSlots})}};
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const std::string name = std::string(front ? "Front" : "Rear") + (left ? "Left" : "Right") + "Wheel";
        // The centre is one radius above the ground, so the tyre touches y = 0.
        const Vector3 centre((left ? -1.0f : 1.0f) * axle.trackHalf, shape.radius, axle.z);
        // Steering belongs to the outer node and rolling to its child, so the spin axis turns with
        // the steering, and the rim under the spin node follows both.
        const int wheel = AddNode(name, CarNodeKind::Wheel, -1, centre);
        const int spin = AddNode(name + "_Spin", CarNodeKind::WheelSpin, wheel, Vector3(0.0f),
                                 Math::Identity(), meshes[side][0]);
        AddNode(name + "_Rim", CarNodeKind::Rim, spin, Vector3(0.0f), Math::Identity(), meshes[side][1]);
        // Front left is 0, front right 1, rear left 2 and rear right 3.
        model_.wheels[static_cast<size_t>((front ? 0 : 2) + side)] =
            WheelPlacement{name, centre, shape.radius, shape.width, front, left};
        // A box stands in for the round tyre: a radius of 0.33 gives 0.66 high and 0.53 long.
        shadow_.Add(CarMaterials::Shadow,
                    Meshes::Box({shape.width, shape.radius * 2.0f, shape.radius * 1.6f}),
                    glm::translate(Matrix4(1.0f), centre));
    }
}

void CarBodyBuilder::AddEffects(const Vector3& bodyMin, const Vector3& bodyMax) {
    const float height = bodyMax.y;
    const float clearance = std::max(0.08f, bodyMin.y);
    const Quaternion back = FacingBack();
    // The forward axis points up here, so the second direction has to be something else than up.
    const Quaternion up = Math::LookRotation(Math::Up, Math::Back);

    // Crash fire over the engine, crash sparks on the nose (moved to the contact when played),
    // scrape sparks under the floor towards the front, where a landing nose-down touches first.
    AddNode("HitEffectFire", CarNodeKind::Particles, -1,
            engine_.value_or(Vector3(0.0f, height * 0.75f, bodyMax.z * 0.6f)), up);
    AddNode("HitEffectSpark", CarNodeKind::Particles, -1, Vector3(0.0f, height * 0.4f, bodyMax.z), back);
    AddNode("Car_Spark", CarNodeKind::Particles, -1, Vector3(0.0f, 0.04f, front_.z * 0.5f), back);

    // Underbody trigger: between the wheels, from a little above the road up into the floor.
    const float innerHalf =
        std::min(front_.trackHalf - front_.wheel.width * 0.5f, rear_.trackHalf - rear_.wheel.width * 0.5f) -
        0.05f;
    // A clearance of 0.2 gives a trigger from 0.07 to 0.25 above the road, reaching 0.05 into the
    // floor.
    const float lo = clearance * 0.35f, hi = clearance + 0.05f;
    const int base = AddNode("Car_Base", CarNodeKind::BaseTrigger, -1,
                             Vector3(0.0f, (lo + hi) * 0.5f, (front_.z + rear_.z) * 0.5f));
    // The minimum sizes keep the box from collapsing or turning negative when the wheels or axles
    // are close together.
    model_.nodes[static_cast<size_t>(base)].boxSize =
        Vector3(std::max(0.3f, innerHalf * 2.0f), hi - lo, std::max(0.5f, front_.z - rear_.z));

    // Tail-light trails: at the lights, or at the rear corners of a car without any.
    const Vector3 tail = tailLights_.empty()
                             ? Vector3(bodyMax.x * 0.7f, height * 0.45f, bodyMin.z)
                             : tailLights_.front() - Vector3(0, 0, tailSizes_.front().z * 0.5f);
    // A single central light still gives two trails, 0.4 apart.
    const float tailX = std::max(std::fabs(tail.x), 0.2f);
    AddNode("TailTrailL", CarNodeKind::Trail, -1, Vector3(-tailX, tail.y, tail.z), back);
    AddNode("TailTrailR", CarNodeKind::Trail, -1, Vector3(tailX, tail.y, tail.z), back);
    // The nodes above, with the wheels and shadow caster, complete the bot's required names; the
    // rest are for the player's cars.
    if (model_.bot) return;

    AddNode("CamTargetPoint", CarNodeKind::Anchor, -1,
            camera_.value_or(Vector3(0.0f, std::min(1.2f, height * 0.6f), 0.0f)));
    const Vector3 tip = exhaustTip_.value_or(Vector3(0.0f, clearance + 0.1f, bodyMin.z));
    // With a central pipe both flames share the middle.
    const float nitroX = tip.x > 0.01f ? tip.x : 0.0f;
    AddNode("Nitro1", CarNodeKind::Particles, -1, Vector3(-nitroX, tip.y, tip.z - 0.02f), back);
    AddNode("Nitro2", CarNodeKind::Particles, -1, Vector3(nitroX, tip.y, tip.z - 0.02f), back);
    for (int side = 0; side < 2; ++side) {
        const char* s = side == 0 ? "RL" : "RR";
        const float x = (side == 0 ? -1.0f : 1.0f) * rear_.trackHalf;
        AddNode(std::string("TireSmoke") + s, CarNodeKind::Particles, -1,
                Vector3(x, 0.1f, rear_.z - rear_.wheel.radius * 0.6f), back);
        AddNode(std::string("TireSkid") + s, CarNodeKind::Trail, -1, Vector3(x, 0.02f, rear_.z),
                Math::Identity());
    }
    AddNode("Jump_CarSpark", CarNodeKind::Particles, -1, Vector3(0.0f, 0.04f, 0.0f), back);
}

// The order matters: the body is measured before wheels exist, the axles are settled before wheels
// and effects read them, and the wheels add their shadow boxes before the shadow mesh is closed.
CarModel CarBodyBuilder::Build() && {
    Meshes::SlottedMesh body = std::move(body_).Build();
    Vector3 bodyMin, bodyMax;
    body.mesh.Bounds(bodyMin, bodyMax);
    Meshes::ProjectUVs(body.mesh, bodyMin, bodyMax);
    // Drop unused slots, but never the paint, which must stay first.
    for (size_t i = body.materials.size(); i-- > 1;)
        if (body.mesh.submeshes[i].empty()) {
            // Submeshes and material names pair up by index, so both lose the same entry. Going
            // from the back keeps the indices still to visit valid.
            body.mesh.submeshes.erase(body.mesh.submeshes.begin() + static_cast<std::ptrdiff_t>(i));
            body.materials.erase(body.materials.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // Taken from the body mesh alone, bolt-on pieces included, so the wheels don't enlarge the
    // collider.
    model_.hullCentre = (bodyMin + bodyMax) * 0.5f;
    model_.hullSize = bodyMax - bodyMin;
    AddNode("Body", CarNodeKind::Body, -1, Vector3(0.0f), Math::Identity(), AddMesh(std::move(body)));

    if (!hasAxles_) {
        // Every car needs its four wheels; fall back to a plain pair of axles under the body.
        front_.z = bodyMax.z * 0.6f;
        // A body from z = -2 to 2 gets axles at 1.2 and -1.2; track and wheel shape keep their
        // defaults.
        rear_.z = bodyMin.z * 0.6f;
    }
    AddWheels(front_, true);
    AddWheels(rear_, false);
    AddHullShadow();
    const int shadowMesh = AddMesh(std::move(shadow_).Build());
    AddNode("Car_ShadowCaster", CarNodeKind::ShadowCaster, -1, Vector3(0.0f), Math::Identity(), shadowMesh);

    if (!model_.bot) {
        MeshBuilder glow("TailLightGlow");
        glow.Slot(CarMaterials::Glow);
        for (size_t i = 0; i < tailLights_.size(); ++i) {
            // The halo floats 0.01 behind the light's rear face.
            const Vector3 c = tailLights_[i] - Vector3(0, 0, tailSizes_[i].z * 0.5f + 0.01f);
            // These are half extents: a light 0.3 wide gets a halo 0.62 wide.
            const float w = tailSizes_[i].x * 0.9f + 0.04f, h = tailSizes_[i].y * 0.9f + 0.04f;
            for (float sx : {1.0f, -1.0f}) {
                if (sx < 0.0f && std::fabs(c.x) < 0.01f) continue;
                const Vector3 at(c.x * sx, c.y, c.z);
                // The reference point lies one metre ahead, so the quad faces backwards.
                glow.QuadFacingAway(CarMaterials::Glow, at + Vector3(0, 0, 1), at + Vector3(-w, h, 0),
                                    at + Vector3(w, h, 0), at + Vector3(w, -h, 0), at + Vector3(-w, -h, 0));
            }
        }
        // Added even without tail lights, because the player's required names include it.
        AddNode("Car_TailLight_Glow", CarNodeKind::TailLightGlow, -1, Vector3(0.0f), Math::Identity(),
                AddMesh(std::move(glow).Build()));
    }
    AddEffects(bodyMin, bodyMax);
    return std::move(model_);
}

}  // namespace Content::Cars
