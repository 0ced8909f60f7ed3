// The chase camera in the dressed race scene, measured the way a player sees it: where the car
// sits on the screen and how big it is, frame after frame, and where the camera is in the world.

#include "content/rigs/GameLayers.h"
#include "content/rigs/TestRaceScene.h"
#include "content/scenery/TrackScenery.h"
#include "content/track/TrackData.h"
#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "gameplay/camera/CameraController.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/player/SphereFollower.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/storage/Prefs.h"
#include "support/RaceRunFixture.h"
#include "support/ShippedTracks.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

namespace VoltrixTests {
namespace {

using Content::Visuals::RaceRun;
using Content::Visuals::RaceRunOptions;
using Engine::Vector3;
using TorvaneArcadeRacing::Gameplay::CameraController;
using TorvaneArcadeRacing::Gameplay::Player::SphereController;
using TorvaneArcadeRacing::Gameplay::Player::SphereFollower;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
namespace Math = Engine::Math;

std::filesystem::path FixtureTrack(const char* name) {
    return std::filesystem::path(VX_SOURCE_ASSETS).parent_path() / "tests" / "content" / "visuals" / "fixtures" /
           name;
}

// The car as the screen shows it: the box of its body projected, in fractions of the screen
// height (so that the figures of both orientations compare).
struct ScreenBox {
    // Already a share of the screen height, since viewport y runs from 0 to 1.
    float height = 0.0f;   // of the projected box
    float centreX = 0.0f;  // from the screen's middle
    float centreY = 0.0f;  // from the screen's bottom
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;  // viewport units, 0 to 1
    // Turns false as soon as one corner reaches the near plane; the projected figures mean nothing
    // from then on.
    bool inFront = true;
};

// Holds one run at a time. A test that races more than once has to drop the run and reset the
// session statics before it calls Start again.
class ChaseCameraTest : public RaceRunFixture {
protected:
    // A failed ASSERT in here leaves this helper and not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Start(RaceRunOptions options) {
        // Later than the 0.4 s limit of the loading loop below, so the car is waited for while the
        // grid still stands.
        options.startAt = 0.5;
        width = options.width;
        height = options.height;
        run = std::make_unique<RaceRun>(options, nullptr);
        // The grid's cars and bodies load over the first frames.
        auto* registry = ReferenceHolder::Instance();
        // The time limit keeps a car that never loads from hanging the test; the assert after the
        // loop then reports it.
        while (run->time() < 0.4 && !(registry->playerSphereFollower && registry->playerSphereFollower->allignmentTransform))
            run->StepFrame();
        ASSERT_TRUE(registry->playerSphereFollower && registry->cameraController) << "the player's car never arrived";
        // Headless, nothing draws to tell the camera the screen's shape.
        camera().SetAspect(float(width) / float(height));
    }

    // These look the objects up on each call, so they follow the current run. They dereference
    // without a check and need a Start that succeeded and a run that is still alive.
    Engine::Camera& camera() { return *ReferenceHolder::Instance()->cameraController->thisCamera.Get(); }
    CameraController& chase() { return *ReferenceHolder::Instance()->cameraController.Get(); }
    SphereFollower& follower() { return *ReferenceHolder::Instance()->playerSphereFollower.Get(); }

    // Projects the eight corners of a box 2 m wide, 1.4 m high and 4.2 m long that stands on the
    // car's origin and turns with it, then takes the extremes. Pitch and roll of the car therefore
    // change the result too.
    ScreenBox CarOnScreen() {
        const Engine::Transform& car = follower().transform();
        const float aspect = float(width) / float(height);
        ScreenBox box;
        box.left = box.bottom = 1e9f;
        box.right = box.top = -1e9f;
        // The bits of the counter choose the corner: bit 0 the side, bit 1 the height, bit 2 the
        // end. Corner 5 is right, bottom, front: (1, 0, 2.1).
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local{(corner & 1 ? 1.0f : -1.0f) * 1.0f, (corner & 2 ? 1.4f : 0.0f),
                                (corner & 4 ? 1.0f : -1.0f) * 2.1f};
            const Vector3 v = camera().WorldToViewportPoint(car.TransformPoint(local));
            if (v.z <= camera().nearClipPlane) box.inFront = false;
            box.left = std::min(box.left, v.x);
            box.right = std::max(box.right, v.x);
            box.bottom = std::min(box.bottom, v.y);
            box.top = std::max(box.top, v.y);
        }
        box.height = box.top - box.bottom;
        // Viewport x is a share of the width, so the aspect turns it into a share of the height. A
        // box from 0.45 to 0.65 on a 1280x720 screen is 0.05 of the width off centre, or about
        // 0.089 of the height.
        box.centreX = ((box.left + box.right) * 0.5f - 0.5f) * aspect;
        box.centreY = (box.bottom + box.top) * 0.5f;
        return box;
    }

    void RaceWholeTrackWatchingTheCamera(const std::filesystem::path& file);

    int width = 0, height = 0;
};

struct Screen {
    const char* name;
    int width, height;
};

TEST_F(ChaseCameraTest, AtSteadyTopSpeedOnAStraightTheCarHoldsItsSizeAndPlaceOnScreen) {
    for (const Screen& screen : {Screen{"portrait", 540, 960}, Screen{"landscape", 1280, 720}}) {
        SCOPED_TRACE(screen.name);
        RaceRunOptions options;
        options.width = screen.width;
        options.height = screen.height;
        options.trackFile = FixtureTrack("LongStraight.json");
        // With no other cars on the road, nothing can bump or slow the player while the picture is
        // measured.
        options.spawnBots = false;
        ASSERT_NO_FATAL_FAILURE(Start(options));
        // Up to top speed first: the speed shift and the field of view have settled by then.
        while (run->time() < 30.0 && player().Speed < player().forwardVelocity * 0.995f) run->StepFrame();
        // Advance takes a point on the run's clock and not a duration, hence the sum. The loop
        // above also ends at 30 s without top speed, which the assert below catches.
        run->Advance(run->time() + 3.0);
        ASSERT_GT(player().Speed, player().forwardVelocity * 0.99f) << "never reached top speed";

        float minSize = 1e9f, maxSize = 0.0f, minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
        float lowestBottom = 1.0f;
        const double end = run->time() + 10.0;
        while (run->time() < end) {
            run->StepFrame();
            const ScreenBox box = CarOnScreen();
            // Fatal, because a corner behind the camera would spoil the extremes gathered below.
            ASSERT_TRUE(box.inFront);
            minSize = std::min(minSize, box.height);
            maxSize = std::max(maxSize, box.height);
            minY = std::min(minY, box.centreY);
            maxY = std::max(maxY, box.centreY);
            minX = std::min(minX, box.centreX);
            maxX = std::max(maxX, box.centreX);
            lowestBottom = std::min(lowestBottom, box.bottom);
        }
        EXPECT_GT(lowestBottom, 0.0f) << "the car is cut off at the bottom edge";
        fmt::print("{}: size {:.3f}..{:.3f} of the screen height, centre y {:.3f}..{:.3f}, x {:.3f}..{:.3f}\n",
                   screen.name, minSize, maxSize, minY, maxY, minX, maxX);
        // The limit is a ratio, so it suits both screens: 0.200 to 0.215 gives 1.075 and passes,
        // 0.200 to 0.225 gives 1.125 and fails.
        EXPECT_LT(maxSize / minSize, 1.10f) << "the car's size on screen pumps";
        // About 29 pixels on the 960 pixel high screen and 22 on the 720 one. The sway below is in
        // the same unit.
        EXPECT_LT(maxY - minY, 0.03f) << "the car bobs up and down the screen";
        EXPECT_LT(maxX - minX, 0.03f) << "the car sways across the screen";
        // The run goes first and the statics after it, so that the next screen starts without the
        // race status of this one.
        run.reset();
        ResetSessionStatics();
    }
}

// The straight of the fixture runs along +z on x = 0, 10 m either side; the five lanes of the
// grid sit at 0, +-3.75 and +-7.5 m, and the player starts on the right, at +4 m.
constexpr float kHalfWidth = 10.0f;

struct Framing {
    const char* name;
    int width, height;
    bool allLanes;  // else only the car's neighbouring lanes need to show
};

TEST_F(ChaseCameraTest, TheCarAndTheLanesAheadAreInFrameOnTheGridAndInTheRace) {
    const Framing cases[] = {{"portrait 540x960", 540, 960, true},
                             {"portrait 1080x1920", 1080, 1920, true},
                             {"landscape 1280x720", 1280, 720, true},
                             {"narrow portrait 300x900", 300, 900, false}};
    for (const Framing& c : cases) {
        RaceRunOptions options;
        options.width = c.width;
        options.height = c.height;
        options.trackFile = FixtureTrack("LongStraight.json");
        ASSERT_NO_FATAL_FAILURE(Start(options));
        // Reads the run as it stands at the call, so the same checks serve both moments. They are
        // all EXPECTs, so one pass lists every lane out of frame.
        auto check = [&](const char* moment) {
            SCOPED_TRACE(fmt::format("{}, {}", c.name, moment));
            const ScreenBox box = CarOnScreen();
            EXPECT_TRUE(box.inFront);
            EXPECT_GT(box.bottom, 0.02f) << "the car is cut off at the bottom";
            EXPECT_LT(box.top, 0.98f);
            EXPECT_GT(box.left, 0.02f);
            EXPECT_LT(box.right, 0.98f);
            const Vector3 car = follower().transform().position();
            std::vector<float> lanes;
            // The factors give the lanes at 0, 3.75 and 7.5 m. The narrow screen is asked for one
            // lane spacing either side of the car: at x 4 that is 0.25 and 7.75.
            if (c.allLanes)
                lanes = {-0.75f * kHalfWidth, -0.375f * kHalfWidth, 0.0f, 0.375f * kHalfWidth, 0.75f * kHalfWidth};
            else
                lanes = {car.x - 0.375f * kHalfWidth, car.x + 0.375f * kHalfWidth};
            for (float ahead : {20.0f, 40.0f})
                for (float x : lanes) {
                    // Adding to z alone is right because this fixture's road is straight along +z
                    // at height 0.
                    const Vector3 v = camera().WorldToViewportPoint({x, 0.0f, car.z + ahead});
                    EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f)
                        << "lane at x " << x << ", " << ahead << " m ahead, is out of frame at (" << v.x << ", "
                        << v.y << ")";
                }
        };
        run->Advance(0.4);  // on the grid, in the start pose
        // Makes sure the start pose is what gets measured, before the start at 0.5 s.
        ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
        check("grid");
        run->Advance(4.5);
        ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
        check("mid-race");
        run.reset();
        ResetSessionStatics();
    }
}

TEST_F(ChaseCameraTest, ALandingShakeDipsTheCameraTowardsTheCarAndEasesBack) {
    RaceRunOptions options;
    options.trackFile = FixtureTrack("LongStraight.json");
    options.spawnBots = false;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    run->Advance(8.0);
    // The camera's place seen from the car: up and back.
    auto seenFromCar = [&] { return follower().transform().InverseTransformPoint(camera().transform().position()); };
    // Measured in the car's own frame, so its travel down the road cancels out. Behind the car is
    // negative z, which makes -z the distance back.
    const Vector3 before = seenFromCar();
    chase().CameraShakeOnLanding(1.0f);
    float lowest = before.y, nearest = -before.z;
    const double shakeEnd = run->time() + chase().camShakeTime;
    // Runs a little past the shake's end so that its last frames are counted as well.
    while (run->time() < shakeEnd + 0.05) {
        run->StepFrame();
        lowest = std::min(lowest, seenFromCar().y);
        nearest = std::min(nearest, -seenFromCar().z);
    }
    EXPECT_LT(lowest, before.y - 0.2f) << "the shake must dip the camera, not lift it";
    EXPECT_LT(nearest, -before.z) << "and throw it towards the car";
    // Together with the line above, the camera has to come nearer, but by less than 2 m.
    EXPECT_GT(nearest, -before.z - 2.0f) << "by a jolt, not a lunge";
    run->Advance(run->time() + 1.5);
    EXPECT_NEAR(seenFromCar().y, before.y, 0.1f);
    EXPECT_NEAR(seenFromCar().z, before.z, 0.3f);
}

// One race per track file found when the test runs: a track added later is raced at once,
// with no test list to update.
void ChaseCameraTest::RaceWholeTrackWatchingTheCamera(const std::filesystem::path& file) {
    const std::string name = ShippedTrackName(file);
    auto loaded = TorvaneArcadeRacing::Content::LoadTrackData(file);
    ASSERT_TRUE(loaded.ok()) << name;
    // The height of the scenery's ground for this track, the floor the camera is held to below.
    const float ground = Content::Scenery::TrackScenery::Ground(*loaded.track).y;
    RaceRunOptions options;
    options.width = 1280;
    options.height = 720;
    options.trackFile = file;
    options.aiDriver = true;  // the player's car races the whole track as a bot would
    ASSERT_NO_FATAL_FAILURE(Start(options));
    int badFrames = 0;
    double finishedAt = -1.0;
    // Ends 4 s after the finish, so the finish camera is watched too, or at 200 s if the car never
    // gets there. A finish at 92 s runs on to 96 s.
    while (run->time() < 200.0 && (finishedAt < 0.0 || run->time() < finishedAt + 4.0)) {
        run->StepFrame();
        const RaceStatus status = GameplayManager::raceStatus;
        // Takes the first frame of the finish only; later ones would keep pushing the end of the
        // loop away.
        if (status == RaceStatus::FinishLine && finishedAt < 0.0) finishedAt = run->time();
        if (status != RaceStatus::Race && status != RaceStatus::FinishLine) continue;
        const Vector3 cam = camera().transform().position();
        const Vector3 target = chase().targetTrans->position();
        // The ray goes from the camera's target out to the camera and stops 5 cm short, so a
        // surface right at the lens does not count as blocking. Triggers are ignored because they
        // hide nothing.
        const Vector3 sight = cam - target;
        Engine::RaycastHit hit;
        const bool blocked =
            Engine::Physics::Raycast(target, Math::Normalize(sight), hit, Math::Magnitude(sight) - 0.05f,
                                     Content::GameLayers::GroundMask, Engine::QueryTriggerInteraction::Ignore);
        // Something solid within 4 m overhead means the camera has slipped beneath the road. A
        // road crossing higher than that is let through.
        const bool underRoad = Engine::Physics::Raycast(cam, Math::Up, 4.0f, Content::GameLayers::GroundMask,
                                                        Engine::QueryTriggerInteraction::Ignore);
        const bool underGround = cam.y < ground + 0.2f;
        if (!(blocked || underRoad || underGround)) continue;
        // Every bad frame is counted but three at most are described, so a long fault does not
        // flood the log. If several faults hold at once, the ground is named first, then the road
        // overhead.
        if (++badFrames <= 3)
            ADD_FAILURE() << fmt::format("{}: at {:.2f} s the camera at ({:.1f}, {:.1f}, {:.1f}) is {}", name,
                                         run->time(), cam.x, cam.y, cam.z,
                                         underGround ? "under the ground"
                                         : underRoad ? "under the road"
                                                     : "behind the road or a barrier");
    }
    EXPECT_GE(finishedAt, 0.0) << name << ": the race never finished";
    EXPECT_EQ(badFrames, 0) << name;
}

TEST_F(ChaseCameraTest, InAWholeRaceOnEveryTrackTheCameraStaysAboveTheGroundAndInSightOfTheCar) {
    const auto tracks = ShippedTracks();
    // Without this, an empty list would pass with no track raced.
    ASSERT_FALSE(tracks.empty());
    for (const auto& file : tracks) {
        // A fatal failure inside ends that track's race and not this loop, so the remaining tracks
        // are still raced.
        RaceWholeTrackWatchingTheCamera(file);
        run.reset();
        ResetSessionStatics();
    }
}

}  // namespace
}  // namespace VoltrixTests
