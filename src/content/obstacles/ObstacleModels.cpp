#include "content/obstacles/ObstacleModels.h"

#include "content/meshes/Primitives.h"
#include "content/rigs/GameLayers.h"
#include "content/scenery/PropMeshes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>

namespace Content::Obstacles {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::MeshData;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Scenery::PropMeshes;
using TorvaneArcadeRacing::Content::TrackObstacleKind;
namespace Math = Engine::Math;

// The road across an obstacle, in its own frame (x to the right).
struct RoadSpan {
    float left, centre, right;
};

constexpr float kGateCentreGap = 1.6f;

Engine::MaterialPtr PaintedMaterial() {
    static Engine::MaterialPtr m = [] {
        auto mat = Engine::Material::Create(Engine::Shader::Lit(), "ObstaclePaint");
        mat->SetColor("_BaseColor", Color(1, 1, 1));
        mat->SetFloat("_Smoothness", 0.45f);
        return mat;
    }();
    return m;
}

Engine::MaterialPtr GlowMaterial(const Color& glow) {
    static std::map<uint32_t, Engine::MaterialPtr> cache;
    const uint32_t key = uint32_t(glow.r * 255) << 16 | uint32_t(glow.g * 255) << 8 | uint32_t(glow.b * 255);
    auto& m = cache[key];
    if (!m) {
        m = Engine::Material::Create(Engine::Shader::Lit(), "ObstacleGlow");
        m->SetColor("_BaseColor", Color(1, 1, 1));
        m->SetColor("_EmissionColor", Color(glow.r * 2.2f, glow.g * 2.2f, glow.b * 2.2f));
        m->EnableKeyword("_EMISSION");
        m->SetFloat("_Smoothness", 0.8f);
    }
    return m;
}

Engine::Matrix4 At(const Vector3& p, const Vector3& s = Vector3(1.0f)) {
    return glm::scale(glm::translate(Engine::Matrix4(1.0f), p), s);
}

// One drawn piece under `parent`, optionally with a box collider of `box` (full size) that crashes
// cars.
GameObject* Piece(Transform& parent, const std::string& name, const MeshData& mesh, const Vector3& at,
                  const Quaternion& rotation = Quaternion(1, 0, 0, 0), Engine::MaterialPtr material = nullptr) {
    GameObject* go = GameObject::CreateChild(parent, name);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalRotation(rotation);
    go->AddComponent<Engine::MeshFilter>(Engine::Mesh::Create(mesh));
    go->AddComponent<Engine::MeshRenderer>(material ? material : PaintedMaterial());
    return go;
}

void Solid(GameObject& go, const Vector3& size, const Vector3& center = Vector3(0.0f)) {
    go.SetTag("Obstacle");
    go.SetLayer(GameLayers::Obstacle);
    auto* box = go.AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
}

void SolidBall(GameObject& go, float radius) {
    go.SetTag("Obstacle");
    go.SetLayer(GameLayers::Obstacle);
    go.AddComponent<Engine::SphereCollider>()->SetRadius(radius);
}

MeshData Paint(const MeshData& m, const Color& c) {
    return PropMeshes::Painted(m, c);
}
MeshData Facet(const MeshData& m, const Color& c) {
    return PropMeshes::Faceted(PropMeshes::Painted(m, c));
}

// A portal frame over the road: two posts beyond the edges and a beam at `height`.
// `road` holds the road's left and right edges in the obstacle's frame.
void Gantry(Transform& base, const RoadSpan& road, float height, const Color& color, float depth = 0.8f) {
    MeshData frame;
    const float left = road.left - 1.4f, right = road.right + 1.4f;
    frame.Append(Paint(Meshes::BevelBox({0.8f, height, depth}, 0.1f), color), At({left, height * 0.5f, 0}));
    frame.Append(Paint(Meshes::BevelBox({0.8f, height, depth}, 0.1f), color), At({right, height * 0.5f, 0}));
    frame.Append(Paint(Meshes::BevelBox({right - left + 0.8f, 0.7f, depth}, 0.1f), color),
                 At({(left + right) * 0.5f, height, 0}));
    Piece(base, "Gantry", frame, Vector3(0.0f));
}

// --- rotating models --------------------------------------------------------------------------

// A wooden mallet on a long handle, hung from a toy-block gantry, swinging across the road.
void ToyHammer(Transform& base, Transform& moving, float s, const RoadSpan& road) {
    Gantry(base, road, 7.6f * s, Color(0.25f, 0.55f, 0.95f));
    moving.SetLocalPosition({0, 7.2f * s, 0});
    MeshData handle = Paint(Meshes::Cylinder(0.18f * s, 5.2f * s, 10), Color(0.95f, 0.85f, 0.35f));
    Piece(moving, "Handle", handle, {0, -2.8f * s, 0});
    MeshData head;
    head.Append(Paint(Meshes::Cylinder(0.85f * s, 2.6f * s, 14), Color(0.95f, 0.25f, 0.25f)),
                glm::rotate(Engine::Matrix4(1.0f), Math::Pi * 0.5f, Vector3(0, 0, 1)));
    head.Append(Paint(Meshes::Cylinder(0.9f * s, 0.25f * s, 14), Color(1.0f, 0.9f, 0.3f)),
                glm::rotate(At({1.2f * s, 0, 0}), Math::Pi * 0.5f, Vector3(0, 0, 1)));
    head.Append(Paint(Meshes::Cylinder(0.9f * s, 0.25f * s, 14), Color(1.0f, 0.9f, 0.3f)),
                glm::rotate(At({-1.2f * s, 0, 0}), Math::Pi * 0.5f, Vector3(0, 0, 1)));
    GameObject* h = Piece(moving, "Head", head, {0, -6.1f * s, 0});
    Solid(*h, {2.7f * s, 1.7f * s, 1.7f * s});
}

// A striped spinning top standing on its point.
void SpinningTop(Transform&, Transform& moving, float s, const RoadSpan&) {
    MeshData top;
    top.Append(Facet(PropMeshes::Cone(0.2f * s, 1.6f * s, 1.3f * s, 12), Color(0.95f, 0.3f, 0.55f)), At({0, 0, 0}));
    top.Append(Facet(PropMeshes::Cone(1.6f * s, 0.5f * s, 0.9f * s, 12), Color(1.0f, 0.85f, 0.25f)),
               At({0, 1.3f * s, 0}));
    top.Append(Paint(Meshes::Cylinder(0.15f * s, 0.9f * s, 8), Color(0.3f, 0.6f, 1.0f)), At({0, 2.6f * s, 0}));
    GameObject* go = Piece(moving, "Top", top, Vector3(0.0f));
    Solid(*go, {2.6f * s, 2.4f * s, 2.6f * s}, {0, 1.2f * s, 0});
}

// A glowing bar hinged at the left edge of the road, closing across its left half; it stops
// short of the centre line by more than half a car, so the centre lane stays open.
void NeonGate(Transform& base, Transform& moving, float s, const RoadSpan& road) {
    const Color glow(0.2f, 0.95f, 1.0f);
    MeshData post = Paint(Meshes::BevelBox({0.7f, 3.2f * s, 0.7f}, 0.12f), Color(0.12f, 0.1f, 0.25f));
    Piece(base, "Post", post, {road.left - 0.6f, 1.6f * s, 0});
    moving.SetLocalPosition({road.left - 0.6f, 0, 0});
    const float length = std::max(1.0f, road.centre - road.left + 0.6f - kGateCentreGap);
    MeshData bar = Paint(Meshes::BevelBox({length, 0.5f * s, 0.35f}, 0.1f), Color(1, 1, 1));
    GameObject* b = Piece(moving, "Bar", bar, {length * 0.5f, 1.1f * s, 0}, Quaternion(1, 0, 0, 0), GlowMaterial(glow));
    Solid(*b, {length, 1.6f * s, 0.6f});
    MeshData stripe = Paint(Meshes::Box({length, 0.12f, 0.4f}), Color(1, 1, 1));
    Piece(moving, "Stripe", stripe, {length * 0.5f, 2.0f * s, 0}, Quaternion(1, 0, 0, 0),
          GlowMaterial(Color(1.0f, 0.3f, 0.9f)));
}

// A tower beside the road; the rotor's blades sweep over the outer lane on that side.
void Windmill(Transform& base, Transform& moving, float s, const RoadSpan&) {
    MeshData tower;
    tower.Append(Facet(PropMeshes::Cone(1.6f * s, 0.9f * s, 9.0f * s, 8), Color(0.96f, 0.95f, 0.9f)), At({0, 0, 0}));
    tower.Append(Facet(PropMeshes::Cone(1.3f * s, 0.1f, 1.6f * s, 8), Color(0.85f, 0.3f, 0.25f)), At({0, 9.0f * s, 0}));
    Piece(base, "Tower", tower, Vector3(0.0f));
    moving.SetLocalPosition({0, 8.6f * s, -1.6f * s});
    Piece(moving, "Hub", Paint(Meshes::Sphere(0.6f * s, 10, 6), Color(0.9f, 0.75f, 0.3f)), Vector3(0.0f));
    for (int i = 0; i < 4; ++i) {
        GameObject* arm = GameObject::CreateChild(moving, "Blade" + std::to_string(i));
        arm->transform().SetLocalRotation(Math::Euler(0, 0, 90.0f * float(i)));
        MeshData blade = Paint(Meshes::BevelBox({1.1f * s, 7.2f * s, 0.25f}, 0.08f), Color(0.95f, 0.92f, 0.85f));
        GameObject* b = Piece(arm->transform(), "Sail", blade, {0, 4.2f * s, 0});
        Solid(*b, {1.1f * s, 7.2f * s, 0.6f});
    }
}

// A satellite with two long solar wings, turning over the middle of the road.
void Satellite(Transform&, Transform& moving, float s, const RoadSpan&) {
    moving.SetLocalPosition({0, 1.4f * s, 0});
    MeshData body;
    body.Append(Paint(Meshes::BevelBox({1.4f * s, 1.4f * s, 1.8f * s}, 0.15f), Color(0.85f, 0.7f, 0.3f)), At({0, 0, 0}));
    body.Append(Paint(Meshes::Cylinder(0.08f, 1.6f * s, 6), Color(0.8f, 0.8f, 0.85f)), At({0, 0.7f * s, 0}));
    body.Append(Facet(PropMeshes::Cone(0.6f * s, 0.05f, 0.5f * s, 10), Color(0.9f, 0.9f, 0.95f)),
                At({0, 2.2f * s, 0}));
    GameObject* core = Piece(moving, "Body", body, Vector3(0.0f));
    Solid(*core, {1.4f * s, 1.6f * s, 1.8f * s});
    for (float side : {-1.0f, 1.0f}) {
        MeshData wing = Paint(Meshes::Box({3.4f * s, 0.12f, 1.5f * s}), Color(1, 1, 1));
        GameObject* w = Piece(moving, side < 0 ? "WingL" : "WingR", wing, {side * 2.6f * s, 0, 0},
                              Quaternion(1, 0, 0, 0), GlowMaterial(Color(0.15f, 0.35f, 0.9f)));
        Solid(*w, {3.4f * s, 0.9f, 1.5f * s});
    }
}

// A shipping container hung from a crane gantry by four cables.
void Container(Transform& base, Transform& moving, float s, const RoadSpan& road) {
    Gantry(base, road, 12.5f * s, Color(0.95f, 0.7f, 0.1f), 1.2f);
    moving.SetLocalPosition({0, 12.2f * s, 0});
    MeshData cables;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-2.6f, 2.6f})
            cables.Append(Paint(Meshes::Cylinder(0.05f, 8.3f * s, 4), Color(0.2f, 0.2f, 0.22f)),
                          At({x * s, -4.2f * s, z * s}));
    Piece(moving, "Cables", cables, Vector3(0.0f));
    MeshData box;
    box.Append(Paint(Meshes::Box({2.4f * s, 2.6f * s, 6.0f * s}), Color(0.8f, 0.22f, 0.18f)), At({0, 0, 0}));
    for (int i = -5; i <= 5; ++i)
        box.Append(Paint(Meshes::Box({2.5f * s, 2.3f * s, 0.12f}), Color(0.62f, 0.15f, 0.12f)),
                   At({0, 0, float(i) * 0.52f * s}));
    GameObject* c = Piece(moving, "Container", box, {0, -9.6f * s, 0});
    Solid(*c, {2.4f * s, 2.6f * s, 6.0f * s});
}

// --- bodies that move whole -----------------------------------------------------------------

void FloatingRock(Transform&, Transform& moving, float s, const RoadSpan&) {
    std::minstd_rand rng(11);
    MeshData rock = PropMeshes::Build(Content::Themes::PropKind::Rock, Color(0.55f, 0.5f, 0.6f), rng);
    MeshData m;
    m.Append(rock, At({0, 0, 0}, {2.2f * s, 1.6f * s, 2.2f * s}));
    m.Append(Facet(PropMeshes::Cone(1.8f * s, 0.4f, 1.2f * s, 7), Color(0.45f, 0.75f, 0.35f)), At({0, 1.1f * s, 0}));
    GameObject* go = Piece(moving, "Rock", m, Vector3(0.0f));
    Solid(*go, {3.0f * s, 2.2f * s, 3.0f * s}, {0, 1.1f * s, 0});
}

void NeonCube(Transform&, Transform& moving, float s, const RoadSpan&) {
    MeshData cube = Paint(Meshes::BevelBox({2.6f * s, 2.6f * s, 2.6f * s}, 0.3f * s), Color(1, 1, 1));
    GameObject* go = Piece(moving, "Cube", cube, {0, 1.3f * s, 0}, Quaternion(1, 0, 0, 0),
                           GlowMaterial(Color(1.0f, 0.25f, 0.85f)));
    Solid(*go, {2.6f * s, 2.6f * s, 2.6f * s});
}

void Boulder(Transform&, Transform& moving, float s, const RoadSpan&) {
    std::minstd_rand rng(5);
    MeshData rock = PropMeshes::Build(Content::Themes::PropKind::Rock, Color(0.72f, 0.48f, 0.3f), rng);
    GameObject* go = Piece(moving, "Boulder", [&] {
        MeshData m;
        m.Append(rock, At({0, 0, 0}, {2.4f * s, 2.0f * s, 2.4f * s}));
        return m;
    }(), Vector3(0.0f));
    Solid(*go, {3.2f * s, 2.4f * s, 3.2f * s}, {0, 1.2f * s, 0});
}

// Rolling bodies: the mesh centred on the object, which carries the sphere collider.
void Ball(Transform& moving, float r, const MeshData& mesh) {
    Piece(moving, "Mesh", mesh, Vector3(0.0f));
    SolidBall(moving.gameObject(), r);
}
void CandyBall(Transform&, Transform& moving, float s, const RoadSpan&) {
    const float r = 1.1f * s;
    MeshData m = Paint(Meshes::Sphere(r, 16, 10), Color(0.45f, 0.25f, 0.12f));
    for (int i = 0; i < 3; ++i)
        m.Append(Paint(Meshes::Cylinder(r * 1.01f, 0.25f * s, 16), i == 1 ? Color(1, 0.85f, 0.9f) : Color(0.95f, 0.3f, 0.45f)),
                 glm::rotate(Engine::Matrix4(1.0f), float(i) * 1.0f, Vector3(0.3f, 0, 1)));
    Ball(moving, r, m);
}
void Tumbleweed(Transform&, Transform& moving, float s, const RoadSpan&) {
    const float r = 1.0f * s;
    MeshData m;
    for (int i = 0; i < 6; ++i)
        m.Append(Paint(Meshes::Cylinder(r, 0.12f, 9, false), Color(0.7f - 0.03f * float(i), 0.55f, 0.3f)),
                 glm::rotate(Engine::Matrix4(1.0f), float(i) * 0.52f, Vector3(1, 0.4f, 0.2f)));
    m.Append(Facet(Meshes::Sphere(r * 0.6f, 6, 4), Color(0.6f, 0.45f, 0.25f)), At({0, 0, 0}));
    Ball(moving, r, m);
}
void Meteor(Transform&, Transform& moving, float s, const RoadSpan&) {
    const float r = 1.2f * s;
    std::minstd_rand rng(3);
    MeshData rock = PropMeshes::Build(Content::Themes::PropKind::Rock, Color(0.35f, 0.3f, 0.4f), rng);
    MeshData m;
    m.Append(rock, At({0, -r, 0}, {2.0f * r / 1.5f, 1.6f * r, 2.0f * r / 1.5f}));
    Piece(moving, "Glow", Paint(Meshes::Sphere(r * 0.8f, 10, 6), Color(1, 1, 1)), Vector3(0.0f), Quaternion(1, 0, 0, 0),
          GlowMaterial(Color(1.0f, 0.45f, 0.1f)));
    Ball(moving, r, m);
}

using Builder = std::function<void(Transform&, Transform&, float, const RoadSpan&)>;
struct Entry {
    ObstacleModelInfo info;
    Builder build;
};

const std::vector<Entry>& Models() {
    static const std::vector<Entry> models = {
        {{"toyHammer", {0, 0, 1}}, ToyHammer},   {{"spinningTop", {0, 1, 0}}, SpinningTop},
        {{"neonGate", {0, 1, 0}}, NeonGate},     {{"neonCube", {0, 1, 0}}, NeonCube},
        {{"windmill", {0, 0, 1}}, Windmill},     {{"floatingRock", {0, 1, 0}}, FloatingRock},
        {{"container", {0, 0, 1}}, Container},   {{"candyBall", {0, 1, 0}, 1.1f}, CandyBall},
        {{"tumbleweed", {0, 1, 0}, 1.0f}, Tumbleweed}, {{"boulder", {0, 1, 0}}, Boulder},
        {{"satellite", {0, 1, 0}}, Satellite},   {{"meteor", {0, 1, 0}, 1.2f}, Meteor},
    };
    return models;
}

const Entry* Find(const std::string& name) {
    for (const Entry& e : Models())
        if (e.info.name == name) return &e;
    return nullptr;
}

}  // namespace

const std::vector<std::string>& ModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : Models()) n.push_back(e.info.name);
        for (const char* p : {"crate", "cone", "barrel"}) n.push_back(p);
        return n;
    }();
    return names;
}

bool HasModel(const std::string& name) {
    for (const auto& n : ModelNames())
        if (n == name) return true;
    return false;
}

const ObstacleModelInfo& ModelInfo(const std::string& name) {
    static const ObstacleModelInfo none;
    const Entry* e = Find(name);
    return e ? e->info : none;
}

std::string DefaultModel(TrackObstacleKind kind) {
    switch (kind) {
        case TrackObstacleKind::FullyRotating:
            return "windmill";
        case TrackObstacleKind::SemiRotating:
            return "container";
        case TrackObstacleKind::ShutOpen:
            return "toyHammer";
        case TrackObstacleKind::Moving:
            return "boulder";
        case TrackObstacleKind::Bouncing:
            return "floatingRock";
        case TrackObstacleKind::Static:
            return "spinningTop";
        case TrackObstacleKind::Roller:
            return "tumbleweed";
        case TrackObstacleKind::PathBall:
            return "meteor";
        case TrackObstacleKind::Prop:
            return "crate";
    }
    return "crate";
}

void BuildModel(const std::string& name, Transform& base, Transform& moving, float scale, float halfWidth,
                float across) {
    if (const Entry* e = Find(name)) e->build(base, moving, scale, RoadSpan{-halfWidth - across, -across, halfWidth - across});
}

PropParts BuildProp(const std::string& name, Transform& parent, float s) {
    PropParts parts;
    GameObject* root = GameObject::CreateChild(parent, name);
    root->SetTag("Interactables");
    parts.root = root;
    Vector3 size{1.2f * s, 1.2f * s, 1.2f * s};
    float mass = 2.0f;
    if (name == "cone") {
        size = {0.8f * s, 1.1f * s, 0.8f * s};
        parts.bodyType = 2;  // Plastic
        mass = 0.6f;
        MeshData cone;
        cone.Append(Paint(Meshes::Box({0.85f * s, 0.08f, 0.85f * s}), Color(0.15f, 0.15f, 0.15f)), At({0, 0.04f, 0}));
        cone.Append(Facet(PropMeshes::Cone(0.36f * s, 0.06f * s, 1.05f * s, 12), Color(1.0f, 0.45f, 0.05f)),
                    At({0, 0.05f, 0}));
        cone.Append(Paint(Meshes::Cylinder(0.25f * s, 0.14f * s, 12), Color(1, 1, 1)), At({0, 0.55f * s, 0}));
        Piece(root->transform(), "Mesh", cone, Vector3(0.0f));
    } else if (name == "barrel") {
        size = {1.0f * s, 1.3f * s, 1.0f * s};
        parts.bodyType = 1;  // Metal
        mass = 3.0f;
        MeshData barrel = Paint(Meshes::Cylinder(0.5f * s, 1.3f * s, 14), Color(0.15f, 0.45f, 0.85f));
        for (float y : {0.25f, 0.65f, 1.05f})
            barrel.Append(Paint(Meshes::Cylinder(0.52f * s, 0.07f, 14), Color(0.85f, 0.85f, 0.9f)), At({0, y * s - 0.65f * s, 0}));
        Piece(root->transform(), "Mesh", barrel, {0, 0.65f * s, 0});
    } else {
        parts.bodyType = 3;  // Wood
        parts.destroyable = true;
        // The crate is its shards: eight blocks that fly apart when it breaks.
        const float h = size.x * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 at{(i & 1 ? 0.5f : -0.5f) * h, (i & 2 ? 1.5f : 0.5f) * h, (i & 4 ? 0.5f : -0.5f) * h};
            MeshData block = Paint(Meshes::BevelBox({h * 0.98f, h * 0.98f, h * 0.98f}, 0.04f),
                                   (i % 3 == 0) ? Color(0.78f, 0.55f, 0.3f) : Color(0.7f, 0.47f, 0.24f));
            GameObject* shard = Piece(root->transform(), "Shard" + std::to_string(i), block, at);
            shard->SetTag("Interactables");
            shard->AddComponent<Engine::BoxCollider>()->SetSize({h * 0.98f, h * 0.98f, h * 0.98f});
            // Without a body of its own until the break, the shard's collider is the prop's.
            shard->GetComponent<Engine::BoxCollider>()->SetEnabled(false);
            parts.shards.push_back(shard);
        }
    }
    auto* body = root->AddComponent<Engine::Rigidbody>();
    body->SetMass(mass);
    body->SetFreezeRotation(false);
    auto* solid = root->AddComponent<Engine::BoxCollider>();
    solid->SetSize(size);
    solid->SetCenter({0, size.y * 0.5f, 0});
    return parts;
}

}  // namespace Content::Obstacles
