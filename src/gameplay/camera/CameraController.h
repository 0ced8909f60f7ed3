#pragma once
// The chase camera. On the grid it holds a fixed pose behind the player's car; during the race
// it rides behind and above the car body, turning with the track rather than with every twitch
// of the car, sliding sideways with the steer, pulling in with speed, trembling with speed,
// dipping and rolling on landings and knocks, and widening its field of view with speed, nitro
// and jumps. Near the finish it cuts to a slow-motion shot between two points of the finish line.
// It runs after every frame's updates, once the cars and their bodies have moved.

#include "gameplay/player/ICameraEvents.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine
namespace TorvaneArcadeRacing::Singletons {
class GameplayManager;
}
namespace TorvaneArcadeRacing::Gameplay::Player {
class SphereController;
}

namespace TorvaneArcadeRacing::Gameplay {

class CameraOrientationHandler;

class CameraController : public Engine::Component, public Player::ICameraEvents {
public:
    static constexpr const char* kTargetPointName = "CamTargetPoint";
    // The finish shot starts this close to the finish line's distance checker.
    static constexpr float kFinishShotDistance = 20.0f;
    // A rival this close when the shot starts makes it play at the slow time scale.
    static constexpr float kRivalCloseDistance = 50.0f;
    // At or below this speed, full throttle makes the camera fall back instead of closing in.
    static constexpr float kFallBackBelowKMPH = 100.0f;

    Engine::Ref<Engine::Camera> thisCamera;
    Engine::Ref<Player::SphereController> sphereController;
    Engine::Ref<Engine::Transform> playerTransform;
    Engine::Ref<Engine::Transform> carBodyTransform;
    Engine::Ref<Engine::Transform> targetTrans;
    float startFOV = 60.0f;
    Engine::Vector3 startPosOffset{0.0f, 3.5f, -8.0f};
    Engine::Vector3 startCamAngle{6.0f, 0.0f, 0.0f};
    float cameraFOVBase = 90.0f;
    float cameraFOVTop = 100.0f;
    float inAirFOV = 80.0f;
    float posSmoothDampTime = 0.01f;
    float additionalSmoothnessFactor = 5.0f;
    float vibrateMagnitude = 5.0f;
    float rotationSpeed = 7.0f;
    float xAxisSlowRotMultiplier = 0.5f;
    float camTargetChangeSpeed = 5.0f;
    Engine::Vector3 posOffset{0.0f, 3.5f, -8.0f};
    float posOffsetShiftSpeed = 10.0f;
    Engine::Vector3 camAngle{6.0f, 0.0f, 0.0f};
    float camAngleShiftSpeed = 10.0f;
    float maxXOffsetWhileTurning = 0.2f;
    float xOffsetChangeSpeed = 2.0f;
    float tempZRotation = 0.0f;
    float tempXOffsetWhileTurning = 0.0f;
    Engine::Vector3 filteredPosition{0.0f};
    Engine::Vector3 camForwardDirection = Engine::Math::Forward;
    Engine::Vector3 smoothMoveVelocity{0.0f};
    Engine::Vector3 tempPosOffset{0.0f, 3.5f, -8.0f};
    Engine::Vector3 targetPosOffset{0.0f, 3.5f, -8.0f};
    Engine::Vector3 tempCamAngle{6.0f, 0.0f, 0.0f};
    Engine::Vector3 targetCamAngle{6.0f, 0.0f, 0.0f};
    float maxSpeedOffset = 2.0f;
    float zOffsetSpeed = 2.0f;
    float dynamicOffsetZ = 0.0f;
    float lookAheadDistance = 2.0f;
    float camShakeTime = 0.1f;
    Engine::Vector3 shakePosOffset{0.0f, 2.75f, -7.25f};
    float shakeZRotation = 20.0f;
    float tempShakeZRotation = 20.0f;
    bool shouldShakeCam = false;
    float finishPositionSpeed = 1.0f;
    float finishAnimSlowTimeScale = 0.2f;
    float finishAnimFastTimeScale = 0.75f;
    float nitroFOVChangeSpeed = 2.0f;
    float nitroFOV = 90.0f;
    float finishInitialFOV = 60.0f;
    float finishEndFOV = 90.0f;
    float inAirFOVChangeSpeed = 2.0f;
    float groundFOVChangeSpeed = 1.0f;
    bool firstSetUp = true;
    float vibrationTime = 0.0f;
    // What the camera may not look through or sink into (the road, its barriers, the ground);
    // nothing when empty. The chase is pulled in front of whatever stands between it and the car.
    Engine::LayerMask occlusionLayer{0};
    static constexpr float kOcclusionClearance = 0.6f;

    // Takes the player's controller, visual car and tilting body from the registry.
    void AssignReferences();
    // A car body was built on the player's follower; the first one also places the camera.
    void SetCamRefPoint(Engine::Transform& carBody);
    // Applies the current orientation's start pose and field-of-view values.
    void OrientationChanged();
    CameraOrientationHandler* orientationHandler();

    // ICameraEvents
    // Starts a shake, cancelling a running one; successive shakes roll to alternate sides.
    void CameraShakeOnLanding(float shakeMultiplier) override;
    // Back behind the car at once after a crash recovery.
    void SnapCamRotation() override;
    // Set once the finish shot begins, never cleared; the player's throttle is held open then.
    bool finishLineAnimStart() const override { return finishLineAnimStart_; }

    // The vibration offset for magnitude `m` at noise time `v`.
    static Engine::Vector3 VibrationOffset(float v, float m);
    // One axis of the relative rotation step: towards `target` the short way, by `fraction`.
    static float StepAngleTowards(float current, float target, float fraction);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool HasRaceReferences() const;
    void PlaceAtStart(const Engine::Vector3& lookDirection, const Engine::Vector3& up);
    Engine::Vector3 BodyUp() const;
    void ValueAdjustment(float dt);
    void AdjustFieldOfView(float dt);
    void UpdateRotation(float dt);
    void UpdatePlacement(float dt);
    void KeepCarInSight();
    float SpeedShiftTarget() const;
    void CheckFinishShot();
    void SetFinishTimeScale();
    void UpdateFinishShot(float dt);
    Engine::Vector3 TrackForward() const;
    Engine::Vector3 LookAheadPoint() const;
    float RawThrottle() const;
    float FieldOfView() const;
    void SetFieldOfView(float fov);
    Engine::Sequence Shake(float shakeMultiplier);

    Engine::Ref<CameraOrientationHandler> orientationHandler_;
    bool finishLineAnimStart_ = false;
    Engine::SequenceHandle shakeSequence_;
    Engine::EventSubscription orientationSubscription_ = 0;
    Engine::Ref<Singletons::GameplayManager> subscribedSession_;
};

}  // namespace TorvaneArcadeRacing::Gameplay
