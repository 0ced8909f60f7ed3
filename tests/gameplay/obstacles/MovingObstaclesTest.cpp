// Sliding and bouncing obstacles on the virtual clock.

#include "gameplay/obstacles/BouncingObstacles.h"
#include "gameplay/obstacles/MovingObstacle.h"
#include "gameplay/obstacles/ObstacleFixture.h"

#include <cmath>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Obstacles::BouncingObstacles;
using TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSoundType;
using TorvaneArcadeRacing::Gameplay::Obstacles::MovingObstacle;

// Provides a slider made of bare transforms, with no mesh, collider or loaded scene, so that its
// path and timing depend only on the fields a test sets.
class MovingObstaclesTest : public ObstacleFixture {
protected:
    // A slider between x = 0 (backward) and x = 20 (forward), starting at the backward end.
    MovingObstacle& Slider() {
        Engine::GameObject* root = Engine::GameObject::Create("Slider");
        auto* m = root->AddComponent<MovingObstacle>();
        Engine::GameObject* body = Engine::GameObject::CreateChild(root->transform(), "Body");
        Engine::GameObject* front = Engine::GameObject::CreateChild(root->transform(), "Forward");
        Engine::GameObject* back = Engine::GameObject::CreateChild(root->transform(), "Backward");
        // Only the forward point is placed; the backward point and the body stay at the root's
        // origin, which makes the run 20 m long.
        front->transform().SetPosition({20, 0, 0});
        m->obstacleTransform = &body->transform();
        m->forwardPoint = &front->transform();
        m->backwardPoint = &back->transform();
        m->isForward = true;
        return *m;
    }
    static float X(const MovingObstacle& m) { return m.obstacleTransform->position().x; }
};

// The curve rises from 0 to 1 at the middle and falls back: 0.25 and 0.75 both give 0.5. Input
// outside 0..1 is clamped first, so -1 and 3 give the value of the nearer end, 0.
TEST_F(MovingObstaclesTest, MapValueIsATentOverTheClampedInput) {
    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f},
                                             {0.75f, 0.5f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(MovingObstacle::MapValue(in), out) << "MapValue(" << in << ")";
}

TEST_F(MovingObstaclesTest, SpeedIsSlowAtBothEndsFastHalfWayAndSymmetric) {
    MovingObstacle& m = Slider();
    m.shouldStopAtEnd = false;
    GameplayManager::raceStatus = RaceStatus::StartLine;  // moving obstacles run on the grid
    std::vector<std::pair<float, float>> samples;           // (position, speed)
    float last = X(m);
    // Runs until the slider turns round, with a cap of 600 frames so that one that never arrives
    // fails the assertion below instead of looping for good.
    for (int i = 0; i < 600 && m.isForward; ++i) {
        Frame();
        samples.push_back({X(m), float((X(m) - last) / kFrame)});
        last = X(m);
    }
    ASSERT_FALSE(m.isForward) << "reached the forward end and turned";
    // Returns the speed of the recorded sample nearest to x, as frames seldom land exactly on a
    // given position.
    auto speedNear = [&](float x) {
        float best = 1e9f, speed = 0.0f;
        for (auto [p, v] : samples)
            if (std::fabs(p - x) < best) best = std::fabs(p - x), speed = v;
        return speed;
    };
    EXPECT_NEAR(samples.front().second, 1.0f, 0.3f) << "leaving at minMoveSpeed";
    EXPECT_NEAR(speedNear(10.0f), 10.0f, 0.3f) << "maxMoveSpeed half-way";
    // Takes the sample before the last, because the last frame is the one that reaches the end and
    // may cover only part of a step.
    EXPECT_NEAR(samples[samples.size() - 2].second, 1.0f, 0.3f) << "arriving at minMoveSpeed";
    for (float x : {2.0f, 5.0f, 8.0f}) EXPECT_NEAR(speedNear(x), speedNear(20.0f - x), 0.35f) << "at " << x;
}

TEST_F(MovingObstaclesTest, WrapKeepsTheDirectionAndStopAtEndWaits) {
    Race();
    MovingObstacle& m = Slider();
    m.shouldWrap = true;
    // Equal limits make the speed constant: 20 m at 10 m/s take 2 s, then comes the 0.5 s stop.
    // Arrivals fall at about 2, 4.5 and 7 s, so 8 s hold three of them.
    m.minMoveSpeed = m.maxMoveSpeed = 10.0f;
    m.stopTime = 0.5f;
    int arrivals = 0;
    float last = X(m);
    for (int i = 0; i < 60 * 8; ++i) {
        Frame();
        EXPECT_TRUE(m.isForward);
        // While it waits, the position has just dropped back to the start, so 0 is the lower bound
        // then; during a run the bound is the previous position.
        EXPECT_GE(X(m) + 1e-4f, m.shouldWait ? 0.0f : last) << "never travels backwards";
        if (X(m) < last) {
            ++arrivals;
            EXPECT_EQ(X(m), 0.0f) << "reappears at the start point";
            EXPECT_TRUE(m.shouldWait);
        }
        last = X(m);
    }
    EXPECT_EQ(arrivals, 3) << "2 s per run plus the 0.5 s stop";
}

TEST_F(MovingObstaclesTest, WithoutLoopItStopsAtTheFirstArrivalWithOneSoundShakeAndFallEffect) {
    Race();
    MovingObstacle& m = Slider();
    // With looping off, the slider must stay at the forward end. The long run gives a second
    // sound, shake or return journey time to show up, and the exact counts below rule them out.
    m.shouldLoop = false;
    m.soundType = InteractableSoundType::Wood;
    m.onFallParticle = EffectOn(m.gameObject(), "Dust");
    PutPlayerAt({0, 0, 9000});  // far away: the fall is heard and felt anyway
    Seconds(8.0);
    EXPECT_TRUE(m.shouldWait);
    EXPECT_FLOAT_EQ(X(m), 20.0f);
    ASSERT_EQ(impacts.played.size(), 1u);
    EXPECT_EQ(impacts.played[0].type, InteractableSoundType::Wood);
    EXPECT_FLOAT_EQ(impacts.played[0].spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(impacts.played[0].position.x, 20.0f);
    EXPECT_EQ(camera->shakes, std::vector<float>{0.3f});
    EXPECT_TRUE(m.onFallParticle->isPlaying());
}

TEST_F(MovingObstaclesTest, HiddenAndStillUntilTheStartTriggerGoesOffFrozenAfterTheFinish) {
    Race();
    MovingObstacle& m = Slider();
    Engine::GameObject* mesh = Engine::GameObject::CreateChild(m.obstacleTransform->gameObject().transform(), "Mesh");
    m.meshGO = mesh;
    Engine::GameObject* trigger = Trigger();
    m.triggerToStart = trigger;
    Seconds(1.0);
    EXPECT_FALSE(mesh->activeSelf());
    EXPECT_EQ(X(m), 0.0f);
    // Switching the trigger object off is the start signal; while it is active, the slider stays
    // hidden and in place.
    trigger->SetActive(false);
    Seconds(1.0);
    EXPECT_TRUE(mesh->activeSelf());
    EXPECT_GT(X(m), 1.0f);
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    // Read right after the status changes, before another frame runs, so the exact comparison
    // allows no further step at all.
    const float frozen = X(m);
    Seconds(1.0);
    EXPECT_EQ(X(m), frozen);
}

TEST_F(MovingObstaclesTest, DepartureSoundWithADirectionPlaysOnlyWhenSettingOffThatWay) {
    Race();
    MovingObstacle& m = Slider();
    // A crossing takes 1 s and each stop 0.25 s, so departures backwards come at about 1.25 and
    // 3.75 s: the two that the 6 s loop must catch.
    m.minMoveSpeed = m.maxMoveSpeed = 20.0f;
    m.stopTime = 0.25f;
    m.obsSoundOnShiftOnly = true;
    m.obsSoundDir = -1.0f;
    ObstacleSound* sound = SoundOn(m.obstacleTransform->gameObject(), false, 0.1f);
    m.obsSound = sound;
    PutPlayerAt({10, 0, 5});
    std::vector<bool> headingAtPlay;
    int last = 0;
    for (int i = 0; i < 60 * 6; ++i) {
        Frame();
        // A rise in the play count marks a new start of the sound, and the heading is noted in
        // that same frame.
        if (sound->playCount() > last) headingAtPlay.push_back(m.isForward);
        last = sound->playCount();
    }
    ASSERT_GE(headingAtPlay.size(), 2u);
    for (bool forward : headingAtPlay) EXPECT_FALSE(forward) << "only departures backwards";
}

TEST_F(MovingObstaclesTest, BounceThudsOnEveryLandingNearThePlayerAndNeverAtTheTop) {
    Race();
    Engine::GameObject* go = Engine::GameObject::Create("Bouncer");
    go->transform().SetPosition({0, 1, 0});
    auto* b = go->AddComponent<BouncingObstacles>();
    ObstacleSound* thud = SoundOn(*go, false, 2.0f);  // still playing at the next landing: restarted
    b->obsSound = thud;
    b->obsSoundPlayDistance = 30.0f;
    PutPlayerAt({0, 0, 20});
    std::vector<float> heightsAtThud;
    float topSpeed = 1e9f, bottomSpeed = 0.0f;
    float lastY = 1.0f;
    int last = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        Frame();
        const float y = go->transform().position().y;
        const float speed = std::fabs(y - lastY) / float(kFrame);
        // Keeps the slowest speed seen near the top and the fastest near the bottom. Frames
        // without movement are left out at the bottom, where they would say nothing about the
        // landing speed.
        if (y > 5.8f && y < 5.99f) topSpeed = std::min(topSpeed, speed);  // not the frame that stops on it
        if (y < 1.2f && speed > 0) bottomSpeed = std::max(bottomSpeed, speed);
        lastY = y;
        if (thud->playCount() > last) heightsAtThud.push_back(y);
        last = thud->playCount();
    }
    ASSERT_GE(heightsAtThud.size(), 2u);
    for (float y : heightsAtThud) EXPECT_FLOAT_EQ(y, 1.0f) << "thuds at the bottom only";
    EXPECT_NEAR(topSpeed, 1.0f, 0.15f);
    EXPECT_NEAR(bottomSpeed, 10.0f, 0.6f);

    const int thuds = thud->playCount();
    // 200 m away is far outside the 30 m play distance, so further bounces must leave the count
    // unchanged.
    PutPlayerAt({0, 0, 200});
    Seconds(6.0);
    EXPECT_EQ(thud->playCount(), thuds) << "silent beyond its radius";
}

}  // namespace
}  // namespace VoltrixTests
