// One physics step of a race's worth of bodies: six spheres driven along a 3 km ribbon road, each
// probing the ground once and having its velocity set, as the cars do every step; and the same
// with the cars' hulls and the breakable props that line a track, pinned on the road.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

#include "RibbonRoad.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Engine;
using namespace BenchRoad;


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

// A runtime with physics and the ribbon road on layer 8, nothing else yet.
struct RoadWorld {
    VirtualClock clock;
    PhysicsSystem physics;
    Runtime rt{clock};
    RoadWorld() {
        rt.AddSystem(&physics);
        GameObject* road = GameObject::Create("Road");
        road->SetLayer(8);
        road->AddComponent<MeshCollider>()->SetMesh(Ribbon());
    }
};

// A figure is only worth having if the cars were really rolling on the road: how many of the six
// are within `height` of it.
int CarsOnRoad(Runtime& rt, float height) {
    int onRoad = 0;
    for (int i = 0; i < 6; ++i) {
        const Vector3 p = rt.activeScene().Find("Car" + std::to_string(i))->transform().position();
        onRoad += std::abs(p.y - RoadCentre(p.z).y) < height ? 1 : 0;
    }
    return onRoad;
}

void BM_PhysicsStepSixCarsOnRoad(benchmark::State& state) {
    RoadWorld world;
    Runtime& rt = world.rt;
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
    state.counters["carsOnRoad"] = CarsOnRoad(rt, 1.5f);
    state.SetLabel("6 spheres, 3 km ribbon, 1 ray each");
}
BENCHMARK(BM_PhysicsStepSixCarsOnRoad)->Unit(benchmark::kMicrosecond);

// Puts a prop back on its place before every step, as an untouched breakable prop is.
class Pin final : public Component {
public:
    Vector3 place{0.0f};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->SetPosition(place);
        rb->SetVelocity(Vector3(0.0f));
        rb->SetAngularVelocity(Vector3(0.0f));
    }
};

// Six cars as the rigs build them (a sphere and a hull box lifted off the road) among 60 props:
// a box standing on the road, with a trigger a little larger that reaches into it and excludes
// the road, pinned back every step.
void BM_PhysicsStepCarsAmongPinnedProps(benchmark::State& state) {
    RoadWorld world;
    Runtime& rt = world.rt;
    for (int i = 0; i < 60; ++i) {
        const float z = 150.0f + float(i / 3) * 130.0f;
        const Vector3 at = RoadCentre(z) + Vector3(float(i % 3 - 1) * 5.0f, 0.02f, 0);
        GameObject* prop = GameObject::Create("Prop" + std::to_string(i));
        prop->transform().SetPosition(at);
        prop->AddComponent<Rigidbody>()->SetMass(2.0f);
        auto* solid = prop->AddComponent<BoxCollider>();
        solid->SetSize({1.2f, 1.2f, 1.2f});
        solid->SetCenter({0, 0.6f, 0});
        GameObject* volume = GameObject::CreateChild(prop->transform(), "Trigger");
        auto* trigger = volume->AddComponent<BoxCollider>();
        trigger->SetSize({1.6f, 1.6f, 1.6f});
        trigger->SetCenter({0, 0.6f, 0});
        trigger->SetIsTrigger(true);
        trigger->SetExcludeLayers(1 << 8);
        prop->AddComponent<Pin>()->place = at;
    }
    for (int i = 0; i < 6; ++i) {
        GameObject* car = GameObject::Create("Car" + std::to_string(i));
        car->SetLayer(9);
        float lane = float(i % 3 - 1) * 4.0f;
        car->transform().SetPosition(RoadCentre(20.0f + float(i / 3) * 6.0f) + Vector3(lane, 0.0f, 0));
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true);
        auto* ball = car->AddComponent<SphereCollider>();
        ball->SetRadius(1.0f);
        ball->SetCenter({0, 1.0f, 0});
        auto* hull = car->AddComponent<BoxCollider>();
        hull->SetSize({2.0f, 1.0f, 4.2f});
        hull->SetCenter({0, 1.3f, 0});
        auto* driver = car->AddComponent<Driver>();
        driver->lane = lane;
        driver->speed = 28.0f + float(i);
    }
    rt.RunFrames(50, 0.02);
    for (auto _ : state) rt.StepFrame(0.02);
    state.counters["carsOnRoad"] = CarsOnRoad(rt, 2.5f);
    state.SetLabel("6 sphere+hull cars, 60 pinned props, 3 km ribbon");
}
BENCHMARK(BM_PhysicsStepCarsAmongPinnedProps)->Unit(benchmark::kMicrosecond);

}  // namespace
