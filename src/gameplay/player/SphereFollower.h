#pragma once
// The visual car that follows a physics sphere. The follower object tracks the sphere's position
// and heading; the whole body below it (the WheelsController's object) yaws with the drift; the
// car model below that tilts with the ground under its four wheels. Every frame it also steers
// and spins the wheels and decides which effects and car sounds run.

#include "core/RaceEnums.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/LinearCurve.h"
#include "platform/scene/Component.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace TorvaneArcadeRacing::Singletons {
class GameplayManager;
}

namespace TorvaneArcadeRacing::Gameplay::Player {

class PlayerParticlesController;
class SphereController;
class WheelsController;

class SphereFollower : public Engine::Component {
public:
    // The speed lines start above this speed and reach full strength 150 km/h later.
    static constexpr float kSpeedLinesFromKMPH = 50.0f;
    static constexpr float kSpeedLinesRangeKMPH = 150.0f;
    // The front wheels follow the body's drift yaw over a slightly narrower range than the yaw.
    static constexpr float kWheelFollowMargin = 4.0f;

    Engine::Ref<Engine::Transform> sphereTransform;
    Engine::Ref<Engine::Transform> allignmentTransform;
    Engine::Ref<SphereController> sphereController;
    Engine::Ref<WheelsController> wheelsController;
    Engine::Ref<PlayerParticlesController> particlesController;
    Engine::Ref<Engine::Transform> wholeBodyTransform;
    Engine::Ref<Engine::GameObject> tailLight;
    Engine::Ref<Engine::GameObject> shadowCaster;
    float posSmoothDampTime = 0.025f;
    float yRotateSpeed = 6.0f;
    float allignmentSpeed = 3.0f;
    Engine::Vector3 smoothDampPositionVelocity{0.0f};
    float maxSteerCarAngle = 45.0f;
    float steerCarSpeed = 5.0f;
    float rotateBodySpeed = 20.0f;
    float steerCarRotationAngle = 0.0f;
    float playSmokeFromXVelocity = 3.5f;
    float playTrailFromXVelocity = 3.5f;
    float playDriftSoundFromXVelocity = 4.5f;
    // Drift fraction 0 ... 1 to front-wheel steer factor; authored per car rig (no keys: 1).
    Engine::LinearCurve driftSteerAngleGraph;
    float burnoutMaxSpeed = 30.0f;  // km/h

    // What the player's car shows for one race status and driving state.
    struct PlayerEffects {
        bool changeTailLightGlow = false;
        bool tailLightGlow = false;
        bool crashEffect = false;
        bool driftSmoke = false;
        bool tireTrails = false;
        bool driftSound = false;
        bool burnoutSound = false;
        bool speedLines = false;
        float speedLinesStrength = 0.0f;
    };
    struct DrivingState {
        Singletons::RaceStatus raceStatus = Singletons::RaceStatus::Idle;
        bool onGround = true;
        float throttle = 0.0f;  // the driver's raw throttle
        float speedKMPH = 0.0f;
        float sidewaysSpeed = 0.0f;  // m/s, absolute
        int currentPlayerSpeed = 0;  // km/h, as the session has it
    };

    // Announces a newly built car model, already placed under the whole body.
    void UpdateNewCarData(Engine::Transform& carTrans, int carIndex, bool isBot);
    void PlayNitro();
    void StopNitro();
    void PlayLandingParticle();
    void PlaySparkParticle(const Engine::Vector3& position, bool justSpark);
    // The shadow-casting mesh shows only at graphics quality 2.
    void SetShadowCasterMesh();

    // --- the steps, on plain values -----------------------------------------------------------
    bool IsBurnout(float throttle, float speedKMPH) const;
    PlayerEffects WantedPlayerEffects(const DrivingState& state) const;
    // The drift yaw the body eases towards.
    float DriftTargetAngle(float normalizedSteerMovement, bool onGround) const;
    // The player's front-wheel steer for a body yaw (degrees, any range).
    float PlayerWheelSteer(float bodyLocalYaw) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FollowSphereExactly();
    void UpdatePosition();
    void UpdateRotation();
    void AlignModelToGround(float dt);
    void UpdateDriftYaw(float dt);
    void UpdateWheels();
    void UpdateEffects();
    void UpdateBotEffects();
    void UpdatePlayerEffects();
    void ApplyPlayerEffects(const PlayerEffects& effects, float smokeStrength);
    bool IsPlayer() const;
    static bool Presented();
    void Subscribe();
    void Unsubscribe();

    Engine::EventSubscription usedNitroSubscription_ = 0;
    Engine::EventSubscription stoppedNitroSubscription_ = 0;
    Engine::EventSubscription landedSubscription_ = 0;
    Engine::EventSubscription graphicChangeSubscription_ = 0;
    Engine::Ref<Singletons::GameplayManager> subscribedSession_;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Player
