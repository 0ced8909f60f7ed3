/*
 * Checks the chase camera from the first car body through the grid, the race, landing shakes and
 * recovery to the finish shot. Tests write the car's state straight into its controller and input,
 * set the static race status that selects the camera's behaviour, step frames, and compare the
 * pose with one computed from the car's target point. The race status, orientation and time scale
 * are shared statics, so a test sets the ones it depends on. The last tests call the static step
 * helpers without a scene.
 */
#include "gameplay/camera/CarRigFixture.h"

#include "gameplay/player/ICameraEvents.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/core/AllocationCounter.h"

#include <cmath>

using namespace TorvaneArcadeRacing::Gameplay;
using Engine::Quaternion;
using Engine::Vector3;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
namespace Math = Engine::Math;

namespace {

// The tolerance applies to each axis separately, so with the default the two points may lie up to
// about 0.0017 apart.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-3f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A theme scene whose "CarFollowCamera" carries the chase camera.
void BuildChaseTheme(Engine::Scene& scene) {
    // The base scene has to be built first, because the lookup below needs the object it creates.
    VoltrixTests::BuildTestThemeScene(scene);
    Engine::GameObject* go = scene.Find("CarFollowCamera");
    go->AddComponent<Engine::Camera>();
    go->AddComponent<CameraOrientationHandler>();
    go->AddComponent<CameraController>();
}

class CameraControllerTest : public VoltrixTests::CarRigFixture {
protected:
    // The base set-up comes first because it provides the runtime. The theme must be registered
    // before it is loaded by name, and the registry finds the camera during that load. The last
    // frame runs the camera's start step, so tests begin with an initialised camera.
    void SetUp() override {
        CarRigFixture::SetUp();
        rt->RegisterScene("ChaseTheme", BuildChaseTheme);
        rt->LoadSceneImmediate("ChaseTheme");
        camera = ReferenceHolder::Instance()->cameraController.Get();
        ASSERT_NE(nullptr, camera);
        Frame();  // Start
    }

    // The player's car, announced the way the race setup does: registry, camera, then model.
    VoltrixTests::CarRig SpawnPlayer(const Vector3& at = Vector3(0.0f), float heading = 0.0f) {
        // The rotation is set before the announcement because the first body places the camera
        // from the car's pose at that moment. A heading of 90 makes the car face +x.
        VoltrixTests::CarRig car = BuildCar(false, at, false);
        car.root->transform().SetRotation(Math::Euler(0.0f, heading, 0.0f));
        RegisterPlayer(car);
        camera->AssignReferences();
        Announce(car);
        return car;
    }

    // Every expected pose is built from this point: the offset, turned by the camera rotation, is
    // added to it rather than to the car's own position.
    Vector3 LookAheadPoint(const VoltrixTests::CarRig& car) const {
        const Engine::Transform& target = *car.Part("CamTargetPoint");
        return target.position() + target.forward() * camera->lookAheadDistance;
    }
    float fov() const { return camera->thisCamera->fieldOfView; }

    // Not owned: it belongs to the loaded scene, so a test that loads a scene again must fetch it
    // anew from the registry.
    CameraController* camera = nullptr;
};

TEST_F(CameraControllerTest, TheRegistryFindsTheChaseCameraAndCarsFindItsEvents) {
    EXPECT_EQ(camera, Engine::FindObjectOfType<CameraController>());
    EXPECT_EQ(static_cast<Player::ICameraEvents*>(camera), Player::ICameraEvents::Find());
    EXPECT_TRUE(camera->thisCamera);
    EXPECT_TRUE(session().renderCamera);
}

TEST_F(CameraControllerTest, TheFirstCarBodyPlacesTheCameraBehindItAndHidesTheLoadingScreen) {
    popups().ShowLoadingScreen(true);
    // Nothing to follow yet: the grid frames leave the camera alone.
    const Vector3 before = camera->transform().position();
    // The start line status would normally hold the start pose, so an unchanged position shows
    // that a missing target stops it.
    GameplayManager::raceStatus = RaceStatus::StartLine;
    Frames(3);
    EXPECT_EQ(before, camera->transform().position());

    VoltrixTests::CarRig car = SpawnPlayer({10.0f, 0.0f, 5.0f}, 90.0f);
    EXPECT_FALSE(popups().isLoadingScreenActive());
    EXPECT_FALSE(camera->firstSetUp);
    EXPECT_EQ(car.Part("CamTargetPoint"), camera->targetTrans.Get());
    // The view direction comes from the model and the up vector from the whole body, then the view
    // pitches by 6 degrees. With the car facing +x, the offset's -8 along z ends up as a shift
    // towards -x.
    const Quaternion rotation =
        Math::LookRotation(car.model->forward(), car.wholeBody->up()) * Math::Euler(6.0f, 0.0f, 0.0f);
    const Vector3 expected = LookAheadPoint(car) + rotation * Vector3(0.0f, 3.5f, -8.0f);
    ExpectNear(expected, camera->transform().position());
    EXPECT_NEAR(0.0f, Math::Angle(rotation, camera->transform().rotation()), 1e-2f);
    EXPECT_FLOAT_EQ(60.0f, fov());
    // Behind the car (which faces +x) and above it.
    EXPECT_LT(camera->transform().position().x, 10.0f);
    EXPECT_GT(camera->transform().position().y, 3.0f);
    // The filtered position must be set along with the transform, not left at its old value.
    ExpectNear(camera->transform().position(), camera->filteredPosition);

    // A second body (a car switch) only moves the target point.
    popups().ShowLoadingScreen(true);
    const Vector3 placed = camera->transform().position();
    Engine::Transform* second = BuildModel(*car.wholeBody, false);
    Engine::Destroy(&car.model->gameObject());
    car.model = second;
    Announce(car);
    EXPECT_EQ(car.Part("CamTargetPoint"), camera->targetTrans.Get());
    EXPECT_EQ(placed, camera->transform().position());
    // The screen shown again for the second body stays up, so hiding it belongs to the first body
    // alone.
    EXPECT_TRUE(popups().isLoadingScreenActive());
}

TEST_F(CameraControllerTest, ABodyWithoutATargetPointLeavesTheCameraWhereItIs) {
    VoltrixTests::CarRig car = BuildCar(false, {0.0f, 0.0f, -30.0f}, false);
    RegisterPlayer(car);
    camera->AssignReferences();
    Engine::Destroy(&car.Part("CamTargetPoint")->gameObject());
    // This frame lets the destruction take effect, so the announcement below finds no target
    // point.
    Frame();
    const Vector3 before = camera->transform().position();
    popups().ShowLoadingScreen(true);
    Announce(car);
    EXPECT_FALSE(camera->targetTrans);
    EXPECT_FALSE(popups().isLoadingScreenActive());  // the first body still ends the loading
    // Both statuses are stepped because the grid hold and the chase each move the camera when
    // there is a target.
    GameplayManager::raceStatus = RaceStatus::StartLine;
    Frames(3);
    GameplayManager::raceStatus = RaceStatus::Race;
    Frames(3);
    EXPECT_EQ(before, camera->transform().position());
}

TEST_F(CameraControllerTest, OnTheGridTheCameraHoldsTheStartPoseEveryFrame) {
    VoltrixTests::CarRig car = SpawnPlayer();
    GameplayManager::raceStatus = RaceStatus::StartLine;
    // A wrong position and field of view are planted so that a single frame has to restore both.
    camera->transform().SetPosition({100.0f, 100.0f, 100.0f});
    camera->thisCamera->fieldOfView = 33.0f;
    Frame();
    // The car has no heading here, so the look rotation is the identity and only the 6 degree
    // pitch remains.
    const Quaternion rotation = Math::LookRotation(Math::Forward, Math::Up) * Math::Euler(6.0f, 0.0f, 0.0f);
    ExpectNear(LookAheadPoint(car) + rotation * Vector3(0.0f, 3.5f, -8.0f), camera->transform().position());
    EXPECT_FLOAT_EQ(60.0f, fov());
}

TEST_F(CameraControllerTest, ShakesRollToAlternateSidesAndARestartCancelsTheRunningShake) {
    SpawnPlayer();
    camera->CameraShakeOnLanding(1.0f);
    EXPECT_TRUE(camera->shouldShakeCam);
    EXPECT_FLOAT_EQ(-20.0f, camera->tempShakeZRotation);
    Frames(9);  // 0.15 s: past the 0.1 s shake
    EXPECT_FALSE(camera->shouldShakeCam);

    // The roll is 20 degrees times the multiplier, with the sign flipping on each call. The shake
    // above took -20, so these give 0.9 x 20 = 18, then 0.3 x -20 = -6, then 20.
    const struct { float multiplier, roll; } shakes[] = {{0.9f, 18.0f}, {0.3f, -6.0f}, {1.0f, 20.0f}};
    for (const auto& s : shakes) {
        camera->CameraShakeOnLanding(s.multiplier);
        EXPECT_FLOAT_EQ(s.roll, camera->tempShakeZRotation);
        Frames(2);
    }
    // The last shake began 2 frames ago; the restart cut its predecessor, so it still runs
    // for its own full 0.1 s.
    EXPECT_TRUE(camera->shouldShakeCam);
    // After these frames the last shake is 5 frames old, about 0.083 s, and still runs. The one
    // before it would be 7 frames old, about 0.117 s, so if it had not been cancelled its end
    // would already have cleared the flag.
    Frames(3);
    EXPECT_TRUE(camera->shouldShakeCam);
    Frames(2);
    EXPECT_FALSE(camera->shouldShakeCam);
}

TEST_F(CameraControllerTest, AShakeDipsAndRollsTheCameraThenEasesBack) {
    VoltrixTests::CarRig car = SpawnPlayer();
    GameplayManager::raceStatus = RaceStatus::Race;
    car.controller->PlayerOnGround = true;
    // The offset settles first, so the movement measured below comes from the shake alone.
    Frames(30);
    ExpectNear(camera->posOffset, camera->tempPosOffset, 1e-2f);
    camera->CameraShakeOnLanding(1.0f);
    // Five frames are about 0.083 s, still inside the 0.1 s shake. The limits ask for at least
    // half the way: 0.4 of the 0.75 drop in height, 0.4 of the 0.75 forwards, and 10 of the 20
    // degrees of roll.
    Frames(5);
    // Down and forwards towards (0, 2.75, -7.25), rolled towards -20 degrees.
    EXPECT_LT(camera->tempPosOffset.y, 3.1f);
    EXPECT_GT(camera->tempPosOffset.z, -7.6f);
    EXPECT_LT(camera->tempZRotation, -10.0f);
    Frames(60);
    EXPECT_NEAR(0.0f, camera->tempZRotation, 0.1f);
    ExpectNear(camera->posOffset, camera->tempPosOffset, 1e-2f);
}

TEST_F(CameraControllerTest, SnapAfterRecoveryPutsTheCameraStraightBackBehindTheCar) {
    VoltrixTests::CarRig car = SpawnPlayer({0.0f, 0.0f, 40.0f}, -30.0f);
    // Pose, angles and field of view are all spoiled, so anything the snap fails to reset shows up
    // below. No frame is run after the snap, which means the call itself must do the work.
    camera->transform().SetPositionAndRotation({5.0f, 50.0f, -9.0f}, Math::Euler(40.0f, 100.0f, 20.0f));
    camera->tempCamAngle = camera->targetCamAngle = {30.0f, 0.0f, 0.0f};
    camera->thisCamera->fieldOfView = 72.0f;
    static_cast<Player::ICameraEvents*>(camera)->SnapCamRotation();

    // Unlike the first placement, the expected pose uses the target point's forward and the
    // running angle and offset, not the start values.
    const Vector3 look = car.Part("CamTargetPoint")->forward();
    const Quaternion rotation = Math::LookRotation(look, car.wholeBody->up()) * Math::Euler(camera->camAngle);
    const Vector3 expected = LookAheadPoint(car) + rotation * camera->posOffset;
    ExpectNear(expected, camera->transform().position());
    ExpectNear(expected, camera->filteredPosition);
    EXPECT_NEAR(0.0f, Math::Angle(rotation, camera->transform().rotation()), 1e-2f);
    ExpectNear(camera->camAngle, camera->tempCamAngle);
    ExpectNear(camera->camAngle, camera->targetCamAngle);
    ExpectNear(look, camera->camForwardDirection);
    EXPECT_FLOAT_EQ(camera->cameraFOVBase, fov());
}

TEST_F(CameraControllerTest, ChasingACarDrivingStraightSettlesBehindAndAboveIt) {
    VoltrixTests::CarRig car = SpawnPlayer();
    Player::SphereController& c = *car.controller;
    GameplayManager::raceStatus = RaceStatus::Race;
    c.PlayerOnGround = true;
    c.Speed = 20.0f;
    c.SpeedKMPH = 72.0f;
    c.SpeedBasedMultiplier = 0.0f;  // no vibration, so the pose is exact
    // Starting 40 degrees off course makes the camera turn back by itself; an aligned start would
    // prove nothing.
    camera->transform().SetRotation(Math::Euler(0.0f, 40.0f, 0.0f));
    // The test moves the sphere by hand, a third of a metre per frame, to match the speed of 20
    // m/s (72 km/h) set above. 180 frames make 3 s and 60 m.
    for (int i = 0; i < 180; ++i) {
        car.sphere->SetPosition(car.sphere->position() + Vector3(0.0f, 0.0f, 20.0f * float(kFrame)));
        Frame();
    }
    const Quaternion expectedRotation = Math::Euler(6.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.0f, Math::Angle(expectedRotation, camera->transform().rotation()), 0.05f);
    // The speed shift closes in by 2 x 20/60 at this speed.
    const Vector3 offset{0.0f, 3.5f, -8.0f + 2.0f * 20.0f / 60.0f};
    const Vector3 expected = LookAheadPoint(car) + expectedRotation * offset;
    // The camera follows a moving car, so its position is allowed half a metre of lag, while the
    // rotation has a constant target and is held to 0.05 degrees.
    EXPECT_NEAR(0.0f, Math::Distance(expected, camera->transform().position()), 0.5f);
    EXPECT_LT(camera->transform().position().z, car.sphere->position().z - 4.0f);
}

TEST_F(CameraControllerTest, FieldOfViewAndDistanceFollowSpeedThrottleNitroAndAir) {
    VoltrixTests::CarRig car = SpawnPlayer();
    Player::SphereController& c = *car.controller;
    GameplayManager::raceStatus = RaceStatus::Race;
    // The distance shift at speed 30 is 2 x 30/60 = 1, except for full throttle at 90 km/h, where
    // it turns to -1.8 and the camera drops back. Throttles of 0.5 and 1 give the same 95 degrees,
    // so the amount does not matter between them. The nitro row is also off the ground yet gets 90
    // rather than 80, so nitro takes precedence over air.
    const struct {
        const char* name;
        bool onGround, nitro;
        float throttle, speedMultiplier, kmph;
        float fov, zShift;
    } cases[] = {
        {"cruising, no throttle", true, false, 0.0f, 0.5f, 108.0f, 90.0f, 2.0f * 30.0f / 60.0f},
        {"throttle at half speed", true, false, 0.5f, 0.5f, 108.0f, 95.0f, 2.0f * 30.0f / 60.0f},
        {"full throttle at 90 km/h falls back", true, false, 1.0f, 0.5f, 90.0f, 95.0f, -2.0f * 0.9f},
        {"full throttle at 101 km/h closes in", true, false, 1.0f, 0.5f, 101.0f, 95.0f, 2.0f * 30.0f / 60.0f},
        {"in the air", false, false, 1.0f, 0.5f, 108.0f, 80.0f, 2.0f * 30.0f / 60.0f},
        {"nitro", false, true, 1.0f, 1.0f, 108.0f, 90.0f, 2.0f * 30.0f / 60.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.PlayerOnGround = k.onGround;
        c.isNitroActive = k.nitro;
        car.input->accel = k.throttle;
        c.SpeedBasedMultiplier = k.speedMultiplier;
        c.SpeedKMPH = k.kmph;
        c.Speed = 30.0f;
        // Each case starts from the values the previous one left, and the long settling time
        // removes that carry-over.
        Frames(100, 0.1);  // 10 s: every easing has settled
        EXPECT_NEAR(k.fov, fov(), 0.05f);
        EXPECT_NEAR(k.zShift, camera->dynamicOffsetZ, 0.01f);
    }
}

TEST_F(CameraControllerTest, SwitchingOrientationSwapsTheStartPoseAndFieldsOfViewOnly) {
    CameraOrientationHandler& handler = *camera->orientationHandler();
    CameraVariables landscape;
    landscape.startFOV = 50.0f;
    landscape.startPosOffset = {0.0f, 5.0f, -11.0f};
    landscape.startCamAngle = {9.0f, 0.0f, 0.0f};
    landscape.cameraFOVBase = 70.0f;
    landscape.cameraFOVTop = 80.0f;
    landscape.inAirFOV = 65.0f;
    landscape.nitroFOV = 75.0f;
    landscape.finishInitialFOV = 45.0f;
    landscape.finishEndFOV = 72.0f;
    // Slot 1 is the set read for landscape. Values that differ from the portrait ones make each
    // copied field visible.
    handler.cameraVariables[1] = landscape;
    // Copies taken before the switch, since the chase offset and angle must come through it
    // unchanged.
    const Vector3 posOffset = camera->posOffset, camAngle = camera->camAngle;

    session().SwitchOrientation(OrientationType::Landscape);
    EXPECT_EQ(50.0f, camera->startFOV);
    EXPECT_EQ(landscape.startPosOffset, camera->startPosOffset);
    EXPECT_EQ(landscape.startCamAngle, camera->startCamAngle);
    EXPECT_EQ(70.0f, camera->cameraFOVBase);
    EXPECT_EQ(80.0f, camera->cameraFOVTop);
    EXPECT_EQ(65.0f, camera->inAirFOV);
    EXPECT_EQ(75.0f, camera->nitroFOV);
    EXPECT_EQ(45.0f, camera->finishInitialFOV);
    EXPECT_EQ(72.0f, camera->finishEndFOV);
    EXPECT_EQ(posOffset, camera->posOffset);
    EXPECT_EQ(camAngle, camera->camAngle);

    // Switching back must bring the portrait values again, so the landscape set may not overwrite
    // them for good.
    session().SwitchOrientation(OrientationType::Portrait);
    EXPECT_EQ(60.0f, camera->startFOV);
    EXPECT_EQ(90.0f, camera->cameraFOVBase);
    EXPECT_EQ(Vector3(0.0f, 3.5f, -8.0f), camera->startPosOffset);

    // A camera that starts in landscape applies landscape at once.
    GameplayManager::currentOrientation = OrientationType::Landscape;
    rt->LoadSceneImmediate("ChaseTheme");
    CameraController* fresh = ReferenceHolder::Instance()->cameraController.Get();
    ASSERT_NE(nullptr, fresh);
    // The load is done but the start step has not run yet, so the set has to be in place before
    // the next frame applies it.
    fresh->orientationHandler()->cameraVariables[1] = landscape;
    Frame();
    EXPECT_EQ(50.0f, fresh->startFOV);
}

TEST_F(CameraControllerTest, ARacingFrameOfTheBodiesAndTheCameraAllocatesNothing) {
    Road();
    VoltrixTests::CarRig player = SpawnPlayer();
    VoltrixTests::CarRig bot = BuildCar(true, {4.0f, 0.0f, 0.0f});
    bot.controller->botStatus = RaceStatus::Race;
    GameplayManager::raceStatus = RaceStatus::Race;
    player.controller->PlayerOnGround = true;
    player.controller->NormalizedSteerMovement = 0.4f;
    player.controller->Speed = 25.0f;
    player.controller->SpeedKMPH = 90.0f;
    player.controller->LocalRigidbodyVelocity = {5.0f, 0.0f, 25.0f};  // sliding: smoke, skids, sound
    player.input->accel = 0.8f;
    session().currentPlayerSpeed = 90;
    // Warm-up frames, so that one-time allocations are made before counting begins.
    Frames(10);
    size_t allocations = 0;
    {
        // The update methods are called directly to keep the rest of the runtime's frame out of
        // the count. The count is read inside the scope and checked outside it, where the test
        // framework's own allocations do not matter.
        EngineTest::AllocationScope scope;
        for (int i = 0; i < 30; ++i) {
            player.follower->Update();
            bot.follower->Update();
            camera->LateUpdate();
        }
        allocations = scope.count();
    }
    EXPECT_EQ(0u, allocations);
    // Shows that the sliding effects were really running, so the zero was not measured on an idle
    // car.
    EXPECT_TRUE(player.Particles("TireSmokeRL")->isPlaying());
}

// ---- the finish shot ----------------------------------------------------------------------

struct FinishCase {
    const char* name;
    // Metres the rival stays behind the player along z; both cars are moved by the same amount, so
    // the gap holds.
    float rivalDistance;
    RaceStatus rivalStatus;
    // Expected time scale once the shot has started.
    float timeScale;
};

class CameraFinishShotTest : public CameraControllerTest {
protected:
    // The camera points lie relative to the checker: for z = 30 the shot starts at z = 35 and ends
    // at z = 45, on the other side of the road. The handler is created after the scene load, so it
    // is put into the registry by hand.
    FinishLineHandler* BuildFinishLine(float z) {
        Engine::GameObject* go = Engine::GameObject::Create("FinishLine");
        FinishLineHandler* finish = go->AddComponent<FinishLineHandler>();
        finish->distanceChecker.position = {0.0f, 0.0f, z};
        finish->camStartPos.position = {6.0f, 2.0f, z + 5.0f};
        finish->camEndPos.position = {-6.0f, 4.0f, z + 15.0f};
        finish->stopPosTarget.assign(FinishLineHandler::kSlotCount, {});
        ReferenceHolder::Instance()->finishLineHandler = finish;
        return finish;
    }
};

TEST_F(CameraFinishShotTest, TheShotSlowsTheGameOnlyWithALiveRivalClose) {
    // The strong slow motion of 0.2 needs an unfinished rival within 50 m, with 50 itself
    // included; a crashed rival still counts. Otherwise the shot runs at the milder 0.75.
    const FinishCase cases[] = {
        {"rival racing 40 m away", 40.0f, RaceStatus::Race, 0.2f},
        {"rival racing exactly 50 m away", 50.0f, RaceStatus::Race, 0.2f},
        {"rival 60 m away", 60.0f, RaceStatus::Race, 0.75f},
        {"rival 10 m away but finished", 10.0f, RaceStatus::FinishLine, 0.75f},
        {"rival 10 m away and crashed", 10.0f, RaceStatus::Crashed, 0.2f},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The started flag is never cleared, so each case needs a new scene and with it a new
        // camera.
        rt->LoadSceneImmediate("ChaseTheme");
        camera = ReferenceHolder::Instance()->cameraController.Get();
        Frame();
        // The previous case leaves the time scale lowered, and it does not belong to the scene.
        Engine::Time::SetTimeScale(1.0f);
        GameplayManager::raceStatus = RaceStatus::Race;
        VoltrixTests::CarRig player = SpawnPlayer();
        VoltrixTests::CarRig rival = BuildCar(true, {0.0f, 0.0f, -c.rivalDistance});
        rival.controller->botStatus = c.rivalStatus;
        session().playersSphereControllers = {rival.controller, player.controller};
        BuildFinishLine(30.0f);
        Frame();
        // The player is still 30 m from the checker, outside the 20 m range.
        EXPECT_FALSE(camera->finishLineAnimStart());

        // Within 20 m of the checker: the shot starts from the finish line's start point.
        player.sphere->SetPosition({0.0f, 0.0f, 10.0f});
        player.follower->transform().SetPosition({0.0f, 0.0f, 10.0f});
        // At z = 10 the player is exactly 20 m from the checker, which is enough to start the
        // shot. The rival moves along: for a distance of 50 it goes to -40.
        rival.sphere->SetPosition({0.0f, 0.0f, 10.0f - c.rivalDistance});
        Frame();
        EXPECT_TRUE(camera->finishLineAnimStart());
        EXPECT_FLOAT_EQ(c.timeScale, Engine::Time::timeScale());
        EXPECT_FLOAT_EQ(camera->finishInitialFOV, fov());
        ExpectNear({6.0f, 2.0f, 35.0f}, camera->transform().position());
    }
}

TEST_F(CameraFinishShotTest, TheShotGlidesToItsEndPointAndNormalSpeedReturnsOnlyAfterTheFinish) {
    GameplayManager::raceStatus = RaceStatus::Race;
    VoltrixTests::CarRig player = SpawnPlayer({0.0f, 0.0f, 15.0f});
    VoltrixTests::CarRig rival = BuildCar(true, {2.0f, 0.0f, 12.0f});
    rival.controller->botStatus = RaceStatus::Race;
    session().playersSphereControllers = {rival.controller, player.controller};
    BuildFinishLine(30.0f);
    // The player is 15 m from the checker and the rival about 3.6 m from the player, so the first
    // frame starts the shot in strong slow motion.
    Frame();
    ASSERT_TRUE(camera->finishLineAnimStart());
    ASSERT_FLOAT_EQ(0.2f, Engine::Time::timeScale());
    // About 15.7 m, from (6, 2, 35) to the end point.
    const float startDistance = Math::Distance(camera->transform().position(), {-6.0f, 4.0f, 45.0f});
    Frames(60);
    EXPECT_FLOAT_EQ(0.2f, Engine::Time::timeScale());  // still racing: the slow motion holds
    EXPECT_LT(Math::Distance(camera->transform().position(), {-6.0f, 4.0f, 45.0f}), startDistance);
    EXPECT_GT(fov(), camera->finishInitialFOV);
    // Looking at the visual car.
    const Vector3 toCar =
        Math::Normalize(player.follower->transform().position() - camera->transform().position());
    ExpectNear(toCar, camera->transform().forward(), 1e-3f);

    GameplayManager::raceStatus = RaceStatus::FinishLine;
    Frame();
    // One frame after the finish the scale lies strictly between the two speeds, so it ramps up
    // instead of jumping.
    EXPECT_GT(Engine::Time::timeScale(), 0.2f);
    EXPECT_LT(Engine::Time::timeScale(), 1.0f);
    Frames(120);
    EXPECT_FLOAT_EQ(1.0f, Engine::Time::timeScale());
    EXPECT_TRUE(camera->finishLineAnimStart());  // never cleared
}

// ---- helpers ------------------------------------------------------------------------------

TEST(CameraControllerSteps, RelativeAnglesStepTheShortWayRound) {
    // From 350 to 10 the short way is +20, so half a step gives 360, which is not wrapped to 0.
    // From 10 to 350 it is -20, giving 0. Fractions are clamped: 3 stops at the target and -1
    // stays at the start. A difference of exactly 180 is stepped upwards.
    const struct {
        float current, target, fraction, expected;
    } cases[] = {{350.0f, 10.0f, 0.5f, 360.0f}, {10.0f, 350.0f, 0.5f, 0.0f}, {0.0f, 90.0f, 0.5f, 45.0f},
                 {0.0f, 180.0f, 1.0f, 180.0f},  {0.0f, 90.0f, 3.0f, 90.0f},  {0.0f, 90.0f, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_NEAR(c.expected, CameraController::StepAngleTowards(c.current, c.target, c.fraction), 1e-4f);
    }
}

TEST(CameraControllerSteps, VibrationScalesWithItsMagnitudeWithinItsPerAxisBounds) {
    // The samples run from 0 to about 73.6 in steps of 0.37. Bounds are checked at magnitude 1 and
    // scaling at 3, so at magnitude 3 the sideways limit is 3 and the vertical one 6.
    for (int i = 0; i < 200; ++i) {
        const float v = float(i) * 0.37f;
        const Vector3 unit = CameraController::VibrationOffset(v, 1.0f);
        ASSERT_LE(std::fabs(unit.x), 1.0f);
        ASSERT_LE(std::fabs(unit.y), 2.0f);  // vertical: twice the sideways amplitude
        ASSERT_LE(std::fabs(unit.z), 0.5f);  // fore and aft: half of it
        ExpectNear(unit * 3.0f, CameraController::VibrationOffset(v, 3.0f), 1e-4f);
    }
    // A zero magnitude must give exactly no offset, which is what lets the straight-driving test
    // expect an exact pose.
    EXPECT_EQ(Vector3(0.0f), CameraController::VibrationOffset(3.0f, 0.0f));
}

}  // namespace
