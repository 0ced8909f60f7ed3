#pragma once
// A car body as data: its meshes with material slot names, and the tree of named children the
// driving, effects, camera and garage code look up by name. Turning it into game objects happens in
// one place (the car template builder) once renderers exist; everything here is plain geometry.
//
// Model frame: x right, y up, z forward, metres. The origin is on the ground, centred between the
// four wheels, so the wheels touch y = 0. The rig should put the object that carries the wheels
// controller one sphere radius below the sphere's centre: the body then sits on the road both on the
// grid (where the follower takes the sphere's position) and while racing (where it settles where the
// four wheel contacts average to its own height).

#include "content/meshes/MeshBuilder.h"
#include "platform/math/Math.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Cars {

using Engine::Quaternion;
using Engine::Vector3;

// Material slot names. The paint is the first slot of the body and the second of each tyre; the
// rim colour is the first (only) slot of each rim: the garage glow and the paint shop rely on it.
namespace CarMaterials {
inline constexpr std::string_view Skin = "skin";            // paint, shared by the whole car
inline constexpr std::string_view Rim = "rim";              // rim colour
inline constexpr std::string_view Tyre = "tyre";            // rubber
inline constexpr std::string_view Glass = "glass";          // windows, canopies
inline constexpr std::string_view Trim = "trim";            // dark plastic: bumpers, grilles, underside
inline constexpr std::string_view Chrome = "chrome";        // exhaust tips, bars, bright metal
inline constexpr std::string_view Light = "light";          // emissive head lights
inline constexpr std::string_view TailLight = "taillight";  // emissive red tail lights
inline constexpr std::string_view Glow = "glow";            // additive halo behind the tail lights
inline constexpr std::string_view Shadow = "shadow";        // shadow-only hull, never drawn lit
}  // namespace CarMaterials

// How each slot should look unless a skin or rim colour replaces it: the renderer's material recipe
// for a car, kept here so that every car is lit the same way. Values use the names of the material
// properties ("_BaseColor", "_Metallic", "_Smoothness", "_EmissionColor").
struct CarMaterialLook {
    Engine::Color baseColor;
    float metallic = 0.0f;
    float smoothness = 0.5f;
    Engine::Color emissionColor{0.0f, 0.0f, 0.0f, 0.0f};  // transparent black: no emission
    bool additive = false;                                // drawn additively, no depth write (the glow)
    bool shadowOnly = false;                              // drawn into the shadow map only
};

struct CarModel;
// The look of `slot` on `model` (its own paint and rim colours for "skin" and "rim").
CarMaterialLook DefaultMaterialLook(std::string_view slot, const CarModel& model);

enum class CarNodeKind {
    Body,           // the painted body mesh
    ShadowCaster,   // simplified hull drawn only into the shadow map
    TailLightGlow,  // halo mesh switched with the race state
    Wheel,          // steers about its local y; no mesh of its own
    WheelSpin,      // first child of a wheel, spins about its local x; carries the tyre mesh
    Rim,            // child of the spin, carries the rim mesh
    Particles,      // where a particle system sits; it emits along the node's forward axis
    Trail,          // where a trail renderer sits
    BaseTrigger,    // the underbody trigger box that reports scrapes (size in `boxSize`)
    Anchor,         // a plain reference point (the camera target)
};

struct CarNode {
    std::string name;
    CarNodeKind kind = CarNodeKind::Anchor;
    int parent = -1;  // index of the parent node; -1 means directly under the model's root
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int mesh = -1;          // index into CarModel::meshes, -1 for none
    Vector3 boxSize{0.0f};  // BaseTrigger only
};

struct WheelPlacement {
    std::string name;  // "FrontLeftWheel", ...
    Vector3 centre{0.0f};
    float radius = 0.33f;
    float width = 0.26f;
    bool front = true;
    bool left = true;
};

struct CarModel {
    std::string name;          // "Car_3", "BotCar_7"
    std::string resourcePath;  // "Cars/Car_3", "Bots/BotCar_7"
    std::string style;         // one line on what it is, for people
    int number = 1;            // 1 to 10
    bool bot = false;
    Engine::Color paintColor;  // default paint (a bot's own paint; a player car's catalogue default)
    Engine::Color rimColor;
    std::vector<Meshes::SlottedMesh> meshes;
    std::vector<CarNode> nodes;                // parents always come before their children
    std::array<WheelPlacement, 4> wheels;      // front left, front right, rear left, rear right
    Vector3 hullCentre{0.0f}, hullSize{0.0f};  // the body without wheels: a box collider's size

    int FindNode(std::string_view nodeName) const;  // -1 when absent
    // The node's position and rotation in the model frame (parents composed).
    Vector3 ModelPosition(int node) const;
    Quaternion ModelRotation(int node) const;
    // Bounds of every mesh placed in the model frame, wheels included.
    void Bounds(Vector3& min, Vector3& max) const;
    size_t triangleCount() const;

    // The children that must exist, by name, for the given kind of car.
    static std::span<const std::string_view> RequiredNodeNames(bool bot);
};

}  // namespace Content::Cars
