/*
 * Makes the visible car follow the physics sphere and turns the sphere's state into wheel motion,
 * particles and sounds. On the start line the sphere's pose is copied exactly; in the running
 * statuses position and rotation are smoothed towards it, and wheels and effects follow only when
 * the frame is presented. Within a frame the order matters: the rotation step refreshes the
 * wheels' controller, tilts the model to its result and yaws the body for drift, and the player's
 * wheel steer is then read from that yaw. Nitro, landing and graphics changes arrive as session
 * events instead. The model, shadow and tail light references are filled in by the call that hands
 * over a new car model.
 */
#include "gameplay/player/SphereFollower.h"

#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/player/CarSoundsHandler.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/WheelsController.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

#include <cmath>

namespace TorvaneArcadeRacing::Gameplay::Player {

using Engine::Transform;
using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::PlayerType;
using Singletons::RaceStatus;
namespace Math = Engine::Math;

namespace {

constexpr int kShadowQualityLevel = 2;

bool IsCrashedOrRecovering(RaceStatus status) {
    return status == RaceStatus::Crashed || status == RaceStatus::Recover;
}

// A status outside this set, apart from StartLine, makes Update do nothing, so the body keeps its
// last pose.
bool IsRunningStatus(RaceStatus status) {
    return status == RaceStatus::Race || IsCrashedOrRecovering(status) || status == RaceStatus::FinishLine;
}

bool ShowsTailLightTrail(RaceStatus status) {
    return status == RaceStatus::Race || status == RaceStatus::FinishLine;
}

// Reads the driver directly rather than the controller's smoothed AccelInput, because IsBurnout
// compares the throttle with exactly 1. Without a driver it is 0, which can never count as a
// burnout.
float RawThrottle(const SphereController& car) {
    const Interfaces::IInputProvider* input = car.inputController();
    return input ? input->AccelInput() : 0.0f;
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------

void SphereFollower::Awake() {
    // The sphere is searched for from the root, so it may sit on another branch of the hierarchy;
    // the wheels and particles are searched for from this object.
    Engine::GameObject& root = transform().root()->gameObject();
    sphereController = root.GetComponentInChildren<SphereController>();
    if (SphereController* car = sphereController.Get()) sphereTransform = &car->transform();
    wheelsController = GetComponentInChildren<WheelsController>();
    particlesController = GetComponentInChildren<PlayerParticlesController>();
    // The wheels' object doubles as the whole body: the drift yaw is applied to its local
    // rotation, separately from this object's own rotation.
    if (WheelsController* wheels = wheelsController.Get()) wholeBodyTransform = &wheels->transform();
}

void SphereFollower::Start() {
    // Subscribing waits for Start because IsPlayer needs the sphere that Awake finds; without it
    // the car would be treated as a bot here.
    Subscribe();
}

void SphereFollower::OnDestroy() {
    Unsubscribe();
}

bool SphereFollower::IsPlayer() const {
    const SphereController* car = sphereController.Get();
    return car && car->playerType == PlayerType::Player;
}

void SphereFollower::Subscribe() {
    GameplayManager* session = GameplayManager::Instance();
    if (!session) return;
    // Remembered so that Unsubscribe addresses the session that issued the subscriptions, not
    // whichever instance is current by then.
    subscribedSession_ = session;
    if (IsPlayer()) {
        usedNitroSubscription_ = session->playerUsedNitro.Subscribe([this] { PlayNitro(); });
        stoppedNitroSubscription_ = session->playerStoppedNitro.Subscribe([this] { StopNitro(); });
        landedSubscription_ = session->playerJustLanded.Subscribe([this] { PlayLandingParticle(); });
    }
    // Bots need this one too, since their models have shadow casters of their own.
    graphicChangeSubscription_ = session->onGraphicChange.Subscribe([this] { SetShadowCasterMesh(); });
}

void SphereFollower::Unsubscribe() {
    GameplayManager* session = subscribedSession_.Get();
    if (!session) return;
    session->playerUsedNitro.Unsubscribe(usedNitroSubscription_);
    session->playerStoppedNitro.Unsubscribe(stoppedNitroSubscription_);
    session->playerJustLanded.Unsubscribe(landedSubscription_);
    session->onGraphicChange.Unsubscribe(graphicChangeSubscription_);
    subscribedSession_.Reset();
}

// ---- a new car model ----------------------------------------------------------------------

void SphereFollower::UpdateNewCarData(Transform& carTrans, int carIndex, bool isBot) {
    // A missing child leaves its reference null, and the code that uses it later checks for that.
    // Tail light and camera concern the player's model only, so a bot's call leaves both alone.
    allignmentTransform = &carTrans;
    if (WheelsController* wheels = wheelsController.Get()) wheels->FindWheelReference(carTrans);
    if (PlayerParticlesController* effects = particlesController.Get())
        effects->FindParticlesReference(carTrans, isBot);
    Transform* shadow = GameplayManager::FindChildRecursive(&carTrans, "Car_ShadowCaster");
    shadowCaster = shadow ? &shadow->gameObject() : nullptr;
    if (!isBot) {
        Transform* glow = GameplayManager::FindChildRecursive(&carTrans, "Car_TailLight_Glow");
        tailLight = glow ? &glow->gameObject() : nullptr;
        CameraController* camera = nullptr;
        if (Singletons::ReferenceHolder* registry = Singletons::ReferenceHolder::Instance())
            camera = registry->cameraController.Get();
        // The scene-wide search is only a fallback for when the registry is absent or holds no
        // camera.
        if (!camera) camera = Engine::FindObjectOfType<CameraController>();
        if (camera) camera->SetCamRefPoint(carTrans);
    }
    if (SphereController* car = sphereController.Get())
        if (CarSoundsHandler* sounds = car->carSoundsHandler.Get()) sounds->SetEngineSoundClip(carIndex, isBot);
    // The new model has not seen earlier quality changes, so the current level is applied to it at
    // once.
    SetShadowCasterMesh();
}

void SphereFollower::SetShadowCasterMesh() {
    // The test is equality, not a minimum: any level other than kShadowQualityLevel, higher or
    // lower, hides the caster.
    if (Engine::GameObject* shadow = shadowCaster.Get())
        shadow->SetActive(Engine::QualitySettings::GetQualityLevel() == kShadowQualityLevel);
}

// ---- forwarded effects --------------------------------------------------------------------

void SphereFollower::PlayNitro() {
    if (PlayerParticlesController* effects = particlesController.Get()) effects->SetNitro(true);
}

// The session raises the stop event both when nitro runs out and when a crash cuts it short, so
// the effect ends either way.
void SphereFollower::StopNitro() {
    if (PlayerParticlesController* effects = particlesController.Get()) effects->SetNitro(false);
}

void SphereFollower::PlayLandingParticle() {
    if (PlayerParticlesController* effects = particlesController.Get()) effects->PlayLandingSpark();
}

void SphereFollower::PlaySparkParticle(const Vector3& position, bool justSpark) {
    if (PlayerParticlesController* effects = particlesController.Get())
        effects->PlaySpark(position, justSpark);
}

// ---- per frame ----------------------------------------------------------------------------

void SphereFollower::Update() {
    // The steps below dereference the sphere and its controller without checking again, so this
    // guard must stay ahead of them.
    if (!sphereTransform || !sphereController) return;
    // This is the race-wide status, and it selects the branch for bots as well; a bot's own
    // botStatus only matters later, for its wheels and effects.
    const RaceStatus status = GameplayManager::raceStatus;
    if (status == RaceStatus::StartLine) {
        FollowSphereExactly();
    } else if (IsRunningStatus(status)) {
        UpdatePosition();
        UpdateRotation();
        // The body's pose places its underbody trigger in the physics world, so it is followed
        // even unseen; the wheels' steer and spin and the effects only show the car.
        if (!Presented()) return;
        UpdateWheels();
        UpdateEffects();
    }
}

bool SphereFollower::Presented() {
    const Engine::Runtime* rt = Engine::Runtime::Current();
    // With no current runtime the car counts as presented, so wheels and effects still update.
    return !rt || rt->presented();
}

void SphereFollower::FollowSphereExactly() {
    transform().SetPositionAndRotation(sphereTransform->position(), sphereTransform->rotation());
    // Clears any drift yaw left on the body, so the car stands straight on the grid.
    if (Transform* body = wholeBodyTransform.Get()) body->SetLocalRotation(Math::Identity());
}

void SphereFollower::UpdatePosition() {
    // The wheels' centre height keeps the body standing on the road, not on the sphere's centre.
    const float bodyHeight = wheelsController ? wheelsController->finalPosition.y : 0.0f;
    // The offset runs along this object's up as it was before this frame's rotation, so on a slope
    // the body is lifted away from the road rather than straight up. On level ground, a sphere at
    // height 2 and a body height of 0.5 give 2.5.
    const Vector3 target = sphereTransform->position() + transform().up() * bodyHeight;
    if (IsCrashedOrRecovering(GameplayManager::raceStatus)) {
        // The sphere is being put back on a checkpoint: smoothing would drag the body across.
        transform().SetPosition(target);
        return;
    }
    // The smoothing velocity is a member because it has to carry over from one frame to the next.
    transform().SetPosition(Math::Damp(transform().position(), target, smoothDampPositionVelocity,
                                       posSmoothDampTime, Engine::Time::deltaTime()));
}

void SphereFollower::UpdateRotation() {
    const float dt = Engine::Time::deltaTime();
    // Each frame closes a fraction of the remaining angle: with yRotateSpeed 10 and a 0.02 s frame
    // the factor is 0.2, so a 30 degree gap shrinks by 6.
    transform().SetRotation(
        Math::Slerp(transform().rotation(), sphereTransform->rotation(), yRotateSpeed * dt));
    // Must run before AlignModelToGround, which reads the wheels' finalRotation.
    if (WheelsController* wheels = wheelsController.Get()) wheels->UpdateMethod();
    AlignModelToGround(dt);
    UpdateDriftYaw(dt);
}

void SphereFollower::AlignModelToGround(float dt) {
    Transform* model = allignmentTransform.Get();
    const WheelsController* wheels = wheelsController.Get();
    if (!model || !wheels) return;
    model->SetRotation(Math::Slerp(model->rotation(), wheels->finalRotation, allignmentSpeed * dt));
    // Pitch and roll come from the ground; the heading stays the whole body's.
    const Vector3 local = model->localEulerAngles();
    // The blend above works in world space and can bring in a heading of its own, so the local yaw
    // is zeroed: local angles of (4, 30, 2) become (4, 0, 2).
    model->SetLocalEulerAngles({local.x, 0.0f, local.z});
}

float SphereFollower::DriftTargetAngle(float normalizedSteerMovement, bool onGround) const {
    if (!onGround) return 0.0f;
    // With a maximum of 20 degrees, a movement of 0.5 gives 10, and 1.4 would give 28 but is held
    // at 20. In the air the target is 0, so the body eases back to straight.
    return Math::Clamp(normalizedSteerMovement * maxSteerCarAngle, -maxSteerCarAngle, maxSteerCarAngle);
}

void SphereFollower::UpdateDriftYaw(float dt) {
    const SphereController& car = *sphereController;
    const float target = DriftTargetAngle(car.NormalizedSteerMovement, car.PlayerOnGround);
    // Smoothing happens twice: the angle eases towards the target, then the body eases towards
    // that angle. With a factor of 0.1, a target of 10 moves the angle from 0 to 1 in the first
    // frame.
    steerCarRotationAngle = Math::Lerp(steerCarRotationAngle, target, steerCarSpeed * dt);
    if (Transform* body = wholeBodyTransform.Get())
        body->SetLocalRotation(Math::Slerp(
            body->localRotation(), Math::Euler(0.0f, steerCarRotationAngle, 0.0f), rotateBodySpeed * dt));
}

float SphereFollower::PlayerWheelSteer(float bodyLocalYaw) const {
    // Euler angles may come back as 0 to 360, so they are folded to a signed yaw: 350 becomes -10,
    // a small turn the other way.
    float yaw = Math::Repeat(bodyLocalYaw, 360.0f);
    if (yaw > 180.0f) yaw -= 360.0f;
    const float range = maxSteerCarAngle - kWheelFollowMargin;
    // With a range of 15, a yaw of -10 gives about -0.67. The curve is sampled at 0.67 and
    // multiplied by the signed value, so left and right respond alike. A range of zero or less
    // gives no steer instead of a division by zero.
    const float a = range > 0.0f ? Math::Clamp(yaw / range, -1.0f, 1.0f) : 0.0f;
    return a * driftSteerAngleGraph.Evaluate(std::fabs(a));
}

void SphereFollower::UpdateWheels() {
    WheelsController* wheels = wheelsController.Get();
    const SphereController& car = *sphereController;
    if (!wheels) return;
    if (car.playerType == PlayerType::Bot) {
        // A bot's wheels take the steer movement directly and heed its own status, whereas the
        // player's follow the yaw of the drawn body.
        if (!IsCrashedOrRecovering(car.botStatus)) wheels->Steer(car.NormalizedSteerMovement, car.Speed);
        return;
    }
    if (IsCrashedOrRecovering(GameplayManager::raceStatus)) return;
    // UpdateRotation has already turned the body this frame, so the wheels match the yaw about to
    // be shown.
    const float bodyYaw = wholeBodyTransform ? wholeBodyTransform->localEulerAngles().y : 0.0f;
    wheels->Steer(PlayerWheelSteer(bodyYaw), car.Speed);
}

// ---- effects ------------------------------------------------------------------------------

void SphereFollower::UpdateEffects() {
    // The bot and player branches dereference the particles controller freely on the strength of
    // this check.
    if (!particlesController) return;
    if (sphereController->playerType == PlayerType::Bot)
        UpdateBotEffects();
    else
        UpdatePlayerEffects();
}

void SphereFollower::UpdateBotEffects() {
    const RaceStatus botStatus = sphereController->botStatus;
    particlesController->SetTailLightTrail(ShowsTailLightTrail(botStatus));
    // Sent every frame with the current answer, so leaving the crashed status switches the effect
    // off without a separate event.
    particlesController->PlayCrashEffect(botStatus == RaceStatus::Crashed);
}

bool SphereFollower::IsBurnout(float throttle, float speedKMPH) const {
    // Only a full throttle counts: 0.99 does not. The speed limit itself is included.
    return throttle == 1.0f && speedKMPH <= burnoutMaxSpeed;
}

// Decides from the snapshot alone and touches no scene object; ApplyPlayerEffects carries the
// result out. Each call starts from a fresh PlayerEffects, so an effect a case does not set cannot
// linger from the previous frame.
SphereFollower::PlayerEffects SphereFollower::WantedPlayerEffects(const DrivingState& s) const {
    PlayerEffects e;
    switch (s.raceStatus) {
        case RaceStatus::Crashed:
            // Set without tailLightGlow, this turns the glow off; when it is unset, the glow is
            // left as it is.
            e.changeTailLightGlow = true;
            e.crashEffect = true;
            break;
        case RaceStatus::Recover:
            e.changeTailLightGlow = true;
            break;
        case RaceStatus::Race:
            e.changeTailLightGlow = true;
            e.tailLightGlow = true;
            // During a burnout the sideways thresholds are not consulted, and the burnout sound
            // takes the place of the drift sound.
            if (IsBurnout(s.throttle, s.speedKMPH)) {
                e.driftSmoke = s.onGround;
                e.tireTrails = true;
                e.burnoutSound = true;
            } else {
                // Smoke, trails and sound have separate thresholds, each strictly exceeded: with
                // trails from 3 and smoke from 5, a slide at 4 leaves trails without smoke.
                e.driftSmoke = s.onGround && s.sidewaysSpeed > playSmokeFromXVelocity;
                e.tireTrails = s.onGround && s.sidewaysSpeed > playTrailFromXVelocity;
                e.driftSound = s.onGround && s.sidewaysSpeed > playDriftSoundFromXVelocity;
            }
            // The strength rises linearly from 0 at the starting speed to 1 a full range above it;
            // halfway through the range it is 0.5. It uses the car's own speed, while the on/off
            // switch below uses the session's.
            e.speedLinesStrength = Math::Clamp01((s.speedKMPH - kSpeedLinesFromKMPH) / kSpeedLinesRangeKMPH);
            e.speedLines = float(s.currentPlayerSpeed) > kSpeedLinesFromKMPH;
            break;
        default:  // FinishLine: everything off, the glow as it is
            break;
    }
    return e;
}

void SphereFollower::UpdatePlayerEffects() {
    const SphereController& car = *sphereController;
    const RaceStatus status = GameplayManager::raceStatus;
    particlesController->SetTailLightTrail(ShowsTailLightTrail(status));
    DrivingState state;
    state.raceStatus = status;
    state.onGround = car.PlayerOnGround;
    state.throttle = RawThrottle(car);
    state.speedKMPH = car.SpeedKMPH;
    // The absolute value makes slides to the left and to the right count equally against the
    // thresholds.
    state.sidewaysSpeed = std::fabs(car.LocalRigidbodyVelocity.x);
    if (const GameplayManager* session = GameplayManager::Instance())
        state.currentPlayerSpeed = session->currentPlayerSpeed;
    ApplyPlayerEffects(WantedPlayerEffects(state), car.SpeedBasedMultiplier);
}

void SphereFollower::ApplyPlayerEffects(const PlayerEffects& e, float smokeStrength) {
    // This runs every frame, so SetActive is called only when the glow's state actually differs.
    if (e.changeTailLightGlow)
        if (Engine::GameObject* glow = tailLight.Get(); glow && glow->activeSelf() != e.tailLightGlow)
            glow->SetActive(e.tailLightGlow);
    PlayerParticlesController& effects = *particlesController;
    effects.PlayCrashEffect(e.crashEffect);
    effects.PlayDriftSmoke(e.driftSmoke, smokeStrength);
    effects.StartTireTrail(e.tireTrails);
    effects.ShowSpeedLines(e.speedLinesStrength, e.speedLines);
    if (CarSoundsHandler* sounds = sphereController->carSoundsHandler.Get()) {
        sounds->PlayDriftSound(e.driftSound);
        sounds->PlayBurnoutSound(e.burnoutSound);
    }
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
