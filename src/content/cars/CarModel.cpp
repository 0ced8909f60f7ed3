/*
 * Answers questions about a finished car body: what each material slot looks like, where a node
 * sits in the model frame, how large the car is and which node names it must have. Positions and
 * rotations are found by walking parent indices up to the root, and Bounds builds on both walks.
 * Nothing here changes the model.
 */
#include "content/cars/CarModel.h"

namespace Content::Cars {

namespace {

// Every car: the four wheels and the effects the crash and trail code binds on bots too.
constexpr std::string_view kBotNodes[] = {
    "FrontLeftWheel",   "FrontRightWheel", "RearLeftWheel",  "RearRightWheel",
    "Car_ShadowCaster", "HitEffectFire",   "HitEffectSpark", "Car_Spark",
    "TailTrailL",       "TailTrailR",      "Car_Base",
};
// The player's cars add the camera target, the tail-light glow, nitro, smoke, skids, landing sparks.
constexpr std::string_view kPlayerNodes[] = {
    "FrontLeftWheel", "FrontRightWheel", "RearLeftWheel",      "RearRightWheel", "Car_ShadowCaster",
    "HitEffectFire",  "HitEffectSpark",  "Car_Spark",          "TailTrailL",     "TailTrailR",
    "Car_Base",       "CamTargetPoint",  "Car_TailLight_Glow", "Nitro1",         "Nitro2",
    "TireSmokeRL",    "TireSmokeRR",     "TireSkidRL",         "TireSkidRR",     "Jump_CarSpark",
};

}  // namespace

// Skin and rim take their colours from the model and the other slots are fixed, so all cars share
// the same glass, rubber and lights.
CarMaterialLook DefaultMaterialLook(std::string_view slot, const CarModel& model) {
    using Engine::Color;
    namespace M = CarMaterials;
    if (slot == M::Skin) return {model.paintColor, 0.3f, 0.75f};
    if (slot == M::Rim) return {model.rimColor, 0.8f, 0.7f};
    if (slot == M::Tyre) return {Color(0.1f, 0.1f, 0.11f), 0.0f, 0.2f};
    if (slot == M::Glass) return {Color(0.38f, 0.55f, 0.75f), 0.1f, 0.95f};
    if (slot == M::Trim) return {Color(0.16f, 0.16f, 0.18f), 0.0f, 0.35f};
    if (slot == M::Chrome) return {Color(0.85f, 0.86f, 0.88f), 1.0f, 0.85f};
    if (slot == M::Light) return {Color(1.0f, 0.97f, 0.8f), 0.0f, 0.9f, Color(1.0f, 0.95f, 0.75f, 1.0f)};
    if (slot == M::TailLight) return {Color(0.9f, 0.08f, 0.06f), 0.0f, 0.9f, Color(1.0f, 0.1f, 0.05f, 1.0f)};
    if (slot == M::Glow)
        return {Color(1.0f, 0.15f, 0.1f, 0.6f), 0.0f, 0.0f, Color(1.0f, 0.15f, 0.1f, 1.0f), true};
    if (slot == M::Shadow)
        return {Color(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, Color(0.0f, 0.0f, 0.0f, 0.0f), false, true};
    // An unknown slot shows up magenta rather than invisible.
    return {Color(1.0f, 0.0f, 1.0f), 0.0f, 0.5f};
}

// Returns the first exact match, so a repeated name hides the later node.
int CarModel::FindNode(std::string_view nodeName) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

// Climbs from the node to the root, and after each step p is expressed in that node's parent
// frame. A rim and its spin node have zero offsets, so a rim's result is its wheel's centre. An
// index of -1 gives the origin, so check FindNode's result first.
Vector3 CarModel::ModelPosition(int node) const {
    Vector3 p(0.0f);
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
        const CarNode& n = nodes[static_cast<size_t>(i)];
        p = n.localPosition + n.localRotation * p;
    }
    return p;
}

// Each parent's rotation goes on the left, so the child's is applied first.
Quaternion CarModel::ModelRotation(int node) const {
    Quaternion q = Engine::Math::Identity();
    for (int i = node; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
        q = nodes[static_cast<size_t>(i)].localRotation * q;
    return q;
}

// The first vertex sets both corners, so the zero start values don't pull the box towards the
// origin. They remain when there is nothing to measure. The shadow hull is left out.
void CarModel::Bounds(Vector3& min, Vector3& max) const {
    bool any = false;
    min = max = Vector3(0.0f);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const CarNode& n = nodes[i];
        if (n.mesh < 0 || n.kind == CarNodeKind::ShadowCaster) continue;
        const Vector3 at = ModelPosition(static_cast<int>(i));
        const Quaternion q = ModelRotation(static_cast<int>(i));
        for (const Vector3& p : meshes[static_cast<size_t>(n.mesh)].mesh.positions) {
            const Vector3 w = at + q * p;
            min = any ? glm::min(min, w) : w;
            max = any ? glm::max(max, w) : w;
            any = true;
        }
    }
}

// Counted per node, so a mesh used by two nodes would count twice.
size_t CarModel::triangleCount() const {
    size_t n = 0;
    for (const CarNode& node : nodes)
        if (node.mesh >= 0 && node.kind != CarNodeKind::ShadowCaster)
            n += meshes[static_cast<size_t>(node.mesh)].mesh.triangleCount();
    return n;
}

// The spans point at static arrays and stay valid for the whole run. A node renamed in the builder
// must be renamed in these lists too.
std::span<const std::string_view> CarModel::RequiredNodeNames(bool bot) {
    if (bot) return kBotNodes;
    return kPlayerNodes;
}

}  // namespace Content::Cars
