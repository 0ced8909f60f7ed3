// The ground rays of a race frame: six cars on a 3 km ribbon road over its ground slab, each
// moving its underbody trigger (a kinematic body, as the visual car does) and then casting its
// four wheel rays, and a look-ahead sweep of a bot along the road, as the AI's probes do.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

#include "RibbonRoad.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace Engine;
using namespace BenchRoad;

// Layer numbers, turned into query masks by shifting (1 << kGround). The car bases on kTrigger are
// in neither benchmark's mask, so they can't count as hits.
constexpr int kGround = 8, kObstacle = 11, kTrigger = 12;

// Members are destroyed in reverse order, so rt goes before the clock and the physics system it
// was handed; keep it declared after both.
struct Track {
    VirtualClock clock;
    PhysicsSystem physics;
    Runtime rt{clock};
    std::vector<Rigidbody*> bases;

    Track() {
        rt.AddSystem(&physics);
        GameObject* road = GameObject::Create("Road");
        road->SetLayer(kGround);
        road->AddComponent<MeshCollider>()->SetMesh(Ribbon());
        GameObject* slab = GameObject::Create("Slab");
        slab->SetLayer(kGround);
        // The slab's top lies at y = -6, the lowest height RoadCentre gives, so the road touches
        // it in its dips and is otherwise above it.
        slab->transform().SetPosition({0, -7, kRoadLength * 0.5f});
        slab->AddComponent<BoxCollider>()->SetSize({400, 2, kRoadLength});
        // Obstacles along the road, some on the way and many off it, as the tracks have them.
        for (int i = 0; i < 150; ++i) {
            GameObject* o = GameObject::Create("Obstacle" + std::to_string(i));
            o->SetLayer(kObstacle);
            const float z = 40.0f + float(i) * 19.0f;
            // Offsets run from -27 to 27 m in steps of 9; only those with i % 7 == 3 stand on the
            // centre line. The last z is 40 + 149 * 19 = 2871, still on the road.
            o->transform().SetPosition(RoadCentre(z) + Vector3(float(i % 7 - 3) * 9.0f, 1.0f, 0));
            o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        }
        for (int i = 0; i < 6; ++i) {
            GameObject* base = GameObject::Create("Base" + std::to_string(i));
            base->SetLayer(kTrigger);
            auto* rb = base->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            auto* box = base->AddComponent<BoxCollider>();
            box->SetSize({1.4f, 0.3f, 2.6f});
            box->SetIsTrigger(true);
            bases.push_back(rb);
        }
        // Neither benchmark steps the runtime in its loop, so the first frames have to run here,
        // untimed.
        rt.RunFrames(2, 0.02);
    }
};

void BM_QueryWheelRays(benchmark::State& state) {
    Track track;
    float z = 30.0f;
    int hits = 0;
    for (auto _ : state) {
        // Wrapping after 2950 keeps the front car, 35 m ahead of z, on the 3000 m ribbon.
        z = z > kRoadLength - 50.0f ? 30.0f : z + 0.5f;
        for (int car = 0; car < 6; ++car) {
            const Vector3 centre = RoadCentre(z + float(car) * 7.0f) + Vector3(float(car % 3 - 1) * 4.0f, 0.4f, 0);
            track.bases[size_t(car)]->transform().SetPosition(centre);
            for (const Vector3 wheel : {Vector3(-0.8f, 0, 1.3f), Vector3(0.8f, 0, 1.3f), Vector3(-0.8f, 0, -1.3f),
                                        Vector3(0.8f, 0, -1.3f)}) {
                RaycastHit hit;
                // The ray starts 2.4 m above the centre line's height and is 3.3 m long, so it
                // reaches 0.9 m below it, enough for the road's slope between axle and centre.
                hits += Physics::Raycast(centre + wheel + Vector3(0, 2, 0), Math::Down, hit, 3.3f, 1 << kGround,
                                         QueryTriggerInteraction::Ignore)
                            ? 1
                            : 0;
            }
        }
    }
    state.counters["raysPerIteration"] = 24;
    // Near 1 when the rays really find ground; a low share means the timing covers misses.
    state.counters["hitShare"] = double(hits) / (24.0 * double(state.iterations()));
}
BENCHMARK(BM_QueryWheelRays)->Unit(benchmark::kMicrosecond);

void BM_QueryLookAheadSweep(benchmark::State& state) {
    Track track;
    float z = 30.0f;
    int met = 0;
    for (auto _ : state) {
        z = z > kRoadLength - 100.0f ? 30.0f : z + 0.5f;
        const Vector3 from = RoadCentre(z) + Vector3(0, 1, 0);
        // The direction is the chord to a point 20 m on, so the 60 m sweep runs straight while the
        // road may bend away.
        const Vector3 ahead = Math::Normalize(RoadCentre(z + 20.0f) - RoadCentre(z));
        met += Physics::CheckBoxCast(from, {6, 3, 2}, ahead, Math::LookRotation(ahead, Math::Up), 60.0f,
                                     1 << kObstacle, QueryTriggerInteraction::Ignore)
                   ? 1
                   : 0;
    }
    state.counters["metShare"] = double(met) / double(state.iterations());
}
BENCHMARK(BM_QueryLookAheadSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
