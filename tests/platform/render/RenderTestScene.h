/*
 * Builds the shared scene that the rendering tests look at, plus a measure of how varied an image
 * is. BuildShowcase fills in the active scene's sky, fog and light, assembles the objects through
 * AddMesh, Paint and ToyCar, and returns handles to the parts that tests change. The runtime must
 * exist first, because objects are created without naming a scene. Tests depend on the exact
 * positions, colours and part counts, so changing them here can break pixel checks elsewhere.
 */
#pragma once
// A small bright scene for the rendering tests: grass, a road, toy cars, a sun and a sky.

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace RenderTest {

inline Engine::MeshRenderer* AddMesh(const std::string& name, Engine::MeshData data,
                                     Engine::MaterialPtr material, const Engine::Vector3& position,
                                     Engine::Transform* parent = nullptr) {
    Engine::GameObject* go =
        parent ? Engine::GameObject::CreateChild(*parent, name) : Engine::GameObject::Create(name);
    // The position is relative to the parent; without a parent it is the world position.
    go->transform().SetLocalPosition(position);
    go->AddComponent<Engine::MeshFilter>(Engine::Mesh::Create(std::move(data)));
    return go->AddComponent<Engine::MeshRenderer>(std::move(material));
}

// Each call makes a separate material, so recolouring one leaves the others alone. To share paint,
// pass the same pointer to several meshes.
inline Engine::MaterialPtr Paint(Engine::Color c, float metallic = 0.0f, float smoothness = 0.4f) {
    auto m = Engine::Material::Create();
    m->SetColor(c);
    m->SetFloat("_Metallic", metallic);
    m->SetFloat("_Smoothness", smoothness);
    return m;
}

// A toy car: body, cabin, four wheels. Returns its root.
inline Engine::GameObject* ToyCar(const std::string& name, const Engine::Vector3& at,
                                  Engine::MaterialPtr paint) {
    using namespace Engine;
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(at);
    // Heights are relative to the root: the body spans 0.35 to 0.95, and the cabin, 0.925 to
    // 1.475, sinks slightly into it so no gap shows.
    AddMesh("Body", Primitives::Box({1.8f, 0.6f, 4.0f}), paint, {0, 0.65f, 0}, &root->transform());
    AddMesh("Cabin", Primitives::Box({1.5f, 0.55f, 1.9f}), Paint(Color::FromHex(0x263238), 0.2f, 0.9f),
            {0, 1.2f, -0.3f}, &root->transform());
    auto tyre = Paint(Color::FromHex(0x212121), 0.0f, 0.2f);
    // The two loops give the four corners. With radius 0.42 and centre height 0.42 the wheels just
    // touch the root's ground level.
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.3f, 1.3f})
            AddMesh("Wheel", Primitives::Cylinder(0.42f, 0.35f, 20), tyre, {x, 0.42f, z}, &root->transform());
    return root;
}

// The plain pointers do not own their objects, which go with the runtime, so they must not be used
// after it is reset.
struct Showcase {
    Engine::Camera* camera = nullptr;
    Engine::Light* sun = nullptr;
    Engine::MeshRenderer* ground = nullptr;
    Engine::MaterialPtr sharedPaint;
    Engine::GameObject* carA = nullptr;
    Engine::GameObject* carB = nullptr;
};

inline Showcase BuildShowcase(Engine::Runtime& rt) {
    using namespace Engine;
    Showcase s;
    RenderSettings& rs = RenderSettings::Of(rt.activeScene());
    rs.skyTopColor = Color::FromHex(0x2F80ED);
    rs.skyHorizonColor = Color::FromHex(0xBDE6FF);
    rs.skyBottomColor = Color::FromHex(0x9CCC65);
    rs.ambientSkyColor = Color(0.55f, 0.62f, 0.75f);
    rs.ambientGroundColor = Color(0.40f, 0.42f, 0.30f);
    rs.fog = true;
    rs.fogColor = Color::FromHex(0xBDE6FF);
    rs.fogStartDistance = 40.0f;
    rs.fogEndDistance = 160.0f;

    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->transform().SetRotation(Math::Euler(50.0f, -35.0f, 0.0f));
    s.sun = sunGo->AddComponent<Light>();
    s.sun->intensity = 1.1f;

    s.ground = AddMesh("Ground", Primitives::Plane(1600, 1600, 1, Color::FromHex(0x7CB342)),
                       Paint(Color(), 0.0f, 0.1f), {0, 0, 0});
    // The road's top is at 0.05 + 0.05 = 0.1, which is why the cars stand at y = 0.1. The stripes
    // span 0.10 to 0.12, so their tops lie above the surface and do not flicker with it.
    AddMesh("Road", Primitives::Box({9.0f, 0.1f, 300.0f}, Color::FromHex(0x4A4F57)),
            Paint(Color(), 0.0f, 0.3f), {0, 0.05f, 100});
    for (int i = 0; i < 12; ++i)
        AddMesh("Stripe", Primitives::Box({0.3f, 0.02f, 3.0f}), Paint(Color::FromHex(0xFFFFFF), 0.0f, 0.3f),
                {0, 0.11f, -4.0f + float(i) * 8.0f});
    // Cars A and B hold this same material, which the tests rely on when one change has to show on
    // both. Car C gets its own.
    s.sharedPaint = Paint(Color::FromHex(0xE53935), 0.8f, 0.75f);
    s.carA = ToyCar("CarA", {-2.2f, 0.1f, 6.0f}, s.sharedPaint);
    s.carB = ToyCar("CarB", {2.2f, 0.1f, 10.0f}, s.sharedPaint);
    ToyCar("CarC", {0.0f, 0.1f, 18.0f}, Paint(Color::FromHex(0x1E88E5), 0.9f, 0.85f));
    AddMesh("Ball", Primitives::Sphere(1.2f, 28, 18), Paint(Color::FromHex(0xFDD835), 0.0f, 0.6f),
            {-7, 1.2f, 14});
    AddMesh("Ramp", Primitives::Box({4, 1.2f, 6}, Color::FromHex(0xFF7043)), Paint(Color(), 0.0f, 0.3f),
            {7, 0.6f, 16});

    GameObject* camGo = GameObject::Create("MainCamera");
    camGo->SetTag("MainCamera");
    // Above and behind the cars, facing +z with a slight downward tilt, so the rear faces of A and
    // B are in view.
    camGo->transform().SetPosition({0.0f, 4.5f, -6.0f});
    camGo->transform().SetRotation(Math::Euler(14.0f, 0.0f, 0.0f));
    s.camera = camGo->AddComponent<Camera>();
    s.camera->fieldOfView = 60.0f;
    return s;
}

// Distinct colours after quantising each channel to 32 levels.
inline size_t DistinctColors(const std::vector<uint8_t>& rgba) {
    // One flag for each possible key, 32768 in total.
    std::vector<bool> seen(32 * 32 * 32, false);
    size_t n = 0;
    // The i + 3 bound stops before an incomplete last pixel and makes an empty buffer return 0.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Keeps the top five bits of each channel and ignores alpha: (255, 128, 0) becomes 31, 16,
        // 0 and the key 31744 + 512 = 32256. Nearby shades share a key, so slight noise adds few
        // colours.
        size_t key =
            (size_t(rgba[i] >> 3) << 10) | (size_t(rgba[i + 1] >> 3) << 5) | size_t(rgba[i + 2] >> 3);
        if (!seen[key]) {
            seen[key] = true;
            ++n;
        }
    }
    return n;
}

}  // namespace RenderTest
