#include "content/visuals/RaceScene.h"

#include "content/cars/CarModelLibrary.h"
#include "content/rigs/TestRaceScene.h"
#include "content/scenery/TrackScenery.h"
#include "content/visuals/CarMaterials.h"
#include "content/visuals/CarTemplates.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/camera/CameraOrientationHandler.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <memory>

namespace Content::Visuals {

namespace {

using TorvaneArcadeRacing::Content::LoadTrackData;
using TorvaneArcadeRacing::Content::TrackData;

std::shared_ptr<const TrackData> LoadTestTrack() {
    const auto path = TrackData::PathFor(AssetsRoot(), kTestSceneName, kTestTrackLevel);
    auto loaded = LoadTrackData(path);
    if (!loaded.ok()) {
        for (const std::string& error : loaded.errors) Engine::Log::Error("track not loaded: " + error);
        return nullptr;
    }
    return std::make_shared<const TrackData>(std::move(*loaded.track));
}

void AddPostProcessing(Engine::Scene& scene) {
    auto* volume = Engine::GameObject::Create("PostProcessing", &scene)
                       ->AddComponent<Engine::PostProcessVolume>(Engine::PostProcessProfile::Create());
    volume->profile->Add<Engine::Vignette>().intensity = 0.25f;
}

void AddChaseCamera(Engine::Scene& scene, const Themes::ThemeDefinition& theme) {
    Engine::GameObject* go = Engine::GameObject::Create("CarFollowCamera", &scene);
    go->SetTag("MainCamera");
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->nearClipPlane = 0.3f;
    // Nothing shows through the fog beyond its end, so nothing there is drawn.
    camera->farClipPlane = theme.fogEnd + 20.0f;
    auto* orientation = go->AddComponent<TorvaneArcadeRacing::Gameplay::CameraOrientationHandler>();
    // Portrait keeps the tall, wide-angle framing; a landscape screen is already wide, so its
    // angles are narrower or the car shrinks to a dot on the road.
    auto& landscape = orientation->cameraVariables[1];
    landscape.startFOV = 52.0f;
    landscape.cameraFOVBase = 66.0f;
    landscape.cameraFOVTop = 74.0f;
    landscape.inAirFOV = 62.0f;
    landscape.nitroFOV = 74.0f;
    landscape.finishInitialFOV = 45.0f;
    landscape.finishEndFOV = 62.0f;
    landscape.startPosOffset = {0.0f, 1.6f, -9.0f};
    landscape.startCamAngle = {11.0f, 0.0f, 0.0f};
    auto& portrait = orientation->cameraVariables[0];
    portrait.startPosOffset = {0.0f, 2.2f, -9.0f};
    portrait.startCamAngle = {11.0f, 0.0f, 0.0f};
    auto* chase = go->AddComponent<TorvaneArcadeRacing::Gameplay::CameraController>();
    // Tilted down and held low in its own frame, so the car sits in the lower third with the
    // road ahead above it.
    chase->camAngle = {12.0f, 0.0f, 0.0f};
    chase->posOffset = {0.0f, 2.0f, -9.5f};
    chase->tempPosOffset = chase->targetPosOffset = chase->posOffset;
}

// A line-up shows every car in its catalogue paint. In a race and in the garage they all wear
// the one shared skin; here each gets its own copy so the ten bodies can be told apart.
void ShowOwnPaint(Engine::GameObject& car, int number) {
    const auto model = Cars::CarModelLibrary::PlayerCar(number);
    if (!model) return;
    const Engine::MaterialPtr& shared = CarMaterials::Instance().skinMaterial();
    auto own = shared->Instantiate();
    own->SetColor("_BaseColor", model->paintColor);
    std::vector<Engine::MeshRenderer*> renderers;
    car.GetComponentsInChildren<Engine::MeshRenderer>(renderers);
    for (Engine::MeshRenderer* r : renderers)
        for (size_t slot = 0; slot < r->sharedMaterials().size(); ++slot)
            if (r->sharedMaterials()[slot] == shared) r->SetSharedMaterial(slot, own);
}

}  // namespace

void DressRaceScene(Engine::Scene& scene, const RaceSceneOptions& options) {
    const Themes::ThemeDefinition theme = Themes::LoadThemeOrDefault(AssetsRoot(), options.theme);
    Scenery::TrackScenery::ApplyLighting(theme, scene);
    AddPostProcessing(scene);
    AddChaseCamera(scene, theme);
}

void BuildShowroomScene(Engine::Scene& scene, const RaceSceneOptions& options) {
    const Themes::ThemeDefinition theme = Themes::LoadThemeOrDefault(AssetsRoot(), options.theme);
    Scenery::TrackScenery::ApplyLighting(theme, scene);
    AddPostProcessing(scene);
    if (auto track = LoadTestTrack()) Scenery::TrackScenery::Build(*track, theme, scene);
    // Two staggered rows across the start straight, noses towards the camera.
    const int count = Cars::CarModelLibrary::kPlayerCarCount;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* car = BuildCarBody("Cars/Car_" + std::to_string(i + 1));
        if (!car) continue;
        ShowOwnPaint(*car, i + 1);
        const int row = i / 5, col = i % 5;
        car->transform().SetPosition(
            {-8.4f + 4.2f * float(col) + 2.1f * float(row), 0.0f, 60.0f + 8.0f * float(row)});
        car->transform().SetRotation(Engine::Math::Euler(0.0f, 180.0f - 12.0f + 6.0f * float(col), 0.0f));
    }
    Engine::GameObject* cam = Engine::GameObject::Create("ShowroomCamera", &scene);
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0.0f, 4.4f, 45.0f});
    cam->transform().SetRotation(Engine::Math::Euler(9.5f, 0.0f, 0.0f));
    cam->AddComponent<Engine::Camera>()->fieldOfView = 42.0f;
}

void RegisterRaceScene(Engine::Runtime& rt, const RaceSceneOptions& options) {
    RegisterTestRaceScene(rt);
    RegisterCarTemplates(rt);
    rt.RegisterScene(kRaceSceneName, [options](Engine::Scene& scene) {
        auto track = LoadTestTrack();
        if (!track) {
            Engine::Log::Error("race scene: the proving-ground track cannot be read; nothing to race on");
            return;
        }
        BuildRaceScene(*track, scene);
        const Themes::ThemeDefinition theme = Themes::LoadThemeOrDefault(AssetsRoot(), options.theme);
        Scenery::TrackScenery::Build(*track, theme, scene);
        DressRaceScene(scene, options);
    });
    rt.RegisterScene(kShowroomSceneName,
                     [options](Engine::Scene& scene) { BuildShowroomScene(scene, options); });
}

}  // namespace Content::Visuals
