#include "content/rigs/TestRaceScene.h"

#include "content/obstacles/TrackObstacleBuilder.h"
#include "content/rigs/CarRigs.h"
#include "content/rigs/GameLayers.h"
#include "content/scenes/BetweenRaceScreens.h"
#include "content/scenery/TrackScenery.h"
#include "content/visuals/Fireworks.h"
#include "content/track/RoadMeshBuilder.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/inputs/InputController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineController.h"
#include "content/sounds/GameSounds.h"
#include "gameplay/track/CelebrationSound.h"
#include "gameplay/track/FinishLineHandler.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/GameHUDHandler.h"
#include "ui/GameHUDOrientationHandler.h"
#include "ui/ResultScreenHandler.h"
#include "ui/ResultScreenOrientationHandler.h"
#include "ui/UIManager.h"

#include <cstdlib>

namespace Content {

namespace {

using TorvaneArcadeRacing::Content::TrackData;
using TorvaneArcadeRacing::Gameplay::CelebrationSound;
using TorvaneArcadeRacing::Gameplay::FinishLineHandler;
using TorvaneArcadeRacing::Gameplay::StartLineHandler;
using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Gameplay::Spline::SplineController;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;

// Grid and parking slots are held this far above the road, so that the rays that put the cars
// and the slots on the ground start clear of the surface instead of on it.
constexpr float kSlotLift = 1.0f;

// Works on its own copy, so the track data keeps its slots unlifted. The shift follows each slot's
// own up axis, so on a tilted slot it is not purely vertical; a level slot at y = 0 ends at y = 1.
std::vector<TorvaneArcadeRacing::Gameplay::Spline::Placement> Lifted(
    std::vector<TorvaneArcadeRacing::Gameplay::Spline::Placement> slots) {
    for (auto& slot : slots) slot.position += slot.up() * kSlotLift;
    return slots;
}

void BuildRoad(const TrackData& track, Engine::GameObject& parent) {
    Engine::GameObject* road = Engine::GameObject::CreateChild(parent.transform(), "Road");
    road->SetTag("Road");
    road->SetLayer(GameLayers::Ground);
    auto* collider = road->AddComponent<Engine::MeshCollider>();
    collider->SetMesh(TorvaneArcadeRacing::Content::RoadMeshBuilder::Build(track));
    // Cars slide on their spheres; a gripping road would brake them every step.
    collider->SetMaterial(Engine::PhysicMaterial{0.0f, 0.0f});
}

// The ground drawn under the track is solid too: a car that leaves the road lands on the grass
// the player sees, and crashes there, instead of falling through it into the void and being
// put back from out of sight. Its slab is thick so that a car dropping from the highest jump
// cannot pass through it in one step.
void BuildGround(const TrackData& track, Engine::GameObject& parent) {
    const Scenery::GroundPlane plane = Scenery::TrackScenery::Ground(track);
    if (plane.sizeX <= 0.0f || plane.sizeZ <= 0.0f) return;
    constexpr float kThickness = 10.0f;
    Engine::GameObject* ground = Engine::GameObject::CreateChild(parent.transform(), "Ground");
    ground->SetLayer(GameLayers::Ground);
    ground->SetTag("Obstacle");
    ground->transform().SetPosition(plane.centre);
    auto* box = ground->AddComponent<Engine::BoxCollider>();
    box->SetSize({plane.sizeX, kThickness, plane.sizeZ});
    box->SetCenter({0.0f, -kThickness * 0.5f, 0.0f});
    box->SetMaterial(Engine::PhysicMaterial{0.0f, 0.0f});
}

void BuildFinishLine(const TrackData& track, Engine::GameObject& parent) {
    Engine::GameObject* finishObject = Engine::GameObject::CreateChild(parent.transform(), "FinishLine");
    auto* finish = finishObject->AddComponent<FinishLineHandler>();
    finish->stopPosTarget = Lifted(track.parkingSlots);
    finish->finishLine = track.finishLine;
    finish->distanceChecker = track.distanceChecker;
    finish->camStartPos = track.camStartPos;
    finish->camEndPos = track.camEndPos;
    finish->groundLayer = GameLayers::GroundMask;
    // The fireworks wait for the player's finish.
    finish->celebrationParticles = Visuals::Fireworks::Build(*finishObject, track.finishLine);
    Sounds::AddCelebrationSource(*finishObject);
    finish->celebrationSound = finishObject->AddComponent<CelebrationSound>();

    Engine::GameObject* trigger = Engine::GameObject::CreateChild(finishObject->transform(), "FinishTrigger");
    trigger->SetTag("FinishLine");
    trigger->SetLayer(GameLayers::Trigger);
    trigger->transform().SetPositionAndRotation(track.finishLine.position, track.finishLine.rotation);
    auto* box = trigger->AddComponent<Engine::BoxCollider>();
    box->SetSize(track.finishLineSize);
    box->SetCenter({0.0f, track.finishLineSize.y * 0.5f, 0.0f});
    box->SetIsTrigger(true);
}

void BuildTestScene(Engine::Scene& scene) {
    const auto path = TrackData::PathFor(AssetsRoot(), kTestSceneName, kTestTrackLevel);
    const auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(path);
    // A failed load still gets its screens, so the scene comes up with its UI but without track or
    // grid. BuildRaceScene builds the screens itself, which is why only this branch does so here.
    if (!loaded.ok()) {
        BuildScreens(scene);
        Engine::Log::Error("test scene: no track at " + path.string() + "; the scene has no race");
        return;
    }
    BuildRaceScene(*loaded.track, scene);
}

}  // namespace

// A screen on a canvas of its own (over the home screen's 10 and under the popups' 100): built
// asleep, so that it wakes only when the screen manager shows it.
template <class Screen, class Orientation>
Engine::GameObject* AddScreen(Engine::GameObject& ui, const char* name, int sorting) {
    Engine::GameObject* go = Engine::GameObject::CreateChild(ui.transform(), name);
    go->SetActive(false);
    go->AddComponent<Engine::UI::RectTransform>();
    go->AddComponent<Engine::UI::Canvas>()->sortingOrder = sorting;
    go->AddComponent<Screen>();
    go->AddComponent<Orientation>()->BuildLayouts();
    return go;
}

void BuildScreens(Engine::Scene& scene) {
    Engine::GameObject* ui = Engine::GameObject::Create("UIManager", &scene);
    Engine::GameObject* hud = AddScreen<GameHUDHandler, GameHUDOrientationHandler>(*ui, "GameHUD", 10);
    Engine::GameObject* result = AddScreen<ResultScreenHandler, ResultScreenOrientationHandler>(*ui, "ResultScreen", 30);
    auto* manager = ui->AddComponent<TorvaneArcadeRacing::Singletons::UIManager>();
    manager->gameHUDHandler = Engine::Ref<GameHUDHandler>(hud->GetComponent<GameHUDHandler>());
    manager->resultScreenHandler = Engine::Ref<ScreenBase>(result->GetComponent<ResultScreenHandler>());
    AddBetweenRaceScreens(*ui, *manager);
    Engine::GameObject::Create("InputController", &scene)
        ->AddComponent<TorvaneArcadeRacing::Gameplay::Inputs::InputController>();
}

std::filesystem::path AssetsRoot() {
    // A variable that is set but empty counts as unset and falls through to the source path.
    if (const char* dir = std::getenv("VX_ASSETS_DIR"); dir && *dir) return dir;
    return VX_SOURCE_ASSETS;
}

Engine::GameObject* BuildTrack(const TrackData& track, Engine::Scene& scene) {
    GameLayers::Define();
    Engine::GameObject* root = Engine::GameObject::Create("Track_" + track.name, &scene);
    root->AddComponent<SplineController>(track.SplinePointDatas(), track.checkpoints);
    BuildRoad(track, *root);
    BuildGround(track, *root);
    Engine::GameObject* start = Engine::GameObject::CreateChild(root->transform(), "StartLine");
    start->AddComponent<StartLineHandler>()->startPosTarget = Lifted(track.startSlots);
    BuildFinishLine(track, *root);
    Obstacles::BuildTrackObstacles(track, root->transform());
    return root;
}

void BuildRaceScene(const TrackData& track, Engine::Scene& scene, bool spawnBots) {
    BuildScreens(scene);
    BuildTrack(track, scene);
    // The flag has to be in place before the grid's Start reads it to decide on the bots.
    Engine::GameObject::Create("RaceGrid", &scene)->AddComponent<TestRaceGrid>()->spawnBots = spawnBots;
}

// The grid instantiates both kinds of car by template path, so the rigs are registered with the
// same runtime as the scene.
void RegisterTestRaceScene(Engine::Runtime& rt) {
    CarRigs::Register(rt);
    rt.RegisterScene(kTestSceneName, BuildTestScene);
}

// ---- the grid -------------------------------------------------------------------------------

void TestRaceGrid::Start() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) {
        Engine::Log::Error("race grid: no game session; no cars spawned");
        return;
    }
    // The track is already in the scene, so the registry has found its start and finish lines.
    session->SpawnCars();
    if (spawnBots) session->SpawnBots();
}

}  // namespace Content
