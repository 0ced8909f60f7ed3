/*
 * Keeps one session object alive across scene changes and runs its per-frame work. Awake claims
 * the shared instance and subscribes to scene loads; from then on a finished load puts the race
 * state back to idle and picks up the scene's camera. Update raises the back-key event, then lets
 * the static race state decide whether the standings are recomputed or only late finishers are
 * placed. A scene switch runs as a sequence over many frames: it waits for both launch flags,
 * covers the screen, then loads. The switchSceneStarted flag ties the two halves together,
 * refusing further requests until a load finishes or fails.
 */
#include "core/GameplayManager.h"

#include "core/SessionPlatform.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/Prefs.h"
#include "ui/PopupScreenHandler.h"
#include "ui/UIManager.h"

#include <chrono>

namespace TorvaneArcadeRacing::Singletons {

namespace {
constexpr const char* kLauncherSceneName = "LauncherScene";
constexpr const char* kRenderCameraObjectName = "CarFollowCamera";
constexpr const char* kOrientationKey = "Orientation";
constexpr int kLaunchPollMilliseconds = 50;
constexpr int kBeforeLoadingScreenMilliseconds = 100;
constexpr int kLoadingScreenMilliseconds = 1500;

// The cast keeps the low 32 bits of the tick count, the part that changes fastest, so sessions
// started moments apart still get different seeds.
uint32_t ClockSeed() {
    return static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
}  // namespace

GameplayManager::GameplayManager() : rng(ClockSeed()) {}

// ---- lifecycle ------------------------------------------------------------------------------

void GameplayManager::Awake() {
    if (instance_) {
        // The first session stays authoritative; a second one must not subscribe to anything.
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    popupScreen = GetComponentInChildren<PopupScreenHandler>(true);
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        sceneLoadedSubscription_ =
            rt->sceneLoaded.Subscribe([this](Engine::Scene& scene) { OnSceneLoaded(scene); });
}

// A duplicate refused in Awake also ends up here. It never subscribed and is not the instance, so
// it must leave before it clears the state of the session that stays.
void GameplayManager::OnDestroy() {
    if (instance_ != this) return;
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        rt->sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
    sceneLoadedSubscription_ = 0;
    instance_.Reset();
}

// The race state is static and outlives the scene, so it has to be reset here or Update would go
// on ranking cars of the previous race. Rank 5 is the last of six places counted from 0. Clearing
// switchSceneStarted is what permits the next SwitchScene after a successful load.
void GameplayManager::OnSceneLoaded(Engine::Scene& scene) {
    raceStatus = RaceStatus::Idle;
    switchSceneStarted = false;
    currentPlayerRank = 5;
    if (PopupScreenHandler* popups = popupScreen.Get()) popups->ResetAllPopups(true);
    if (scene.name() == kLauncherSceneName) return;
    // A scene without this object clears the reference, so no camera of an earlier scene stays
    // behind. The launcher scene returns before this step and leaves the reference as it was.
    Engine::GameObject* cameraObject = scene.Find(kRenderCameraObjectName);
    renderCamera = cameraObject ? SessionPlatform::FindCamera(*cameraObject) : Engine::Ref<Engine::Camera>{};
}

// ---- per frame ------------------------------------------------------------------------------

void GameplayManager::Update() {
    HandleBackKey();
    if (raceStatus == RaceStatus::Race || raceStatus == RaceStatus::Crashed ||
        raceStatus == RaceStatus::Recover)
        UpdateStandings();
    else if (raceStatus == RaceStatus::FinishLine)
        PlaceLateFinishers();
}

void GameplayManager::HandleBackKey() {
    UIManager* ui = UIManager::Instance();
    if (ui && Engine::Input::BackKeyDown() && !ui->isOnboardingActive) backAction.Raise();
}

// The order matters: the raw ranking by distance comes first, then finished bots are put back on
// their places, and only then are the results copied to the cars. Copying earlier would show a
// parked bot losing its place.
void GameplayManager::UpdateStandings() {
    playersPosition = GetSortedOrder(playersDistanceCovered);
    HoldFinishedPlaces();
    UpdatePositions();
}

// ---- scene switch ---------------------------------------------------------------------------

void GameplayManager::SwitchScene(const std::string& sceneName) {
    if (switchSceneStarted) return;
    Engine::Scheduler* scheduler = Engine::Scheduler::Current();
    if (!scheduler) {
        Engine::Log::Error("SwitchScene('" + sceneName + "'): no frame loop is running");
        return;
    }
    // Set before the sequence starts, so a second request in the same frame is already refused.
    switchSceneStarted = true;
    scheduler->Start(SwitchSceneSequence(Engine::Ref<GameplayManager>(this), sceneName), nullptr);
}

// Both parameters are taken by value because the sequence outlives the call that started it. The
// session can vanish during any wait, hence the check of self after each one. Once both flags are
// set, the load comes at least 100 + 1500 = 1600 ms later.
Engine::Sequence GameplayManager::SwitchSceneSequence(Engine::Ref<GameplayManager> self,
                                                      std::string sceneName) {
    // No time-out: without the splash and the launch permission the game stays where it is.
    while (self && !self->CanLaunch()) co_await Engine::Delay(kLaunchPollMilliseconds);
    if (!self) co_return;
    SessionPlatform::KillAllTweens();
    co_await Engine::Delay(kBeforeLoadingScreenMilliseconds);
    if (!self) co_return;
    if (PopupScreenHandler* popups = self->popupScreen.Get()) popups->ShowLoadingScreen(true);
    co_await Engine::Delay(kLoadingScreenMilliseconds);
    if (!self) co_return;
    // Repeated because tweens may have started during the 1500 ms the loading screen was up.
    SessionPlatform::KillAllTweens();
    if (Engine::SceneManager::LoadScene(sceneName)) co_return;
    // An unknown scene would otherwise leave the loading screen up and every later switch
    // refused, with no way out for the player.
    self->switchSceneStarted = false;
    if (PopupScreenHandler* popups = self->popupScreen.Get()) popups->ShowLoadingScreen(false);
}

// ---- small services -------------------------------------------------------------------------

void GameplayManager::SwitchOrientation(OrientationType type) {
    currentOrientation = type;
    const bool landscape = type == OrientationType::Landscape;
    // Forcing first puts the screen the right way up at once; automatic rotation then only
    // moves between the rotations allowed for this choice.
    Engine::Device::SetOrientation(landscape ? Engine::ScreenOrientation::LandscapeLeft
                                             : Engine::ScreenOrientation::Portrait);
    Engine::Device::SetOrientation(Engine::ScreenOrientation::AutoRotation);
    Engine::AllowedRotations rotations;
    rotations.portrait = !landscape;
    rotations.portraitUpsideDown = false;
    rotations.landscapeLeft = landscape;
    rotations.landscapeRight = landscape;
    Engine::Device::SetAllowedRotations(rotations);
    Engine::Prefs::SetInt(kOrientationKey, static_cast<int>(type));
    onSwitchOrientation.Raise();
}

void GameplayManager::ToggleGameCamera(bool enabled) {
    SessionPlatform::SetCameraEnabled(renderCamera, enabled);
}

// The parent's own name is not tested. A child is compared before its descendants, and its whole
// branch is searched before the next sibling, so a deep match in the first branch wins over a
// direct child further on.
Engine::Transform* GameplayManager::FindChildRecursive(Engine::Transform* parent,
                                                       const std::string& childName) {
    if (!parent) return nullptr;
    for (Engine::Transform* child : parent->children()) {
        if (child->gameObject().name() == childName) return child;
        if (Engine::Transform* found = FindChildRecursive(child, childName)) return found;
    }
    return nullptr;
}

}  // namespace TorvaneArcadeRacing::Singletons
