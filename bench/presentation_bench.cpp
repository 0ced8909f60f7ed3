// Per-frame cost of the car presentation: the body followers of a six-car grid (four ground
// rays, three spherical interpolations, a position smoothing, wheels and effect switches each)
// and the chase camera, on a flat road.

#include <benchmark/benchmark.h>

#include "core/GameplayManager.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/player/WheelsController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/Runtime.h"

#include <vector>

using namespace Engine;
using namespace TorvaneArcadeRacing::Gameplay;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::PlayerType;
using TorvaneArcadeRacing::Singletons::RaceStatus;

namespace {

// The road box is put on this layer and the wheels probe for it as the mask 1 << 8 = 256, so both
// uses have to follow the same constant.
constexpr int kRoadLayer = 8;

// Builds one car as a root with two branches: the sphere with its controller, and the follower
// with its effects, body and model. The controller's driving state is written in by hand, so the
// follower has a moving, steering car to present although nothing drives it.
Player::SphereFollower* BuildCar(bool bot, const Vector3& at) {
    GameObject* root = GameObject::Create("Car");
    GameObject* sphere = GameObject::CreateChild(root->transform(), "Sphere");
    auto* controller = sphere->AddComponent<Player::SphereController>();
    controller->playerType = bot ? PlayerType::Bot : PlayerType::Player;
    controller->botStatus = RaceStatus::Race;
    controller->PlayerOnGround = true;
    controller->NormalizedSteerMovement = 0.3f;
    controller->Speed = 30.0f;
    // The same speed as the line above in other units: 30 m/s * 3.6 = 108 km/h. Change the two
    // together.
    controller->SpeedKMPH = 108.0f;
    GameObject* followerObject = GameObject::CreateChild(root->transform(), "Follower");
    auto* follower = followerObject->AddComponent<Player::SphereFollower>();
    GameObject::CreateChild(followerObject->transform(), "Effects")
        ->AddComponent<Player::PlayerParticlesController>();
    GameObject* body = GameObject::CreateChild(followerObject->transform(), "WholeBody");
    body->AddComponent<Player::WheelsController>()->groundLayer = 1 << kRoadLayer;
    // Called by hand at this point: Effects and WholeBody already hang under the follower, and
    // UpdateNewCarData has not yet handed it the model.
    follower->Awake();
    GameObject* model = GameObject::CreateChild(body->transform(), "Car_1");
    const struct {
        const char* name;
        float x, z;
    } wheels[] = {{"FrontLeftWheel", -0.8f, 1.3f},
                  {"FrontRightWheel", 0.8f, 1.3f},
                  {"RearLeftWheel", -0.8f, -1.3f},
                  {"RearRightWheel", 0.8f, -1.3f}};
    for (const auto& w : wheels) {
        GameObject* wheel = GameObject::CreateChild(model->transform(), w.name);
        wheel->transform().SetLocalPosition({w.x, 0.33f, w.z});
        GameObject::CreateChild(wheel->transform(), "Spin");
    }
    GameObject::CreateChild(model->transform(), "CamTargetPoint")->transform().SetLocalPosition({0, 1, 0.5f});
    // Moving the root last carries the whole hierarchy along, so the local offsets set above stay
    // as they are.
    root->transform().SetPosition(at);
    follower->UpdateNewCarData(model->transform(), 0, bot);
    return follower;
}

// Calls the followers and the camera directly instead of stepping the runtime, which keeps physics
// steps and scene bookkeeping out of the measured time.
void BM_PresentationFrame(benchmark::State& state) {
    VirtualClock clock;
    Runtime rt(clock);
    PhysicsSystem physics;
    rt.AddSystem(&physics);
    GameObject* road = GameObject::Create("Road");
    road->SetLayer(kRoadLayer);
    // A box 1 high centred at -0.5 has its top at y = 0, the height the car roots are placed at.
    road->transform().SetPosition({0.0f, -0.5f, 0.0f});
    road->AddComponent<BoxCollider>()->SetSize({60.0f, 1.0f, 400.0f});
    std::vector<Player::SphereFollower*> followers;
    // Two rows of three, 4 apart across and 8 apart along. Only i = 5 gets bot = false, so the
    // player stands at (4, 0, 8) and is the last follower in the list, which followers.back()
    // relies on.
    for (int i = 0; i < 6; ++i)
        followers.push_back(BuildCar(i < 5, {float(i % 3) * 4.0f - 4.0f, 0.0f, float(i / 3) * 8.0f}));
    GameObject* cameraObject = GameObject::Create("CarFollowCamera");
    cameraObject->AddComponent<Camera>();
    auto* camera = cameraObject->AddComponent<CameraController>();
    Player::SphereFollower& player = *followers.back();
    camera->sphereController = player.sphereController;
    camera->playerTransform = &player.transform();
    camera->carBodyTransform = player.wholeBodyTransform;
    camera->SetCamRefPoint(*player.allignmentTransform);
    rt.RunFrames(2);
    GameplayManager::raceStatus = RaceStatus::Race;
    // The loop never steps the clock, so the frame time is written once here and each Update and
    // LateUpdate sees 1/60 s.
    Time::State().deltaTime = 1.0f / 60.0f;
    for (auto _ : state) {
        for (Player::SphereFollower* f : followers) f->Update();
        camera->LateUpdate();
    }
    // The status is static and would outlive this benchmark, so it is put back for whatever runs
    // next in the process.
    GameplayManager::raceStatus = RaceStatus::Idle;
    // Rate plus invert gives time divided by (iterations * 6): an iteration of 60 us reads as 10
    // us per car. The camera's share is included in that figure.
    state.counters["per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * 6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PresentationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
