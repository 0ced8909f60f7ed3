#pragma once
// The driving model of every car, the player's and the bots'. The car is one rolling sphere:
// every frame the controller smooths the driver's throttle and lane and moves an aim point a
// little ahead on the track's centre line, shifted sideways by the lane; every physics step it
// probes the ground, applies its own gravity towards the surface last touched, sets the body's
// velocity towards the aim point and turns the body to face along the track.
//
// The discrete moments of a race live here too: the start (physics values from the car's stats
// and upgrades), nitro, crash and recovery onto the last checkpoint, pushes between cars and
// the glide into the parking slot after the finish.

#include "core/RaceEnums.h"
#include "gameplay/inputs/IInputProvider.h"
#include "gameplay/player/ICameraEvents.h"
#include "gameplay/spline/ITrackedCar.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

#include <cstdint>

namespace Engine {
class BoxCollider;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace Engine
namespace TorvaneArcadeRacing::Gameplay::Spline {
class SplineTracker;
struct Placement;
}  // namespace TorvaneArcadeRacing::Gameplay::Spline

namespace TorvaneArcadeRacing::Gameplay::Player {

class CarSoundsHandler;

class SphereController : public Engine::Component, public Spline::ITrackedCar {
public:
    static constexpr float KMPH_MULTIPLIER = 3.6f;
    static constexpr float MPH_MULTIPLIER = 2.23694f;

    // --- references (taken at creation from the car's hierarchy) ------------------------------
    Singletons::PlayerType playerType = Singletons::PlayerType::Player;
    Engine::Ref<Engine::BoxCollider> boxCollider;
    Engine::Ref<Engine::Rigidbody> MyRigidbody;
    Engine::Ref<Engine::SphereCollider> MySphereCollider;
    Engine::Ref<Spline::SplineTracker> MySplineTracker;
    Engine::Ref<CarSoundsHandler> carSoundsHandler;
    // The driver on the same object; null while none is attached.
    const Interfaces::IInputProvider* inputController() const;

    // --- driver state -------------------------------------------------------------------------
    float AccelInput = 0.0f;
    float SteerInput = 0.0f;
    float currentBaseSteer = 0.0f;
    float NormalizedSteerMovement = 0.0f;

    // --- tunables -----------------------------------------------------------------------------
    float accelSpeed = 0.5f;
    float decelSpeed = 1.0f;
    float velocitySmoothDampTime = 0.01f;
    float velocityYSmoothDampTime = 0.5f;
    float moveSpeed = 10.0f;
    float lateralOffsetSpeed = 3.0f;
    float forwardVelocity = 60.0f;
    float playersCollisionVelocity = 5.0f;
    float upRotateSpeed = 10.0f;
    float targetRotateSpeed = 20.0f;
    float minimumTargetThresholdDistance = 6.0f;
    float raycastDistance = 2.5f;
    float groundNormalRotateSpeed = 5.0f;
    float onGroundGravityMultiplier = 15.0f;
    float groundToAirGravityMultiplier = 10.0f;
    float inAirGravityMultiplier = 2.0f;
    float minimumSpeedForLaunch = 80.0f;  // km/h
    Engine::LayerMask groundLayer{0};
    float maxDistanceFromPoint = 40.0f;
    float botAccel = 0.05f;
    float botVelocity = 3.5f;
    float botSteer = 0.3f;
    Engine::LayerMask botIgnoreLayer{0};
    Engine::LayerMask botCompleteIgnoreLayer{0};

    // Race events
    float crashRecoverTime = 1.0f;
    float nitroDuration = 3.0f;
    float nitroAccel = 1.0f;
    float nitroVelocity = 10.0f;
    float nitroSteer = 2.0f;
    bool isNitroActive = false;
    bool isStaggering = false;
    float parkSpeed = 1.0f;
    int32_t visTopSpeed = 0;

    // --- working values -----------------------------------------------------------------------
    float tempAccelSpeed = 0.5f;
    float tempForwardVelocity = 60.0f;
    float tempLateralOffsetSpeed = 3.0f;
    float lateralOffsetDistance = 8.0f;
    Engine::Vector3 forwardTargetPosition{0.0f};
    Engine::Vector3 lateralOffset{0.0f};
    Engine::Vector3 finalVelocity{0.0f};
    Engine::Vector3 velocitySmoothDampVelocity{0.0f};
    float velocityYSmoothDamp = 0.0f;
    float accVel = 0.0f;
    float forVel = 0.0f;
    float hanVel = 0.0f;
    Engine::Vector3 nextTargetRotation{0.0f};
    Engine::Vector3 groundNormal = Engine::Math::Up;
    float gravityMultiplier = 1.0f;
    bool PlayerOnGround = false;
    float launchSpeed = 0.0f;  // km/h
    Engine::Vector3 LocalRigidbodyVelocity{0.0f};
    float Speed = 0.0f;
    float SpeedKMPH = 0.0f;  // whole numbers
    float SpeedMPH = 0.0f;   // whole numbers
    float SpeedBasedMultiplier = 0.0f;
    float sideSpeedBasedMultiplier = 0.0f;
    Singletons::RaceStatus botStatus = Singletons::RaceStatus::Idle;
    int32_t initialPosition = 0;
    int32_t currentPosition = 0;
    // The place a bot crossed the finish line in, held for the rest of the race; -1 before.
    int32_t finishedPosition = -1;

    // --- race events --------------------------------------------------------------------------
    // Subscribed to raceJustStarted by every car.
    void StartRace();
    // Subscribed to playerUsedNitro by the player's car only.
    void StartNitro();
    // Cuts a running nitro short; nothing happens without one.
    void StopNitro();
    // Starts the crash and recovery sequence unless one is being handled already.
    void PlayerCrashed();
    // A knock from another car (its placement): crash sound; the player's camera shakes, a bot
    // staggers and is pushed away from the other car.
    void PlayersCollisionImpact(Engine::Transform& collidedPlayer);
    // The stagger sequence: a bot's drive is suspended for 0.5 s.
    Engine::Sequence PlayersCollided();
    // The glide into the parking slot of the car's final position, every frame after the finish.
    void FinishLineFunctionalities();
    // Puts the car on its tracker's current checkpoint, in its lane slot.
    void SnapPlayerToCheckpoint();
    // Speed, throttle, lane and their smoothing state back to rest.
    void ResetInputs();

    // --- per-frame steps ----------------------------------------------------------------------
    void StartLinePlacement();
    void UpdatePhysicsValues();
    void GetInputs();
    void CalculateSpeed();
    void SetTargetPosition();
    void CheckForRecovery();
    // A car held on the throttle that gains less than this much ground along the track in this
    // long is treated as crashed: wedged under a landing's lip or against a wall it would never
    // get out. Measured over a window, so a wedged car edging and bouncing about still counts.
    static constexpr float kStuckSeconds = 2.5f;
    static constexpr float kStuckProgressMetres = 8.0f;
    void CheckForStuck();
    void SetCollisionIgnore();
    // The bots' catch-up multiplier from the live race.
    float CalculateBotSpeedMultiplier() const;
    // The same rule on explicit values (percentages 0..1).
    static float CalculateBotSpeedMultiplier(bool playerNitroActive, int32_t currentPosition,
                                             int32_t currentVisualLevel, int32_t totalLevels,
                                             float botPercentage, float playerPercentage);

    // --- per-step steps -----------------------------------------------------------------------
    void GetGroundNormal();
    void ApplyGravity();
    void AccelPlayer();
    void RotatePlayerToGroundNormal();

    bool IsPlayer() const { return playerType == Singletons::PlayerType::Player; }
    // The car is driven this step: the player racing, or a bot neither crashed nor recovering.
    bool IsDriving() const;
    bool HasFinished() const;

    // ITrackedCar
    Singletons::PlayerType TrackedPlayerType() const override { return playerType; }
    int32_t TrackedInitialPosition() const override { return initialPosition; }
    Singletons::RaceStatus TrackedBotStatus() const override { return botStatus; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

private:
    Engine::Sequence NitroSequence();
    Engine::Sequence PlayerCrashSequence();
    Engine::Sequence BotCrashSequence();

    void FindReferences();
    void SubscribeToSession();
    void UnsubscribeFromSession();
    bool HasTrack() const;
    float SphereRadius() const;
    float OffsetDistanceAhead() const;
    void SetKinematic(bool kinematic);
    void PlaceBody(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void ApplyCarStats();
    void OnLanded();
    ICameraEvents* Camera() { return camera_.Get(); }

    Engine::Ref<Engine::Component> inputComponent_;
    const Interfaces::IInputProvider* input_ = nullptr;  // valid while inputComponent_ lives
    CameraEventsLink camera_;
    Engine::SequenceHandle nitroSequence_;
    Engine::SequenceHandle staggerSequence_;
    Engine::SequenceHandle crashSequence_;
    Engine::EventSubscription raceStartedSubscription_ = 0;
    Engine::EventSubscription usedNitroSubscription_ = 0;
    int appliedExcludeLayers_ = -1;
    bool warnedMissingStats_ = false;
    float stuckSeconds_ = 0.0f;
    float stuckFromDistance_ = 0.0f;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
