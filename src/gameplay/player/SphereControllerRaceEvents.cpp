// The discrete moments of a car's race: the start, nitro, crash and recovery, knocks between
// cars and the parking after the finish.

#include "core/Analytics.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineTracker.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace TorvaneArcadeRacing::Gameplay::Player {

using Engine::Vector3;
using Singletons::GameDataManager;
using Singletons::GameplayManager;
using Singletons::RaceStatus;
namespace Math = Engine::Math;

namespace {

// The upgrade count at which a stat reaches its maximum, and also the highest count UpgradeCount
// lets through.
constexpr float kUpgradeSteps = 15.0f;
constexpr float kRecoverHoldSeconds = 0.5f;
// A recovered bot stays a ghost this long after it drives again, so it cannot knock cars
// about as it rejoins.
constexpr float kBotGhostSeconds = 2.0f;
constexpr float kStaggerSeconds = 0.5f;
constexpr float kKnockShakeStrength = 0.9f;
constexpr float kCheckpointRayHeight = 10.0f;
constexpr float kCheckpointRayLength = 50.0f;
constexpr int32_t kPlayerLaneSlot = 2;

// Moves from the minimum to the maximum in equal steps. With 40 to 70 and 5 upgrades this gives 40
// + 30 * 5 / 15 = 50; 15 upgrades give 70.
float StatFor(float minValue, float maxValue, int32_t upgrades) {
    return minValue + (maxValue - minValue) * static_cast<float>(upgrades) / kUpgradeSteps;
}

// A car without an entry in the list counts as not upgraded. The clamp to 0..15 keeps StatFor
// inside its range: a stored 20 counts as 15.
int32_t UpgradeCount(const std::vector<int32_t>& counts, int32_t car) {
    if (car < 0 || static_cast<size_t>(car) >= counts.size()) return 0;
    return std::clamp(counts[static_cast<size_t>(car)], 0, static_cast<int32_t>(kUpgradeSteps));
}

void HideRaceHud() {
    if (Singletons::UIManager* ui = Singletons::UIManager::Instance()) ui->HideScreen(nullptr, {});
}

void ShowRaceHud() {
    if (Singletons::UIManager* ui = Singletons::UIManager::Instance())
        ui->ShowScreen(ScreenName::HUD, nullptr, {});
}

void RaiseStoppedNitro() {
    if (GameplayManager* session = GameplayManager::Instance()) session->playerStoppedNitro.Raise();
}

}  // namespace

// ---- race start -----------------------------------------------------------------------------

void SphereController::StartRace() {
    // The stats go in before the body is released, so the car does not start to move on its old
    // tuning.
    ApplyCarStats();
    // Each bot keeps its own status. The player's is the shared GameplayManager::raceStatus, which
    // this method leaves alone.
    if (!IsPlayer()) botStatus = RaceStatus::Race;
    SetKinematic(false);
}

void SphereController::ApplyCarStats() {
    const GameDataManager* data = GameDataManager::Instance();
    const int32_t car = data ? data->currentSelectedCarIndex : 0;
    const CarStatsData* stats = data ? data->FindCarStats(car) : nullptr;
    if (!stats) {
        if (!warnedMissingStats_)
            Engine::Log::Warning(
                fmt::format("no catalogue stats for car {}; '{}' races on its own tuning", car, name()));
        warnedMissingStats_ = true;
        // The top speed is derived from the car's own tuning, converted from m/s to km/h: 60 * 3.6
        // = 216. The lower bound of 1 keeps it above zero even for a forwardVelocity of 0.
        visTopSpeed = std::max(1, Math::RoundToInt(forwardVelocity * KMPH_MULTIPLIER));
        return;
    }
    if (IsPlayer()) {
        const auto& lists = data->gameData;
        const int32_t ts = UpgradeCount(lists.tsUpgradeCount, car);
        const int32_t h = UpgradeCount(lists.hUpgradeCount, car);
        const int32_t a = UpgradeCount(lists.aUpgradeCount, car);
        // One upgrade count drives two separate ranges: the Vis one becomes a whole number for
        // visTopSpeed, the Phy one stays fractional and sets the speed driven.
        visTopSpeed = Math::RoundToInt(StatFor(stats->minTopSpeedVis, stats->maxTopSpeedVis, ts));
        forwardVelocity = StatFor(stats->minTopSpeedPhy, stats->maxTopSpeedPhy, ts);
        lateralOffsetSpeed = StatFor(stats->minHandlingPhy, stats->maxHandlingPhy, h);
        accelSpeed = StatFor(stats->minAccelPhy, stats->maxAccelPhy, a);
        return;
    }
    // Every bot drives the player's car at its base stats, with the quickest throttle.
    visTopSpeed = Math::RoundToInt(stats->minTopSpeedVis);
    forwardVelocity = stats->minTopSpeedPhy;
    lateralOffsetSpeed = stats->minHandlingPhy;
    accelSpeed = stats->maxAccelPhy;
}

// ---- nitro ----------------------------------------------------------------------------------

void SphereController::StartNitro() {
    // The handle is kept so that StopNitro can cancel the wait.
    nitroSequence_ = StartSequence(NitroSequence());
}

Engine::Sequence SphereController::NitroSequence() {
    if (CarSoundsHandler* sounds = carSoundsHandler.Get()) sounds->PlayNitroSound();
    isNitroActive = true;
    co_await Engine::WaitForSeconds(nitroDuration);
    // The sounds are fetched anew after the wait, since the handler may have gone in the meantime.
    if (CarSoundsHandler* sounds = carSoundsHandler.Get()) sounds->StopNitroSound();
    isNitroActive = false;
    nitroSequence_ = {};
    // Raised last, so a listener finds the nitro already off, and a StopNitro call made from it
    // returns at once.
    RaiseStoppedNitro();
}

void SphereController::StopNitro() {
    // PlayerCrashSequence calls this on every crash, with or without a nitro. Without this check
    // listeners would be told of an end that had no start.
    if (!isNitroActive) return;
    if (nitroSequence_) {
        // The waiting sequence has to be stopped, or it would wake later and raise
        // playerStoppedNitro a second time.
        nitroSequence_.Stop();
        nitroSequence_ = {};
    }
    if (CarSoundsHandler* sounds = carSoundsHandler.Get()) sounds->StopNitroSound();
    isNitroActive = false;
    RaiseStoppedNitro();
}

// ---- crash and recovery ---------------------------------------------------------------------

void SphereController::PlayerCrashed() {
    if (IsPlayer()) {
        // Requiring Race drops crashes reported while one is being handled and those after the
        // finish, since the status is then Crashed, Recover or FinishLine.
        if (GameplayManager::raceStatus == RaceStatus::Race)
            crashSequence_ = StartSequence(PlayerCrashSequence());
        return;
    }
    // A parked bot is out of the race: a crash would put it back on the track and racing.
    if (botStatus == RaceStatus::Crashed || botStatus == RaceStatus::Recover ||
        botStatus == RaceStatus::FinishLine)
        return;
    // An earlier recovery still waiting to make the hull solid must not do it during this crash.
    if (crashSequence_) crashSequence_.Stop();
    // If the stopped sequence had left the hull a trigger, it stays one during this crash. The new
    // sequence sets it again and makes it solid at its own end.
    crashSequence_ = StartSequence(BotCrashSequence());
}

void SphereController::ResetInputs() {
    Speed = 0.0f;
    AccelInput = 0.0f;
    SteerInput = 0.0f;
    currentBaseSteer = 0.0f;
    NormalizedSteerMovement = 0.0f;
}

// Takes the shared status from Crashed through Recover back to Race. With the default
// crashRecoverTime of 1 s the car is snapped at 1.0 s and drives again at 1.5 s.
Engine::Sequence SphereController::PlayerCrashSequence() {
    LogAnalyticsEvent("Race", "Recover", "Happened");
    // Set before the first wait, so that PlayerCrashed refuses further crashes from here on.
    GameplayManager::raceStatus = RaceStatus::Crashed;
    HideRaceHud();
    StopNitro();
    // The body stays dynamic meanwhile: it keeps falling or tumbling, without drive.
    co_await Engine::WaitForSeconds(crashRecoverTime);

    // The tracker recovers before the snap, because SnapPlayerToCheckpoint reads the current
    // checkpoint from it.
    if (MySplineTracker) MySplineTracker->RecoverPlayer();
    ResetInputs();
    if (Engine::Rigidbody* body = MyRigidbody.Get()) body->SetVelocity(Math::Zero);
    // The body is held still through the snap and the pause after it, so gravity cannot pull it
    // off the checkpoint before the driver has control.
    SetKinematic(true);
    SnapPlayerToCheckpoint();
    GameplayManager::raceStatus = RaceStatus::Recover;
    co_await Engine::WaitForSeconds(kRecoverHoldSeconds);

    SetKinematic(false);
    GameplayManager::raceStatus = RaceStatus::Race;
    ShowRaceHud();
    if (ICameraEvents* camera = Camera()) camera->SnapCamRotation();
    crashSequence_ = {};
}

// The bot's counterpart works on botStatus, so the player's race goes on undisturbed. With the
// defaults it is snapped at 1.0 s, drives at 1.5 s and is solid again at 3.5 s. The handle stays
// set through that last wait, which lets a new crash cancel it.
Engine::Sequence SphereController::BotCrashSequence() {
    botStatus = RaceStatus::Crashed;
    co_await Engine::WaitForSeconds(crashRecoverTime);

    if (MySplineTracker) MySplineTracker->RecoverPlayer();
    ResetInputs();
    if (Engine::Rigidbody* body = MyRigidbody.Get()) body->SetVelocity(Math::Zero);
    SetKinematic(true);
    // Made a trigger before the snap, so the bot does not appear as a solid hull among cars
    // passing the checkpoint.
    if (Engine::BoxCollider* hull = boxCollider.Get()) hull->SetIsTrigger(true);
    SnapPlayerToCheckpoint();
    botStatus = RaceStatus::Recover;
    co_await Engine::WaitForSeconds(kRecoverHoldSeconds);

    SetKinematic(false);
    botStatus = RaceStatus::Race;
    co_await Engine::WaitForSeconds(kBotGhostSeconds);

    if (Engine::BoxCollider* hull = boxCollider.Get()) hull->SetIsTrigger(false);
    crashSequence_ = {};
}

void SphereController::SnapPlayerToCheckpoint() {
    // Without a track or checkpoints the car stays where it is, and the calling sequence still
    // runs to its end.
    if (!HasTrack() || MySplineTracker->checkpoints().empty()) return;
    const Spline::SplineTracker& tracker = *MySplineTracker;
    const auto& checkpoints = tracker.checkpoints();
    // Limits the index to the list: -1 becomes 0, and 8 among 8 checkpoints becomes 7. The early
    // return for an empty list keeps size() - 1 from wrapping round.
    const size_t index =
        std::min(static_cast<size_t>(std::max(0, tracker.CurrentCheckpointIndex())), checkpoints.size() - 1);
    const Spline::Placement& checkpoint = checkpoints[index];
    const float w = OffsetDistanceAhead();

    // The player goes back to the middle of the road; each bot to its own lane, the one of
    // grid slot 2 to the left edge so that the middle stays the player's.
    int32_t slot = kPlayerLaneSlot;
    if (!IsPlayer()) slot = initialPosition == kPlayerLaneSlot ? 0 : initialPosition;
    // Spreads slots 0 to 4 evenly across the road. With w = 8 they lie at -6, -3, 0, 3 and 6, so
    // slot 2 is the middle.
    const float lateral = w * (0.375f * static_cast<float>(slot) - 0.75f);

    const Vector3 up = checkpoint.up();
    // The ray starts 10 above the checkpoint and is 50 long, so it finds ground down to 40 below
    // it.
    const Vector3 origin = checkpoint.position + up * kCheckpointRayHeight + checkpoint.right() * lateral;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(origin, -up, hit, kCheckpointRayLength, groundLayer,
                                 Engine::QueryTriggerInteraction::Ignore)) {
        PlayerOnGround = true;
        gravityMultiplier = onGroundGravityMultiplier;
        groundNormal = hit.normal;
        Vector3 forward = Math::ProjectOnPlane(checkpoint.forward(), hit.normal);
        // A forward direction almost parallel to the normal leaves next to nothing after the
        // projection, which gives LookRotation no direction to face.
        if (Math::SqrMagnitude(forward) < 1e-10f) forward = checkpoint.forward();
        PlaceBody(hit.point, Math::LookRotation(forward, hit.normal));
    } else {
        // Left hanging above the checkpoint; it falls once the body is dynamic again.
        PlayerOnGround = false;
        gravityMultiplier = groundToAirGravityMultiplier;
        groundNormal = transform().up();
        PlaceBody(origin, checkpoint.rotation);
    }
    // The aim point and facing start afresh from the new place rather than chase the old one.
    forwardTargetPosition = transform().position() + transform().forward() * minimumTargetThresholdDistance;
    nextTargetRotation = transform().forward();
    finalVelocity = Math::Zero;
    velocitySmoothDampVelocity = Math::Zero;
}

// ---- knocks between cars --------------------------------------------------------------------

void SphereController::PlayersCollisionImpact(Engine::Transform& collidedPlayer) {
    if (CarSoundsHandler* sounds = carSoundsHandler.Get()) sounds->PlayCrashSound();
    if (IsPlayer()) {
        if (ICameraEvents* camera = Camera()) camera->CameraShakeOnLanding(kKnockShakeStrength);
        return;
    }
    // A new knock restarts the stagger.
    if (staggerSequence_) staggerSequence_.Stop();
    staggerSequence_ = StartSequence(PlayersCollided());
    if (Engine::Rigidbody* body = MyRigidbody.Get()) {
        // The direction has length 1, so the strength of the push depends on
        // playersCollisionVelocity and not on the distance between the cars.
        const Vector3 away = Math::Normalize(transform().position() - collidedPlayer.position());
        body->AddForce(away * playersCollisionVelocity, Engine::ForceMode::Impulse);
    }
}

// A restarted stagger has no gap: the stopped sequence leaves the flag set and the new one clears
// it. Knocks at 0 s and 0.3 s end together at 0.8 s.
Engine::Sequence SphereController::PlayersCollided() {
    isStaggering = true;
    co_await Engine::WaitForSeconds(kStaggerSeconds);
    isStaggering = false;
    staggerSequence_ = {};
}

// ---- after the finish -----------------------------------------------------------------------

void SphereController::FinishLineFunctionalities() {
    ResetInputs();
    SetKinematic(true);
    PlayerOnGround = true;
    auto* registry = Singletons::ReferenceHolder::Instance();
    const FinishLineHandler* finish = registry ? registry->finishLineHandler.Get() : nullptr;
    if (!finish || finish->stopPosTarget.empty() || !HasTrack()) {
        PlayerOnGround = false;
        return;
    }
    const auto& slots = finish->stopPosTarget;
    const size_t index = std::min(static_cast<size_t>(std::max(0, currentPosition)), slots.size() - 1);
    // The car glides into the slot of its final position itself. Slots are authored on the
    // road across its width, so adding the car's own side of the road on top of them would put
    // cars on the verge and stack two cars of a row on one spot.
    const Vector3 goal = slots[index].position;
    const Vector3 position = Math::Lerp(transform().position(), goal, parkSpeed * Engine::Time::deltaTime());
    if (Engine::Rigidbody* body = MyRigidbody.Get())
        body->SetPosition(position);
    else
        transform().SetPosition(position);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
