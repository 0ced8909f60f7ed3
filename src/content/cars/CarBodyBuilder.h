#pragma once
// Authoring tool for the car bodies: a lofted hull plus bolt-on pieces, lights, exhausts and two
// axles, from which it derives the named children every car needs (wheels, shadow hull, effect
// points, camera target). Designs describe where things go; this class knows how they are built.

#include "content/cars/CarModel.h"
#include "content/meshes/WheelMeshes.h"

#include <optional>
#include <span>

namespace Content::Cars {

// One cross-section of the hull, at z along the car. The section is a chamfered shape that is
// widest at the belt line and narrows to topHalfWidth at the top (the tumblehome of a cabin).
struct HullSection {
    float z;
    float bottom;
    float belt;
    float top;
    float halfWidth;
    float topHalfWidth;
};

// Which faces of a hull segment (between two sections) are glass.
enum HullGlass : uint8_t { kNoGlass = 0, kGlassSides = 1, kGlassTop = 2, kGlassAll = 3 };

struct Axle {
    float z = 1.3f;            // along the car
    float trackHalf = 0.8f;    // centre of each wheel from the middle, along x
    Meshes::WheelShape wheel;  // its radius also sets the wheel centre height
};

class CarBodyBuilder {
public:
    CarBodyBuilder(int number, bool bot, std::string style, Engine::Color paint, Engine::Color rim);

    void Hull(std::span<const HullSection> sections, std::span<const uint8_t> glass,
              std::string_view material = CarMaterials::Skin);
    // Bolt-on pieces. `mirrored` adds a copy reflected to the other side (x -> -x).
    void Piece(std::string_view material, const Engine::MeshData& mesh, const Vector3& at,
               const Quaternion& rotation = Engine::Math::Identity(), bool mirrored = false);
    void Box(std::string_view material, const Vector3& centre, const Vector3& size, float bevel = 0.0f,
             bool mirrored = false, const Quaternion& rotation = Engine::Math::Identity());
    // Floor centre of the wedge at `floorCentre`; see Meshes::Wedge for the heights.
    void Wedge(std::string_view material, const Vector3& floorCentre, float width, float length,
               float backHeight, float frontHeight, bool mirrored = false);
    void Tube(std::string_view material, std::span<const Vector3> path, float radius, int sides = 6,
              bool mirrored = false);
    // A cylinder whose axis is the rotation's y axis.
    void Cylinder(std::string_view material, const Vector3& centre, float radius, float length,
                  const Quaternion& rotation, int segments = 10, bool mirrored = false);

    // A door pillar across the side glass at z (both sides), following the hull's slope there.
    void Pillars(float z, float width = 0.1f);
    // Door mirrors: give the right-hand one.
    void SideMirrors(const Vector3& centre);

    // Lights come in pairs: give the right-hand one (x > 0).
    void HeadLights(const Vector3& centre, const Vector3& size);
    void RoundHeadLights(const Vector3& centre, float radius);
    // Also where the tail-light trails and the tail-light glow go.
    void TailLights(const Vector3& centre, const Vector3& size);
    // Pipes pointing backwards from `tip` (their rear end); x = 0 gives one central pipe.
    // The nitro flames sit at the tips.
    void Exhausts(const Vector3& tip, float radius, float length);

    void Axles(const Axle& front, const Axle& rear);
    // Bulk the shadow hull misses (a pickup's bed, an exposed engine): added as a plain box.
    void ShadowBox(const Vector3& centre, const Vector3& size);
    void EnginePoint(const Vector3& at) { engine_ = at; }
    void CameraPoint(const Vector3& at) { camera_ = at; }

    CarModel Build() &&;

private:
    void AddHullShadow();
    HullSection HullAt(float z) const;
    int AddMesh(Meshes::SlottedMesh mesh);
    int AddNode(std::string name, CarNodeKind kind, int parent, const Vector3& at,
                const Quaternion& rotation = Engine::Math::Identity(), int mesh = -1);
    void AddWheels(const Axle& axle, bool front);
    void AddEffects(const Vector3& bodyMin, const Vector3& bodyMax);

    CarModel model_;
    Meshes::MeshBuilder body_;
    Meshes::MeshBuilder shadow_;
    std::vector<HullSection> hull_;
    Axle front_, rear_;
    bool hasAxles_ = false;
    std::vector<Vector3> tailLights_;  // right-hand light centres
    std::vector<Vector3> tailSizes_;
    std::optional<Vector3> exhaustTip_;
    std::optional<Vector3> engine_, camera_;
};

}  // namespace Content::Cars
