// One physics step of a race's worth of bodies: six spheres driven along a 3 km ribbon road, each
// probing the ground once and having its velocity set, as the cars do every step.

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Engine;

constexpr float kRoadLength = 3000.0f;
constexpr float kHalfWidth = 8.0f;
constexpr float kSegment = 2.0f;

Vector3 RoadCentre(float z) {
    return {std::sin(z * 0.004f) * 60.0f, std::sin(z * 0.01f) * 6.0f, z};
}

MeshData Ribbon() {
    MeshData m;
    const int rows = int(kRoadLength / kSegment) + 1;
    for (int i = 0; i < rows; ++i) {
        Vector3 c = RoadCentre(float(i) * kSegment);
        m.positions.push_back(c + Vector3(-kHalfWidth, 0, 0));
        m.positions.push_back(c + Vector3(kHalfWidth, 0, 0));
    }
    std::vector<uint32_t> tri;
    for (uint32_t i = 0; i + 1 < uint32_t(rows); ++i) {
        uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        tri.insert(tri.end(), {l0, l1, r1, l0, r1, r0});
    }
    m.submeshes.push_back(std::move(tri));
    return m;
}

// Drives like the car controller does each step: probe the ground, press down, set the velocity.
class Driver final : public Component {
public:
    float speed = 30.0f;
    float lane = 0.0f;
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        Vector3 p = rb->position();
        if (p.z > kRoadLength - 100.0f) {
            rb->SetPosition(RoadCentre(50.0f) + Vector3(lane, 1.0f, 0));
            return;
        }
        RaycastHit hit;
        Vector3 normal = Math::Up;
        if (Physics::Raycast(p + Vector3(0, 0.5f, 0), Math::Down, hit, 3.0f, 1 << 8)) normal = hit.normal;
        rb->AddForce(-normal * 15.0f * 9.81f, ForceMode::Acceleration);
        Vector3 aim = RoadCentre(p.z + 10.0f) + Vector3(lane, 0, 0) - p;
        Vector3 v = Math::Normalize(Vector3(aim.x, 0, aim.z)) * speed;
        rb->SetVelocity({v.x, rb->velocity().y, v.z});
    }
};

void BM_PhysicsStepSixCarsOnRoad(benchmark::State& state) {
    VirtualClock clock;
    PhysicsSystem physics;
    Runtime rt(clock);
    rt.AddSystem(&physics);
    GameObject* road = GameObject::Create("Road");
    road->SetLayer(8);
    road->AddComponent<MeshCollider>()->SetMesh(Ribbon());
    for (int i = 0; i < 6; ++i) {
        GameObject* car = GameObject::Create("Car" + std::to_string(i));
        car->SetLayer(9);
        float lane = float(i % 3 - 1) * 4.0f;
        car->transform().SetPosition(RoadCentre(20.0f + float(i / 3) * 6.0f) + Vector3(lane, 0.6f, 0));
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        car->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* driver = car->AddComponent<Driver>();
        driver->lane = lane;
        driver->speed = 28.0f + float(i);
    }
    rt.RunFrames(50, 0.02);  // settle on the road
    for (auto _ : state) rt.StepFrame(0.02);
    // A figure is only worth having if the cars were really rolling on the road.
    int onRoad = 0;
    for (int i = 0; i < 6; ++i) {
        Vector3 p = rt.activeScene().Find("Car" + std::to_string(i))->transform().position();
        onRoad += std::abs(p.y - RoadCentre(p.z).y) < 1.5f ? 1 : 0;
    }
    state.counters["carsOnRoad"] = onRoad;
    state.SetLabel("6 spheres, 3 km ribbon, 1 ray each");
}
BENCHMARK(BM_PhysicsStepSixCarsOnRoad)->Unit(benchmark::kMicrosecond);

}  // namespace
