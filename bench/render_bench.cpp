// Frame cost of the renderer on a race-sized scene: six car-sized meshes (about 3000 triangles
// each), a 2 km road ribbon and a ground plane, chased by a camera. GL frames on whatever
// driver the offscreen context gets (llvmpipe here), per quality level and screen shape; and
// the CPU cost of the same frame with the null renderer.

#include <benchmark/benchmark.h>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/Primitives.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>

using namespace Engine;

namespace {

// Submesh 0 collects the painted body and submesh 1 the wheels. The material list in
// BuildBenchScene is {paint, tyres} in that same order, so swapping either one swaps the looks.
MeshData BenchCar(const Color& paint) {
    MeshData car;
    car.name = "BenchCar";
    car.submeshes.resize(2);
    car.Append(Primitives::Box({1.9f, 0.6f, 4.2f}, paint), glm::translate(Matrix4(1), {0, 0.6f, 0}), 0);
    // The scale is on the right, so it applies first: the sphere is flattened about its own centre
    // and only then lifted to 1.05. The other way round, the offset would be scaled too.
    car.Append(Primitives::Sphere(1.0f, 40, 30, paint),
               glm::translate(Matrix4(1), {0, 1.05f, -0.3f}) * glm::scale(Matrix4(1), {0.8f, 0.45f, 1.1f}),
               0);
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.35f, 1.35f})
            car.Append(Primitives::Cylinder(0.42f, 0.35f, 32, Color(0.1f, 0.1f, 0.1f)),
                       glm::translate(Matrix4(1), {x, 0.42f, z}), 1);
    return car;
}

// A gently winding ribbon, 2 km long, 12 m wide, with raised kerbs.
MeshData BenchRoad() {
    MeshData road;
    road.name = "BenchRoad";
    road.submeshes.resize(1);
    // Cross-section of the road from left to right. The x of -6 and 6 appears twice with heights
    // 0.25 and 0.05, which makes the inner face of each kerb a vertical step and confines the
    // change from kerb to road colour to that face.
    const float xs[] = {-7, -6, -6, -3, 0, 3, 6, 6, 7};
    const float ys[] = {0, 0.25f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.25f, 0};
    // The first number must equal the length of xs and ys, since the loops index both with it.
    const int across = 9, along = 2000;
    // One row more than there are segments, to close the last one: 2001 rows of 9 points make
    // 18009 vertices.
    for (int i = 0; i <= along; ++i) {
        float z = float(i);
        float bend = 12.0f * std::sin(z * 0.01f);
        for (int k = 0; k < across; ++k) {
            road.positions.push_back({xs[k] + bend, ys[k], z});
            // Points 0, 1, 7 and 8 are kerb, the five between them road.
            bool kerb = k <= 1 || k >= across - 2;
            road.colors.push_back(kerb ? Color(0.9f, 0.2f, 0.2f) : Color(0.3f, 0.32f, 0.35f));
        }
    }
    for (int i = 0; i < along; ++i)
        for (int k = 0; k + 1 < across; ++k) {
            // Corners of one quad, b beside a and d one row further on. For i = 0, k = 0 they are
            // a = 0, b = 1, c = 10, d = 9, giving triangles 0-9-10 and 0-10-1, both wound the same
            // way. The whole road comes to 2000 * 8 * 2 = 32000 triangles.
            uint32_t a = uint32_t(i * across + k), b = a + 1, c = a + uint32_t(across) + 1,
                     d = a + uint32_t(across);
            road.submeshes[0].insert(road.submeshes[0].end(), {a, d, c, a, c, b});
        }
    // Has to wait until the positions and triangles are all in place.
    road.RecalculateNormals();
    return road;
}

// Borrowed pointers: the objects belong to the runtime's scene, so a BenchScene must not be used
// after that runtime is gone.
struct BenchScene {
    Camera* camera = nullptr;
    std::vector<GameObject*> cars;
};

// Fills the active scene, so the Runtime must already exist. The GL and the null benchmark both
// build from here, which is what makes their figures comparable.
BenchScene BuildBenchScene(Runtime& rt) {
    BenchScene s;
    RenderSettings& settings = RenderSettings::Of(rt.activeScene());
    settings.fog = true;
    settings.fogStartDistance = 80;
    settings.fogEndDistance = 500;
    GameObject::Create("Sun")->AddComponent<Light>()->transform().SetRotation(Math::Euler(50, -30, 0));
    // Mesh and materials come in by value and are moved into the components; the caller gets the
    // object back to adjust it further.
    auto add = [](const char* name, MeshPtr mesh, std::vector<MaterialPtr> mats, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>(std::move(mesh));
        go->AddComponent<MeshRenderer>(std::move(mats));
        return go;
    };
    auto plain = Material::Create();
    // Flat ground only receives shadows: casting them would fill the whole shadow map for nothing.
    for (GameObject* flat :
         {add("Ground", Mesh::Create(Primitives::Plane(3000, 3000, 1, Color(0.5f, 0.75f, 0.3f))), {plain},
              {0, -0.01f, 1000}),
          add("Road", Mesh::Create(BenchRoad()), {plain}, {0, 0, 0})})
        flat->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
    auto tyres = Material::Create();
    tyres->SetFloat("_Smoothness", 0.2f);
    // One colour per car, indexed by the loop below, so adding cars means adding colours. The
    // colour goes into the mesh vertices; the paint materials differ in nothing but being separate
    // objects.
    const Color paints[] = {Color(0.9f, 0.2f, 0.2f), Color(0.2f, 0.5f, 0.95f), Color(1.0f, 0.8f, 0.1f),
                            Color(0.3f, 0.8f, 0.4f), Color(0.9f, 0.4f, 0.9f),  Color(0.95f, 0.95f, 0.95f)};
    // Two rows of three: x is -3.5, 0 or 3.5, and z is 20 for the first row and 27 for the second.
    // The camera starts at z = 10, behind them all.
    for (int i = 0; i < 6; ++i) {
        auto paint = Material::Create();
        paint->SetFloat("_Metallic", 0.8f);
        paint->SetFloat("_Smoothness", 0.8f);
        GameObject* car = add("Car", Mesh::Create(BenchCar(paints[i])), {paint, tyres},
                              {float(i % 3) * 3.5f - 3.5f, 0.05f, 20.0f + float(i / 3) * 7.0f});
        // World-space particles stay where they were emitted while the car moves on, so they trail
        // behind it. At 30 a second living 0.8 s, about 24 are alive per car once the effect is
        // running.
        auto* smoke = GameObject::CreateChild(car->transform(), "TireSmoke")->AddComponent<ParticleSystem>();
        smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
        smoke->main.startLifetime = 0.8f;
        smoke->main.startSpeed = 1.0f;
        smoke->main.startSize = 0.6f;
        smoke->emission.rateOverTime = 30.0f;
        s.cars.push_back(car);
    }
    auto* volume =
        GameObject::Create("PostProcessing")->AddComponent<PostProcessVolume>(PostProcessProfile::Create());
    volume->profile->Add<MotionBlur>().intensity = 0.4f;
    volume->profile->Add<Vignette>();
    GameObject* cam = GameObject::Create("MainCamera");
    cam->transform().SetPosition({0, 3.5f, 10});
    cam->transform().SetRotation(Math::Euler(8, 0, 0));
    s.camera = cam->AddComponent<Camera>();
    s.camera->fieldOfView = 75;
    return s;
}

// Everything drives forward a little each frame, as in a race.
void DriveOneFrame(BenchScene& s, Runtime& rt) {
    // Half a unit a frame at 60 frames a second is 30 units a second.
    for (GameObject* car : s.cars) car->transform().Translate({0, 0, 0.5f});
    s.camera->transform().Translate({0, 0, 0.5f});
    // The road ends at z = 2000. Jumping back at 1800 leaves road ahead of the camera, and cars
    // and camera get the same shift, so a run can last longer than the road does.
    if (s.camera->transform().position().z > 1800) {
        for (GameObject* car : s.cars) car->transform().Translate({0, 0, -1700});
        s.camera->transform().Translate({0, 0, -1700});
    }
    // The step is fixed, so particles and movement advance equally per frame however long the
    // drawing really takes.
    rt.StepFrame(1.0 / 60.0);
}

// Context and renderer are declared outside the inner block, so the runtime and its scene are
// destroyed while both still exist.
void BM_RenderFrameGL(benchmark::State& state) {
    const int quality = int(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    auto context = OffscreenContext::Create(width, height);
    // A machine that cannot give a GL context reports the case as skipped with an error, and the
    // remaining benchmarks still run.
    if (!context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    VirtualClock clock;
    RenderSystem renderer(*context);
    {
        Runtime rt(clock);
        rt.AddSystem(&renderer);
        QualitySettings::SetQualityLevel(quality);
        BenchScene scene = BuildBenchScene(rt);
        // Five frames before timing take the first-use work, and the Finish after them keeps their
        // drawing out of the first measured iteration.
        for (int i = 0; i < 5; ++i) DriveOneFrame(scene, rt);
        renderer.Finish();
        for (auto _ : state) {
            DriveOneFrame(scene, rt);
            // Waiting here charges each frame's drawing to its own iteration instead of letting it
            // queue up into later ones.
            renderer.Finish();
        }
        state.counters["triangles"] = renderer.stats().triangles;
        state.counters["draws"] = renderer.stats().drawCalls;
        // Written after the timed loop. Quality and size are in the name, as in
        // render_bench_q0_1280x720.png, so each combination keeps its own picture, while a repeat
        // of the same one overwrites it.
        Screenshot::SavePNG("/tmp/render_bench_q" + std::to_string(quality) + "_" + std::to_string(width) +
                            "x" + std::to_string(height) + ".png");
    }
    // The level is global, and the null benchmark sets none of its own, so the last GL case must
    // not leave its level behind.
    QualitySettings::SetQualityLevel(1);
}
// Each ArgsProduct adds three cases, one per quality level, for six in all: landscape 1280x720 and
// portrait 540x960. Real time is used because a software driver may draw on its own threads, which
// the CPU time of this thread would miss.
BENCHMARK(BM_RenderFrameGL)
    ->ArgNames({"quality", "w", "h"})
    ->ArgsProduct({{0, 1, 2}, {1280}, {720}})
    ->ArgsProduct({{0, 1, 2}, {540}, {960}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same scene, warm-up and movement as the GL benchmark, but with nothing drawn, so there is no
// Finish to wait for and CPU time is the right measure.
void BM_RenderFrameNull(benchmark::State& state) {
    VirtualClock clock;
    NullRenderSystem renderer(1280, 720);
    Runtime rt(clock);
    rt.AddSystem(&renderer);
    BenchScene scene = BuildBenchScene(rt);
    for (int i = 0; i < 5; ++i) DriveOneFrame(scene, rt);
    for (auto _ : state) DriveOneFrame(scene, rt);
}
BENCHMARK(BM_RenderFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace
