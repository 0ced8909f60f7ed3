#include "content/visuals/RaceRun.h"

#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "ui/UIManager.h"

#include "content/rigs/CarRigs.h"
#include "content/rigs/TestRaceScene.h"
#include "content/scenes/LauncherScene.h"
#include "content/scenes/ThemeScenes.h"
#include "content/visuals/CarMaterials.h"
#include "content/visuals/RaceScene.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/TrackManager.h"
#include "gameplay/spline/SplineController.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace Content::Visuals {

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::TrackManager;

// The run's car is the player's for this run only: nothing here is saved.
void SelectPlayerCar(int car) {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    auto& status = data->gameData.carUnlockStatus;
    if (car < 0 || static_cast<size_t>(car) >= status.size()) car = 0;
    if (static_cast<size_t>(car) < status.size()) status[static_cast<size_t>(car)] = 2;
    data->currentSelectedCarIndex = car;
}

}  // namespace

RaceRun::RaceRun(const RaceRunOptions& options, Engine::RuntimeSystem* renderSystem) : options_(options) {
    runtime_ = std::make_unique<Engine::Runtime>(clock_);
    runtime_->SetPresented(options.presented);
    runtime_->AddSystem(&physics_);
    if (renderSystem) runtime_->AddSystem(renderSystem);
    if (options.audioSystem) runtime_->AddSystem(options.audioSystem);
    if (options.interface) {
        tweens_ = std::make_unique<Engine::TweenManager>();
        ui_ = std::make_unique<Engine::UI::UISystem>();
        runtime_->AddSystem(tweens_.get());
        runtime_->AddSystem(ui_.get());
    }
    RaceSceneOptions sceneOptions;
    if (!options.theme.empty()) sceneOptions.theme = options.theme;
    sceneOptions.trackFile = options.trackFile;
    sceneOptions.spawnBots = options.spawnBots;
    Content::RegisterLauncherScene(*runtime_);
    RegisterRaceScene(*runtime_, sceneOptions);
    RegisterThemeScenes(*runtime_);
    if (options.aiDriver) CarRigs::Register(*runtime_, CarRigs::RacerDriver::AI);
    runtime_->LoadSceneImmediate(Content::kLauncherSceneName);
    if (!GameDataManager::Instance())
        ShareCarPaints(*Engine::GameObject::Create("GameDataManager")->AddComponent<GameDataManager>());
    SelectPlayerCar(options.playerCar);
    if (GameplayManager* session = GameplayManager::Instance()) session->rng.seed(options.seed);
    Engine::InputFeed::SetScreenSize({float(options.width), float(options.height)});
    // The chase camera frames the car for the screen's shape.
    GameplayManager::currentOrientation =
        options.height > options.width ? OrientationType::Portrait : OrientationType::Landscape;
    std::string scene = options.scene == ScreenshotScene::Race ? kRaceSceneName : kShowroomSceneName;
    trackScene_ = kTestSceneName;
    trackNumber_ = kTestTrackLevel;
    if (options.scene == ScreenshotScene::Race && options.level) {
        // The level manager, told the level, loads its track and asks for the cars as the theme
        // scene loads, exactly as in the game.
        TrackManager* levels = TrackManager::Instance();
        if (levels && levels->UseLevelForRun(*options.level)) {
            scene = levels->CurrentSceneName();
            trackScene_ = scene;
            trackNumber_ = levels->levelOrder[size_t(levels->currentLevel)].levelCount;
        } else {
            Engine::Log::Error("race run: there is no level " + std::to_string(*options.level) +
                               "; racing on the proving ground");
        }
    }
    runtime_->LoadSceneImmediate(scene);
}

RaceRun::~RaceRun() {
    if (fingerDown_) Engine::InputFeed::TouchUp(0, finger_);
    // The scene goes before the two resets, so nothing in it can change the input feed or race
    // status after them.
    runtime_.reset();
    Engine::InputFeed::Reset();
    GameplayManager::raceStatus = RaceStatus::Idle;
}

bool RaceRun::HasTrack() const {
    if (options_.scene != ScreenshotScene::Race) return true;  // the showroom needs none
    const auto* holder = TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance();
    return holder && holder->splineController;
}

void RaceRun::ApplyQuality() {
    // Out-of-range levels move to the nearest end: with three levels, 5 becomes 2.
    Engine::QualitySettings::SetQualityLevel(
        std::clamp(options_.quality, 0, Engine::QualitySettings::count() - 1));
    if (GameplayManager* session = GameplayManager::Instance()) session->onGraphicChange.Raise();
}

void RaceRun::PressStart() {
    GameplayManager::raceStatus = RaceStatus::Race;
    if (GameplayManager* session = GameplayManager::Instance()) session->raceJustStarted.Raise();
    if (options_.aiDriver) return;
    const float lane = std::clamp(options_.lane, -1.0f, 1.0f);
    finger_ = {float(options_.width) * 0.5f * (1.0f + lane * 0.8f), float(options_.height) * 0.6f};
    Engine::InputFeed::TouchDown(0, finger_);
    fingerDown_ = true;
}

void RaceRun::StepFrame() {
    const bool race = options_.scene == ScreenshotScene::Race;
    const double t = time();
    if (race && !started_ && t >= options_.startAt) {
        PressStart();
        started_ = true;
    }
    if (race && started_ && !nitroFired_ && options_.nitroAt && t >= *options_.nitroAt) {
        if (GameplayManager* session = GameplayManager::Instance()) session->playerUsedNitro.Raise();
        nitroFired_ = true;
    }
    runtime_->StepFrame(kFrame);
    // The graphics manager picks the device's level when it starts (the first frame); the run
    // wants its own, announced so the cars' shadow hulls follow.
    if (frames_ == 0) ApplyQuality();
    // Once the screen manager has shown home (its first frame), home leaves while the grid
    // waits, so that the held finger lands on the road rather than on the start area, and the
    // HUD is in when the race starts.
    if (frames_ == 0 && options_.interface)
        if (auto* ui = TorvaneArcadeRacing::Singletons::UIManager::Instance()) ui->ShowScreen(ScreenName::HUD, nullptr, {});
    ++frames_;
    Engine::InputFeed::BeginFrame();
    if (fingerDown_) Engine::InputFeed::TouchMove(0, finger_);
}

void RaceRun::Advance(double seconds) {
    // Measured from the start of the run, not from the last call: Advance(2) followed by
    // Advance(3) adds one second. The 0.5 rounds to the nearest frame, so a quotient of 119.9999
    // gives 120, not 119.
    const long target = long(seconds / kFrame + 0.5);
    while (frames_ < target) StepFrame();
}

}  // namespace Content::Visuals
