#include "content/visuals/RaceScene.h"

#include "platform/audio/AudioListener.h"

#include "content/cars/CarModelLibrary.h"
#include "content/rigs/GameLayers.h"
#include "content/rigs/TestRaceScene.h"
#include "content/scenery/TrackScenery.h"
#include "platform/render/RenderSystem.h"
#include "content/visuals/CarMaterials.h"
#include "content/visuals/CarTemplates.h"
#include "content/visuals/Fireworks.h"
#include "core/ReferenceHolder.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/render/ParticleSystem.h"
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

std::shared_ptr<const TrackData> LoadTestTrack(const std::filesystem::path& file = {}) {
    const auto path = file.empty() ? TrackData::PathFor(AssetsRoot(), kTestSceneName, kTestTrackLevel) : file;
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
    go->AddComponent<Engine::AudioListener>();  // the race is heard from where it is seen
    camera->nearClipPlane = 0.3f;
    // Nothing shows through the fog beyond its end, so nothing there is drawn.
    camera->farClipPlane = theme.fogEnd + 20.0f;
    auto* orientation = go->AddComponent<TorvaneArcadeRacing::Gameplay::CameraOrientationHandler>();
    // The race view, about 10 m behind the car and 5 m above the road, tilted 15 degrees down:
    // the car sits low on the screen, small enough that every lane of the road ahead shows
    // around it, and far enough back that the speed shift (1 m either way) and the field of
    // view's widening change its size gently rather than in lurches. The grid pose is the same
    // view, so the start does not jump.
    const Engine::Vector3 raceOffset{0.0f, 1.5f, -12.0f};
    const Engine::Vector3 raceAngle{15.0f, 0.0f, 0.0f};
    // A tall portrait screen is narrow: its angles are wide so that the lanes either side of
    // the car still show (9:16 at 84 degrees high is 52 degrees across). A landscape screen is
    // wide already; wide angles there would shrink the car to a dot.
    auto& portrait = orientation->cameraVariables[0];
    portrait.startFOV = 84.0f;
    portrait.cameraFOVBase = 84.0f;
    portrait.cameraFOVTop = 90.0f;
    portrait.inAirFOV = 82.0f;
    portrait.nitroFOV = 92.0f;
    portrait.finishInitialFOV = 70.0f;
    portrait.finishEndFOV = 88.0f;
    portrait.startPosOffset = raceOffset;
    portrait.startCamAngle = raceAngle;
    auto& landscape = orientation->cameraVariables[1];
    landscape.startFOV = 58.0f;
    landscape.cameraFOVBase = 58.0f;
    landscape.cameraFOVTop = 63.0f;
    landscape.inAirFOV = 56.0f;
    landscape.nitroFOV = 65.0f;
    landscape.finishInitialFOV = 45.0f;
    landscape.finishEndFOV = 60.0f;
    landscape.startPosOffset = raceOffset;
    landscape.startCamAngle = raceAngle;
    auto* chase = go->AddComponent<TorvaneArcadeRacing::Gameplay::CameraController>();
    chase->camAngle = raceAngle;
    chase->posOffset = raceOffset;
    chase->tempPosOffset = chase->targetPosOffset = chase->posOffset;
    chase->maxSpeedOffset = 1.0f;
    chase->occlusionLayer = GameLayers::GroundMask;
    // A tremble the player feels rather than sees: a few centimetres at top speed (twice that
    // vertically). Metres here swing the car across the screen.
    chase->vibrateMagnitude = 0.03f;
    // The follow point may outrun the car by this much. The car moves in physics steps (50 a
    // second against 60 or more frames), so some frames carry it a whole step and some none;
    // with only 5 m/s in hand the camera fell behind on the first and caught up on the second,
    // and the car pumped in size six times a second. Teleports are still glided over.
    chase->additionalSmoothnessFactor = 40.0f;
    // A landing or a knock dips the camera and throws it a little towards the car.
    chase->shakePosOffset = chase->posOffset + Engine::Vector3(0.0f, -0.6f, 0.6f);
}

// The finish line's fireworks in the theme's own festive colours, once the track is there (a
// theme scene's track arrives after the scene is built).
class CelebrationColours : public Engine::Component {
public:
    std::vector<Engine::Color> palette;
    void Update() override {
        auto* registry = TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance();
        const auto* finish = registry ? registry->finishLineHandler.Get() : nullptr;
        if (!finish) return;
        if (Engine::ParticleSystem* fireworks = finish->celebrationParticles.Get())
            Fireworks::Paint(*fireworks, palette);
        Engine::Destroy(this);
    }
};

void PaintCelebration(Engine::Scene& scene, const Themes::ThemeDefinition& theme) {
    auto* painter = Engine::GameObject::Create("CelebrationColours", &scene)->AddComponent<CelebrationColours>();
    painter->palette = {theme.archA, theme.archB, theme.barrier, theme.kerbA, theme.edgeLine};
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
    PaintCelebration(scene, theme);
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
        auto track = LoadTestTrack(options.trackFile);
        if (!track) {
            Engine::Log::Error("race scene: the track cannot be read; nothing to race on");
            return;
        }
        BuildRaceScene(*track, scene, options.spawnBots);
        // Scenery only meets the eye: a race that nothing draws (headless) starts without it.
        if (Engine::RenderSystem::Current()) {
            const Themes::ThemeDefinition theme = Themes::LoadThemeOrDefault(AssetsRoot(), options.theme);
            Scenery::TrackScenery::Build(*track, theme, scene);
        }
        DressRaceScene(scene, options);
    });
    rt.RegisterScene(kShowroomSceneName,
                     [options](Engine::Scene& scene) { BuildShowroomScene(scene, options); });
}

}  // namespace Content::Visuals
