// Breakable props, the roller spawner and the path-following ball, with real physics.

#include "gameplay/obstacles/InteractableObstacles.h"
#include "gameplay/obstacles/ObstacleFixture.h"
#include "gameplay/obstacles/PathFollowingBall.h"
#include "gameplay/obstacles/RollerObstacleSpawner.h"
#include "gameplay/obstacles/RollingObstacles.h"
#include "platform/geometry/MeshData.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Obstacles::InteractableObstacles;
using TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSoundType;
using TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleType;
using TorvaneArcadeRacing::Gameplay::Obstacles::PathBallRoadContact;
using TorvaneArcadeRacing::Gameplay::Obstacles::PathFollowingBall;
using TorvaneArcadeRacing::Gameplay::Obstacles::RollerObstacleSpawner;
using TorvaneArcadeRacing::Gameplay::Obstacles::RollingObstacles;
namespace GameLayers = Content::GameLayers;
namespace Math = Engine::Math;

class PhysicalObstaclesTest : public ObstacleFixture {
protected:
    // A flat road, 400 m square, at height 0.
    void Road() {
        Engine::MeshData plane;
        plane.positions = {{-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}};
        // Two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // square.
        plane.submeshes = {{0, 1, 2, 0, 2, 3}};
        Engine::GameObject* road = Engine::GameObject::Create("Road");
        road->SetTag("Road");
        road->SetLayer(GameLayers::Ground);
        road->AddComponent<Engine::MeshCollider>()->SetMesh(plane);
    }

    // A crate standing on the road: solid box, a trigger around it and, when `shards`, four
    // loose pieces that fly when it breaks.
    InteractableObstacles& Prop(const Engine::Vector3& at, bool destroyable, int shards = 0) {
        Engine::GameObject* go = Engine::GameObject::Create("Crate");
        go->SetTag("Interactables");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->SetMass(0.5f);
        auto* solid = go->AddComponent<Engine::BoxCollider>();
        solid->SetSize({1, 1, 1});
        // Raises the box by half its height, so that its base lies at the object's origin and a
        // crate placed at y = 0 rests on the road.
        solid->SetCenter({0, 0.5f, 0});
        Engine::GameObject* t = Engine::GameObject::CreateChild(go->transform(), "Trigger");
        t->SetTag("Interactables");
        auto* trigger = t->AddComponent<Engine::BoxCollider>();
        // The trigger reaches 0.2 m beyond the solid box on each side, so an approaching body
        // enters it before it touches the crate itself.
        trigger->SetSize({1.4f, 1.4f, 1.4f});
        trigger->SetCenter({0, 0.5f, 0});
        trigger->SetIsTrigger(true);
        auto* prop = go->AddComponent<InteractableObstacles>();
        prop->groundLayer = GameLayers::GroundMask;
        prop->triggerBoxCollider = trigger;
        prop->thisCollider = solid;
        prop->destroyable = destroyable;
        prop->bodyType = 3;
        // The shards get colliders but no Rigidbody. Bodies on them later are therefore a sign
        // that the prop has shattered.
        for (int i = 0; i < shards; ++i) {
            Engine::GameObject* s = Engine::GameObject::CreateChild(go->transform(), "Shard");
            s->SetTag("Interactables");
            // Lays the pieces out two by two, with i / 2 as integer division: piece 3 goes to
            // (0.25, 0.5, 0.25). Centres 0.5 apart with a size of 0.45 leave a gap of 0.05 between
            // neighbours.
            s->transform().SetLocalPosition({(i % 2) * 0.5f - 0.25f, 0.5f, (i / 2) * 0.5f - 0.25f});
            s->AddComponent<Engine::BoxCollider>()->SetSize({0.45f, 0.45f, 0.45f});
            prop->breakableObjects.push_back(s);
        }
        return *prop;
    }

    // A car stand-in: a ball tagged "Player" sliding along +z at `speed`.
    Engine::Rigidbody* Car(const Engine::Vector3& at, float speed) {
        Engine::GameObject* go = Engine::GameObject::Create("Car");
        go->SetTag("Player");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        // Without gravity the ball keeps its height, and at 1200 against a crate's 0.5 it hardly
        // slows down on impact.
        body->SetUseGravity(false);
        body->SetMass(1200.0f);
        body->SetVelocity({0, 0, speed});
        go->AddComponent<Engine::SphereCollider>()->SetRadius(1.0f);
        return body;
    }
};

TEST_F(PhysicalObstaclesTest, KnockedPropKnocksTheNextOneWholeAndBothGoFiveSecondsAfterTheirHits) {
    Road();
    Race();
    GameplayManager::raceStatus = RaceStatus::StartLine;  // settling on the road makes no sound
    PutPlayerAt({0, 1, -10});
    InteractableObstacles& first = Prop({0, 0, 0}, false);
    InteractableObstacles& second = Prop({0, 0, 3.0f}, true, 4);  // would shatter under a car
    // These references turn false once their object is destroyed. The plain references first and
    // second do not, so a prop may be read only after its Ref has been tested.
    Engine::Ref<Engine::GameObject> firstObject = &first.gameObject(), secondObject = &second.gameObject();
    Frames(10);
    Race();
    Frames(10);
    EXPECT_NEAR(first.transform().position().z, 0.0f, 1e-3f) << "pinned while untouched";
    // Sends the first crate straight at the second; the car is taken away before it gets there.
    Engine::Ref<Engine::Rigidbody> car = Car({0, 1.0f, -6}, 55.0f);
    double firstHitAt = -1, secondHitAt = -1, t = 0;
    for (int i = 0; i < 60 * 7 && (firstObject || secondObject); ++i) {
        Frame();
        t += kFrame;
        // The Ref is tested before the prop's field: the short-circuit keeps a destroyed crate
        // from being read.
        if (firstHitAt < 0 && firstObject && first.firstCollisionHappened) {
            firstHitAt = t;
            // With the car gone at the first hit, only the flying crate is left to knock the
            // second one, which is what makes this a prop's hit and not a car's.
            Engine::Destroy(&car->gameObject());
        }
        if (secondHitAt < 0 && secondObject && second.firstCollisionHappened) {
            secondHitAt = t;
            EXPECT_TRUE(second.myRigidbody) << "knocked whole, not shattered";
            for (const auto& shard : second.breakableObjects)
                EXPECT_EQ(shard->GetComponent<Engine::Rigidbody>(), nullptr) << "no shard flies";
        }
        // The two checks leave a window of 0.1 s on either side of the 5 s mark, as the hit time
        // is known only to the frame.
        if (firstHitAt > 0 && t < firstHitAt + 4.9) {
            EXPECT_TRUE(firstObject);
        }
        if (firstHitAt > 0 && t > firstHitAt + 5.1) {
            EXPECT_FALSE(firstObject) << "removed 5 s after its hit";
        }
    }
    ASSERT_GT(firstHitAt, 0.0);
    ASSERT_GT(secondHitAt, firstHitAt) << "the first crate flew into the second";
    EXPECT_FALSE(secondObject);
    ASSERT_GE(impacts.played.size(), 2u);
    EXPECT_EQ(impacts.played[0].type, InteractableSoundType::Wood) << "bodyType 3 is Wood";
    EXPECT_FLOAT_EQ(impacts.played[0].spatialBlend, 0.0f) << "a car's hit is flat";
    bool positional = false;
    // Looks for at least one fully positional sound anywhere in the list, since the order and
    // number of the impacts after the first depend on the physics.
    for (const auto& s : impacts.played) positional |= s.spatialBlend == 1.0f;
    EXPECT_TRUE(positional) << "a prop's hit is fully positional";
}

TEST_F(PhysicalObstaclesTest, ShatteredPropLeavesItsRootAndSendsItsShardsTheWayTheCarWent) {
    Road();
    Race();
    PutPlayerAt({0, 1, -10});
    InteractableObstacles& crate = Prop({0, 0, 0}, true, 4);
    Frames(5);
    Car({0, 1.0f, -5}, 40.0f);
    // At 40 m/s the car crosses the 5 m in about 0.125 s, which leaves the rest of the half second
    // for the shards to fly.
    Seconds(0.5);
    ASSERT_TRUE(crate.firstCollisionHappened);
    EXPECT_FALSE(crate.myRigidbody);
    EXPECT_EQ(crate.GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_NEAR(Math::Distance(crate.transform().position(), {0, 0, 0}), 0.0f, 1e-3f) << "the root stays";
    for (const auto& shard : crate.breakableObjects) {
        ASSERT_TRUE(shard);
        EXPECT_NE(shard->GetComponent<Engine::Rigidbody>(), nullptr);
        // The pieces started within 0.25 m of the crate's centre, so more than 1 m along +z can
        // only come from being thrown.
        EXPECT_GT(shard->transform().position().z, 1.0f) << "flung forwards";
    }
    EXPECT_EQ(impacts.played.front().type, InteractableSoundType::Wood);
}

TEST_F(PhysicalObstaclesTest, PropTriggerGrowsWithThePlayersSpeedUntilHit) {
    LoadRace();  // a real player car, whose SpeedBasedMultiplier the props read
    Race();
    // Placed far from the car, so that no hit interferes: the trigger grows only while the prop is
    // untouched.
    InteractableObstacles& crate = Prop({500, 0, 500}, false);
    Frames(2);
    // One physics step reads the value before the car's own update writes it again.
    player().SpeedBasedMultiplier = 0.5f;
    Frame(0.02);
    // Width and depth grow by up to 0.6 m with the multiplier, while the height stays: 1.4 + 0.6 *
    // 0.5 = 1.7. A multiplier of 3 counts as 1 and gives 2.0.
    EXPECT_NEAR(crate.triggerBoxCollider->size().x, 1.7f, 1e-4f);
    EXPECT_NEAR(crate.triggerBoxCollider->size().y, 1.4f, 1e-4f);
    EXPECT_NEAR(crate.triggerBoxCollider->size().z, 1.7f, 1e-4f);
    player().SpeedBasedMultiplier = 3.0f;  // clamped
    Frame(0.02);
    EXPECT_NEAR(crate.triggerBoxCollider->size().x, 2.0f, 1e-4f);
}

// Adds a spawner with its release points and a pool of balls, wired by hand in the way the spawner
// expects to find them.
class RollerSpawnerTest : public PhysicalObstaclesTest {
protected:
    RollerObstacleSpawner& Spawner(int pool, const std::vector<Engine::Vector3>& points) {
        Engine::GameObject* root = Engine::GameObject::Create("Spawner");
        auto* spawner = root->AddComponent<RollerObstacleSpawner>();
        for (const auto& p : points) {
            Engine::GameObject* point = Engine::GameObject::CreateChild(root->transform(), "Release");
            point->transform().SetPosition(p);
            // The scale differs from the ball's own, so that a test can tell whether a released
            // ball takes over the scale of its release point.
            point->transform().SetLocalScale({2, 2, 2});
            spawner->spawnPositions.push_back(&point->transform());
        }
        for (int i = 0; i < pool; ++i) {
            Engine::GameObject* ball = Engine::GameObject::Create("Roller");
            ball->SetTag("Obstacle");
            auto* body = ball->AddComponent<Engine::Rigidbody>();
            body->SetMass(2.0f);
            // Pooled balls start kinematic and do not fall before their release; the spawner has
            // to make them dynamic when it lets them go.
            body->SetIsKinematic(true);
            ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
            auto* roller = ball->AddComponent<RollingObstacles>();
            roller->obstacleType = ObstacleType::Roller;
            spawner->rollingObstacles.push_back(roller);
        }
        return *spawner;
    }
};

TEST_F(RollerSpawnerTest, ReleasesThePoolInTurnAndTakesEachBodyBackAfterItsLifetime) {
    Road();
    Race();
    // With one release a second, the three balls go at about 0, 1 and 2 s. Each lives 2.5 s, so
    // the first is back at 2.5 s and free again when the cycle returns to it at 3 s.
    RollerObstacleSpawner& spawner = Spawner(3, {{0, 3, 0}});
    spawner.rollerSpawnTime = 1.0f;
    spawner.obstacleAliveTime = 2.5f;
    auto active = [&](size_t i) { return spawner.rollingObstacles[i]->gameObject().activeSelf(); };
    Frame();
    EXPECT_TRUE(active(0));
    EXPECT_FALSE(active(1));
    EXPECT_EQ(spawner.rollingObstacles[0]->transform().localScale(), Engine::Vector3(2, 2, 2));
    EXPECT_FALSE(spawner.rollingObstacles[0]->myRigidbody->isKinematic());
    EXPECT_NEAR(Math::Distance(spawner.rollingObstacles[0]->transform().position(), {0, 3, 0}), 0.0f, 0.1f)
        << "a single release point serves every body";
    Seconds(1.0);
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(active(2));
    Seconds(1.0);
    EXPECT_TRUE(active(2));
    Seconds(0.6);  // 2.6 s: the first body's 2.5 s are over
    EXPECT_FALSE(active(0));
    RollingObstacles& first = *spawner.rollingObstacles[0];
    // A ball taken back is kinematic again and parked exactly at the origin, not merely hidden.
    EXPECT_TRUE(first.myRigidbody->isKinematic());
    EXPECT_EQ(first.transform().position(), Engine::Vector3(0.0f));
    Seconds(0.5);  // 3.1 s: the second cycle starts with the first body again
    EXPECT_TRUE(active(0));
    EXPECT_TRUE(active(1));
    Seconds(0.5);  // 3.6 s: the second body's lifetime is over, its next release is at 4 s
    EXPECT_FALSE(active(1));
}

TEST_F(RollerSpawnerTest, ALiveBodyReachedByTheNextCycleMovesAndItsOldLifetimeStillTakesItBack) {
    Road();
    Race();
    // Two balls and a 1 s interval make a 2 s cycle, shorter than the 2.5 s lifetime, so the first
    // ball is due again while still out. The new release does not extend its life: the end at 2.5
    // s still counts from the first one.
    RollerObstacleSpawner& spawner = Spawner(2, {{-6, 3, 0}, {0, 3, 0}, {6, 3, 0}});
    spawner.rollerSpawnTime = 1.0f;
    spawner.obstacleAliveTime = 2.5f;  // longer than the 2 s cycle
    RollingObstacles& first = *spawner.rollingObstacles[0];
    std::vector<float> releaseXs;
    Frame();
    releaseXs.push_back(first.transform().position().x);
    Seconds(2.0);  // released again at 2 s, while still alive
    EXPECT_TRUE(first.gameObject().activeSelf());
    releaseXs.push_back(first.transform().position().x);
    Seconds(0.6);  // 2.6 s: the first release's lifetime ends and takes it back
    EXPECT_FALSE(first.gameObject().activeSelf());
    // Exact comparison works here because the ball is read just after its release, when it has
    // only fallen straight down and its x is still that of the release point.
    for (float x : releaseXs) EXPECT_TRUE(x == -6.0f || x == 0.0f || x == 6.0f) << x;
}

TEST_F(RollerSpawnerTest, NothingRollsUntilTheStartTriggerIsOffAndNothingNewAfterTheFinish) {
    Road();
    Race();
    RollerObstacleSpawner& spawner = Spawner(2, {{0, 3, 0}});
    Engine::GameObject* trigger = Trigger();
    spawner.triggerToStart = trigger;
    spawner.dontStartUnlessTriggered = true;
    spawner.rollerSpawnTime = 1.0f;
    spawner.obstacleAliveTime = 0.5f;
    // Two seconds would be enough for several releases, so a ball still hidden afterwards shows
    // that the trigger holds the spawner back.
    Seconds(2.0);
    EXPECT_FALSE(spawner.rollingObstacles[0]->gameObject().activeSelf());
    trigger->SetActive(false);
    Frames(2);
    EXPECT_TRUE(spawner.rollingObstacles[0]->gameObject().activeSelf());
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    // Long enough for the ball already out to end its 0.5 s life and for more releases to fall
    // due, none of which may happen after the finish.
    Seconds(4.0);
    EXPECT_FALSE(spawner.rollingObstacles[0]->gameObject().activeSelf());
    EXPECT_FALSE(spawner.rollingObstacles[1]->gameObject().activeSelf());
}

// Adds a ball on a curved path. The helper also creates the start trigger and keeps it in the
// fixture, so that a test can start the run by switching it off.
class PathBallTest : public PhysicalObstaclesTest {
protected:
    // Takes the four control points of the curve in order: the start, two handles that bend it
    // without lying on it, and the end.
    PathFollowingBall& Path(const Engine::Vector3& p1, const Engine::Vector3& r1, const Engine::Vector3& r2,
                            const Engine::Vector3& p2) {
        Engine::GameObject* root = Engine::GameObject::Create("PathBall");
        auto* path = root->AddComponent<PathFollowingBall>();
        auto point = [&](const char* name, const Engine::Vector3& at) {
            Engine::GameObject* go = Engine::GameObject::CreateChild(root->transform(), name);
            go->transform().SetPosition(at);
            return &go->transform();
        };
        path->p1Trans = point("P1", p1);
        path->r1Trans = point("R1", r1);
        path->r2Trans = point("R2", r2);
        path->p2Trans = point("P2", p2);
        Engine::GameObject* ball = Engine::GameObject::CreateChild(root->transform(), "Ball");
        ball->SetTag("Obstacle");
        ball->transform().SetLocalScale({1, 1, 1});
        auto* body = ball->AddComponent<Engine::Rigidbody>();
        body->SetMass(1.0f);
        ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        // Sits on the ball, since that is the object with the collider, and is given the path it
        // belongs to.
        ball->AddComponent<PathBallRoadContact>()->path = path;
        path->ballRB = body;
        path->ballTrans = &ball->transform();
        trigger = Trigger();
        path->startTrigger = trigger;
        return *path;
    }
    // Belongs to the path built last; each call of Path() replaces it.
    Engine::GameObject* trigger = nullptr;
};

TEST_F(PathBallTest, SamplesTheCurveAboutEverySixMetresOfChord) {
    struct Case {
        float chord;
        size_t samples;
        bool endIncluded;
    };
    // Steps of 1/(L/6) summed in single precision: five steps of 0.2 land on 1, ten of 0.1
    // overshoot it and miss the end, two of 0.5 are exact; a chord under 6 m steps past 1 at once.
    const Case cases[] = {{30.0f, 6, true}, {60.0f, 10, false}, {12.0f, 3, true}, {4.0f, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chord " << c.chord);
        // The handles swing 5 m to either side, yet the expected count follows from the straight
        // distance between the ends alone.
        PathFollowingBall& path = Path({0, 0.5f, 0}, {5, 0.5f, c.chord / 3}, {-5, 0.5f, 2 * c.chord / 3},
                                       {0, 0.5f, c.chord});
        path.SetPointsUsingBezierCurve();
        ASSERT_EQ(path.splinePoints.size(), c.samples);
        EXPECT_EQ(path.splinePoints.front(), Engine::Vector3(0, 0.5f, 0));
        // Compares two truth values: the last sample must lie at the end point when the case says
        // so, and must miss it when it does not.
        EXPECT_EQ(Math::Distance(path.splinePoints.back(), {0, 0.5f, c.chord}) < 1e-3f, c.endIncluded);
        Engine::Destroy(&path.gameObject());
        Frame();
    }
}

TEST_F(PathBallTest, RollsDownThePathCuttingSlightlyInsideThenHidesAndRespawns) {
    Road();
    Race();
    // A bend to the right: the samples bulge towards +x.
    PathFollowingBall& path = Path({0, 0.5f, 0}, {12, 0.5f, 20}, {12, 0.5f, 40}, {0, 0.5f, 60});
    path.respawnDelay = 1.0f;
    Engine::Transform& ball = *path.ballTrans;
    Seconds(1.0);
    EXPECT_FALSE(path.isRunning()) << "waits for its trigger";
    EXPECT_NEAR(Math::Distance(ball.position(), {0, 0.5f, 0}), 0.0f, 0.05f);
    trigger->SetActive(false);
    // A copy, so that the checks in the loop compare with a fixed set of points whatever the path
    // does meanwhile.
    const auto samples = path.splinePoints;
    ASSERT_EQ(samples.size(), 10u);
    float maxInside = 0.0f;
    int lastSegment = 0;
    double hiddenAt = -1, t = 0;
    // A path of a little over 60 m at about 10 m/s takes some 6 s, so 12 s is a generous cap for a
    // ball that never hides.
    for (int i = 0; i < 60 * 12 && hiddenAt < 0; ++i) {
        Frame();
        t += kFrame;
        if (!ball.gameObject().activeSelf()) {
            hiddenAt = t;
            break;
        }
        const int s = path.segmentIndex();
        if (s != lastSegment) {
            // Re-aimed from where it is at the sample after the one just passed.
            EXPECT_EQ(path.endPoint, samples[size_t(s) + 1]);
            lastSegment = s;
        }
        const float speed = Math::Magnitude(path.ballRB->velocity());
        // The first tenth of a second is left out, while the ball gets up to speed.
        if (t > 0.1) {
            EXPECT_NEAR(speed, 10.0f, 0.5f);
        }
        // How far the ball is inside the bend of the sampled path (towards -x), at its own z.
        const Engine::Vector3 p = ball.position();
        for (size_t k = 0; k + 1 < samples.size(); ++k) {
            // Only the segment whose z range holds the ball is used.
            if (p.z < samples[k].z || p.z > samples[k + 1].z) continue;
            // The share of the segment already covered, from 0 at its first sample to 1 at its
            // second. It gives the path's x at the ball's z, and the ball is inside the bend when
            // its own x is smaller.
            const float u = (p.z - samples[k].z) / (samples[k + 1].z - samples[k].z);
            maxInside = std::max(maxInside, samples[k].x + u * (samples[k + 1].x - samples[k].x) - p.x);
        }
        EXPECT_LT(std::fabs(ball.position().y - 0.5f), 0.2f) << "pressed to the road";
    }
    ASSERT_GT(hiddenAt, 0.0) << "the run ended";
    EXPECT_GT(maxInside, 0.0f) << "cuts inside the curve";
    EXPECT_LT(maxInside, 2.5f);
    // Along z the control points are evenly spaced, so z is 60 times the curve parameter. The ten
    // samples stop at 0.9, which puts the last one at 54 m and not at 60, hence a bound of 45.
    EXPECT_GT(ball.position().z, 45.0f) << "hidden near the end of the path";
    // The checks at 0.9 s and 1.2 s bracket the respawn delay of 1 s. By the second one the ball
    // has rolled for about 0.2 s, some 2 m, which stays under the 3 m bound.
    Seconds(0.9);
    EXPECT_FALSE(ball.gameObject().activeSelf());
    Seconds(0.3);
    EXPECT_TRUE(ball.gameObject().activeSelf()) << "back after respawnDelay";
    EXPECT_LT(ball.position().z, 3.0f) << "from the start";
}

TEST_F(PathBallTest, PathShorterThanOneSampleHidesTheBallAtOnceAndRespawnsEveryDelay) {
    Road();
    Race();
    // The ends are 4 m apart, less than one 6 m step, so the curve yields a single sample and
    // there is no second point to roll towards.
    PathFollowingBall& path = Path({0, 0.5f, 0}, {0, 0.5f, 1}, {0, 0.5f, 2}, {0, 0.5f, 4});
    path.respawnDelay = 0.5f;
    trigger->SetActive(false);
    Frames(2);  // the first physics step starts the first run
    int runsEnded = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        Frame();
        EXPECT_FALSE(path.ballTrans->gameObject().activeSelf()) << "hidden as soon as it is shown";
        // Adds one for each frame in which no run is active. Over 2 s with a delay of 0.5 s that
        // makes three or four, depending on where the first run falls relative to the loop.
        runsEnded += !path.isRunning();  // the frame between one run's end and the next
    }
    EXPECT_GE(runsEnded, 3);
    EXPECT_LE(runsEnded, 4);
    EXPECT_EQ(path.splinePoints.size(), 1u);
}

}  // namespace
}  // namespace VoltrixTests
