// Windmills, pendulums and gates on the virtual clock, and the proximity switch they share.

#include "gameplay/obstacles/ObstacleFixture.h"
#include "gameplay/obstacles/RotatingObstacles.h"
#include "gameplay/obstacles/StaticObstacles.h"

#include <cmath>

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Obstacles::InteractableSoundType;
using TorvaneArcadeRacing::Gameplay::Obstacles::ObstacleType;
using TorvaneArcadeRacing::Gameplay::Obstacles::RotatingObstacles;
using TorvaneArcadeRacing::Gameplay::Obstacles::StaticObstacles;

// Builds static and rotating obstacles in code, steps the game frame by frame and reads back their
// angles, sounds, particles and camera shakes. A typical test sets the race status, places the
// player, advances some frames and only then checks, since the obstacles react while frames run.
// The status and the player's distance decide together whether an obstacle moves or makes noise,
// so both are set before the frame that should see them. The pendulum tests at the end build on
// the same helpers and split a run into single swings.
class RotatingObstaclesTest : public ObstacleFixture {
protected:
    // The type is written straight after the component is added and before any frame runs, so the
    // obstacle's first frame already sees it. Everything else keeps its default unless the test
    // changes it.
    RotatingObstacles& Rotating(ObstacleType type) {
        Engine::GameObject* go = Engine::GameObject::Create("Obstacle");
        auto* r = go->AddComponent<RotatingObstacles>();
        r->obstacleType = type;
        return *r;
    }
    // Folds angles above 180 into negatives, so a reading of 345 becomes -15 and a small turn
    // either way from rest stays a small number.
    static float YawOf(const RotatingObstacles& r) {
        float y = Engine::Math::EulerAngles(r.transform().localRotation()).y;
        return y > 180.0f ? y - 360.0f : y;
    }
};

// The effect of a static obstacle at the origin with a 10 m radius, the player at distance d.
TEST_F(RotatingObstaclesTest, ProximitySwitchStartsInsideStopsOutsideAndHoldsOnTheRadius) {
    // The state before the frame is part of the case because on the radius itself the distance
    // alone does not settle the result.
    struct Case {
        float d;
        bool playingBefore;
        bool playingAfter;
    };
    // With a radius of 10, a distance of 9 starts a stopped effect and 11 stops a playing one,
    // while exactly 10 leaves either state as it was. Both comparisons are therefore strict.
    const Case cases[] = {{9.0f, false, true},  {9.0f, true, true},  {10.0f, false, false},
                          {10.0f, true, true},  {11.0f, true, false}, {11.0f, false, false}};
    Race();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d = " << c.d << (c.playingBefore ? ", playing" : ", stopped"));
        Engine::GameObject* go = Engine::GameObject::Create("Static");
        auto* obstacle = go->AddComponent<StaticObstacles>();
        Engine::ParticleSystem* effect = EffectOn(*go);
        // The offset makes the two ways of measuring differ: at d = 9 the effect itself is sqrt(81
        // + 25), about 10.3 m, from the player, which would count as outside.
        effect->transform().SetLocalPosition({0, 0, 5});  // an effect is measured from the obstacle
        obstacle->obsParticle = effect;
        obstacle->obsParticleDistance = 10.0f;
        ObstacleSound* sound = SoundOn(*go, true);
        obstacle->obsSound = sound;
        obstacle->obsSoundPlayDistance = 10.0f;
        PutPlayerAt({c.d, 0, 0});
        // Starting both by hand sets the earlier state directly, and the single frame below must
        // then be enough to switch them.
        if (c.playingBefore) {
            effect->Play();
            sound->Play();
        }
        Frame();
        EXPECT_EQ(effect->isPlaying(), c.playingAfter);
        EXPECT_EQ(sound->isPlaying(), c.playingAfter);
        if (!c.playingAfter) {
            EXPECT_EQ(effect->particleCount(), 0) << "stopped and cleared at once";
        }
        Engine::Destroy(go);
        Frame();
    }
}

// The first three steps show the switch working both ways, so the last check means something: the
// sound is playing, the player is 50 m away against a radius of 10, and only the finished race
// keeps it on.
TEST_F(RotatingObstaclesTest, StaticObstacleLeavesEverythingAsItIsOnceThePlayerFinishes) {
    Race();
    Engine::GameObject* go = Engine::GameObject::Create("Static");
    auto* obstacle = go->AddComponent<StaticObstacles>();
    ObstacleSound* sound = SoundOn(*go, true);
    obstacle->obsSound = sound;
    obstacle->obsSoundPlayDistance = 10.0f;
    PutPlayerAt({5, 0, 0});
    Frame();
    EXPECT_TRUE(sound->isPlaying());
    PutPlayerAt({50, 0, 0});
    Frame();
    EXPECT_FALSE(sound->isPlaying());
    PutPlayerAt({5, 0, 0});
    Frame();
    EXPECT_TRUE(sound->isPlaying()) << "back on when the player returns";
    // The status and the move both land before the next frame, so the obstacle never sees the far
    // player while the race still runs.
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    PutPlayerAt({50, 0, 0});
    Frame();
    EXPECT_TRUE(sound->isPlaying());
}

// A crash still counts as a running race here, while the start and finish lines do not. The
// alwaysAnimate flag overrides the status on both of those lines.
TEST_F(RotatingObstaclesTest, WindmillTurnsOnlyWhileTheRaceRunsOrWhenAlwaysAnimated) {
    struct Case {
        RaceStatus status;
        bool alwaysAnimate;
        bool turns;
    };
    const Case cases[] = {{RaceStatus::Idle, false, false},      {RaceStatus::StartLine, false, false},
                          {RaceStatus::Race, false, true},       {RaceStatus::Crashed, false, true},
                          {RaceStatus::FinishLine, false, false}, {RaceStatus::StartLine, true, true},
                          {RaceStatus::FinishLine, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << int(c.status) << ", alwaysAnimate " << c.alwaysAnimate);
        GameplayManager::raceStatus = c.status;
        // A new windmill for each case starts from zero, so the angle read below belongs to that
        // case alone.
        RotatingObstacles& mill = Rotating(ObstacleType::FullyRotating);
        mill.alwaysAnimate = c.alwaysAnimate;
        Frames(30);  // half a second at 30 degrees a second
        // The absolute value leaves the direction of turn open. One frame turns the mill by 30 /
        // 60 = 0.5 degrees, so the tolerance of 0.6 covers being one frame early or late.
        EXPECT_NEAR(std::fabs(YawOf(mill)), c.turns ? 15.0f : 0.0f, 0.6f);
        Engine::Destroy(&mill.gameObject());
        Frame();
    }
}

// Two independent conditions are tested side by side: one obstacle waits for its trigger object to
// go inactive, the other for the player to come within its particle distance.
TEST_F(RotatingObstaclesTest, StartTriggerAndProximityEffectHoldTheObstacleBack) {
    Race();
    RotatingObstacles& gated = Rotating(ObstacleType::FullyRotating);
    Engine::GameObject* trigger = Trigger();
    gated.triggerToStart = trigger;
    gated.dontStartUnlessTriggered = true;
    RotatingObstacles& near = Rotating(ObstacleType::FullyRotating);
    near.transform().SetPosition({100, 0, 0});
    near.obsParticle = EffectOn(near.gameObject());
    near.obsParticleDistance = 20.0f;
    PutPlayerAt({0, 0, 0});  // 100 m from the second obstacle
    Frames(30);
    EXPECT_EQ(YawOf(gated), 0.0f) << "waits while its trigger is active";
    EXPECT_EQ(YawOf(near), 0.0f) << "stands still while the player is far";
    // Deactivating the trigger object is what releases the first obstacle. The player at 85 is 15
    // m from the second one, inside its 20 m.
    trigger->SetActive(false);
    PutPlayerAt({85, 0, 0});
    Frames(30);
    EXPECT_NEAR(YawOf(gated), 15.0f, 0.6f);
    // Looser than the check above: at 30 degrees a second, more than 10 degrees still passes if
    // the start comes a few frames late.
    EXPECT_GT(YawOf(near), 10.0f);
    EXPECT_TRUE(near.obsParticle->isPlaying());
    PutPlayerAt({80, 0, 0});  // exactly on the radius: keeps moving
    const float before = YawOf(near);
    Frames(6);
    EXPECT_GT(YawOf(near), before);
    PutPlayerAt({0, 0, 0});
    // The frame that notices the distant player runs before the angle is taken, so the exact
    // comparison below covers only frames after the stop.
    Frame();
    const float stopped = YawOf(near);
    Frames(6);
    EXPECT_EQ(YawOf(near), stopped);
}

// A gate with every default: +1 at 50 degrees a second, a 1 s pause, back at 10 degrees a
// second, another pause, and so on between -45 and +45. The swing starts after its initial 1 s.
TEST_F(RotatingObstaclesTest, GateDefaultCycleIsFastOutPauseSlowBackPause) {
    Race();
    RotatingObstacles& gate = Rotating(ObstacleType::ShutOpen);
    gate.rotationAxis = {0, 1, 0};
    // One swing of the target angle, with times in virtual seconds. The start target is the value
    // before the first moving frame.
    struct Phase {
        int direction;
        double start, end;
        float startTarget, endTarget;
    };
    std::vector<Phase> phases;
    double t = 0.0;
    float lastTarget = gate.targetRotationAngle;
    bool moving = false;
    // 26 seconds leave room for three swings: the slow one alone covers 90 degrees at 10 a second,
    // which takes 9 s.
    for (int i = 0; i < 60 * 26; ++i) {
        Frame();
        t += kFrame;
        const float target = gate.targetRotationAngle;
        const bool movedNow = target != lastTarget && !gate.isPaused;
        if (movedNow && !moving) phases.push_back({target > lastTarget ? 1 : -1, t, t, lastTarget, target});
        // The second condition catches the frame in which the pause begins. Without it the phase
        // would keep the target of the last moving frame instead of the one the gate settles on. A
        // phase exists whenever either condition holds, because the first moving frame has pushed
        // one.
        if (movedNow || (moving && gate.isPaused)) {
            phases.back().end = t;
            phases.back().endTarget = target;
        }
        moving = !gate.isPaused && movedNow;
        lastTarget = target;
        // The angle actually shown may pass the 45 degree end by 2 degrees at most, checked in
        // every frame.
        EXPECT_LE(std::fabs(gate.currentRotationAngle), 47.0f);
    }
    ASSERT_GE(phases.size(), 3u);
    EXPECT_NEAR(phases[0].start, 1.0, 3 * kFrame) << "the initial delay";
    const float speeds[] = {50.0f, 10.0f, 50.0f};
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(testing::Message() << "phase " << p);
        EXPECT_EQ(phases[p].direction, p == 1 ? -1 : 1);
        EXPECT_FLOAT_EQ(phases[p].endTarget, p == 1 ? -45.0f : 45.0f) << "clamped to the end";
        if (p > 0) {
            EXPECT_NEAR(phases[p].start - phases[p - 1].end, 1.0, 3 * kFrame) << "pause at the end";
        }
        // The smoothing lags behind the target, so the swing runs past the end before it turns.
        const double duration = phases[p].end - phases[p].start;
        const float travelled = std::fabs(phases[p].endTarget - phases[p].startTarget);
        // Time multiplied by speed is at least the distance covered, and the lag may add up to 0.9
        // s. For the slow swing of 90 degrees that allows 9 to 9.9 s, for the fast one back 1.8 to
        // 2.7 s.
        EXPECT_GT(duration * speeds[p], travelled);
        EXPECT_LT(duration * speeds[p], travelled + speeds[p] * 0.9f);
    }
}

TEST_F(RotatingObstaclesTest, GateThatDoesNotLoopFallsShutOnceWithSoundShakeAndDustEvenFarAway) {
    Race();
    RotatingObstacles& gate = Rotating(ObstacleType::ShutOpen);
    gate.rotationAxis = {1, 0, 0};
    gate.shouldLoop = false;
    gate.soundType = InteractableSoundType::Container;
    gate.transform().SetPosition({0, 2, 50});
    gate.onFallParticle = EffectOn(gate.gameObject(), "Dust");
    PutPlayerAt({0, 0, 5000});
    // Enough for the default 1 s delay and one fast swing: even 90 degrees at 50 a second take 1.8
    // s, plus at most 0.9 s of lag.
    Seconds(4.0);
    EXPECT_TRUE(gate.isFreezed);
    ASSERT_EQ(impacts.played.size(), 1u);
    EXPECT_EQ(impacts.played[0].type, InteractableSoundType::Container);
    EXPECT_FLOAT_EQ(impacts.played[0].spatialBlend, 0.0f);
    EXPECT_NEAR(Engine::Math::Distance(impacts.played[0].position, {0, 2, 50}), 15.0f, 1e-3f)
        << "15 m out from the obstacle, along its up";
    // The distance alone would also accept a point 15 m below the obstacle, so the height settles
    // which side it is on.
    EXPECT_GT(impacts.played[0].position.y, 2.0f);
    EXPECT_EQ(camera->shakes, std::vector<float>{0.3f});
    EXPECT_TRUE(gate.onFallParticle->isPlaying());
    // Taken once the gate is frozen. The next 20 s would let a looping gate pause and swing back,
    // so an exactly equal rotation shows that it has really ended.
    const Engine::Quaternion shut = gate.transform().localRotation();
    Seconds(20.0);
    EXPECT_EQ(impacts.played.size(), 1u);
    EXPECT_EQ(camera->shakes.size(), 1u);
    EXPECT_EQ(gate.transform().localRotation(), shut) << "stopped for good";
}

// Swings of a pendulum: counts the sound's starts per swing and notes the angle of each.
class PendulumTest : public RotatingObstaclesTest {
protected:
    RotatingObstacles& Pendulum(bool atHalf, float soundDir) {
        RotatingObstacles& p = Rotating(ObstacleType::SemiRotating);
        p.rotationAxis = {0, 0, 1};
        p.rotateSpeed = 60.0f;
        p.obsSoundAtHalf = atHalf;
        p.obsSoundDir = soundDir;
        p.obsSound = SoundOn(p.gameObject(), false, 0.1f);
        return p;
    }
    // Holds what happened between two changes of direction. A frame with new plays adds one angle,
    // read after that frame.
    struct Swing {
        int direction;
        int plays = 0;
        std::vector<float> anglesAtPlay;
    };
    // Needs a pendulum whose sound has not played yet, because the play count is compared with a
    // start of zero.
    std::vector<Swing> Run(RotatingObstacles& p, double seconds) {
        std::vector<Swing> swings;
        int lastCount = 0, lastDir = 0;
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            // Read before the frame, since the frame may reverse the direction itself, and a sound
            // started in it still belongs to the old swing.
            const int dirBefore = p.rotateDirection;
            Frame();
            // Paused frames leave lastCount alone, so a play during a pause is credited to the
            // first moving frame after it.
            if (p.isPaused) continue;
            if (dirBefore != lastDir) swings.push_back({dirBefore});
            lastDir = dirBefore;
            const int count = p.obsSound->playCount();
            if (count > lastCount) {
                swings.back().plays += count - lastCount;
                swings.back().anglesAtPlay.push_back(p.currentRotationAngle);
            }
            lastCount = count;
        }
        return swings;
    }
};

TEST_F(PendulumTest, MiddleOfSwingSoundPlaysOncePerSwingNearTheMiddleOnly) {
    Race();
    RotatingObstacles& p = Pendulum(true, 0.0f);
    PutPlayerAt({0, 0, 20});
    const auto swings = Run(p, 12.0);
    ASSERT_GE(swings.size(), 5u);
    // The first and last swings may be partial and are left out. With at least five recorded,
    // three or more remain to be checked.
    for (size_t i = 1; i + 1 < swings.size(); ++i) {  // whole swings only
        SCOPED_TRACE(testing::Message() << "swing " << i);
        EXPECT_EQ(swings[i].plays, 1);
        // A share of 0.35 of 90 degrees allows the sound within 31.5 degrees of the middle.
        for (float a : swings[i].anglesAtPlay) EXPECT_LE(std::fabs(a / 90.0f), 0.35f);
    }
    Engine::Destroy(&p.gameObject());
    Frame();

    RotatingObstacles& far = Pendulum(true, 0.0f);
    PutPlayerAt({0, 0, 500});
    for (const auto& swing : Run(far, 6.0)) EXPECT_EQ(swing.plays, 0) << "the player is beyond the radius";
}

TEST_F(PendulumTest, SwingSoundWithADirectionPlaysOnlyForSwingsThatWay) {
    Race();
    for (float dir : {1.0f, -1.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "obsSoundDir " << dir);
        RotatingObstacles& p = Pendulum(false, dir);
        PutPlayerAt({0, 0, 20});
        const auto swings = Run(p, 8.0);
        ASSERT_GE(swings.size(), 4u);
        // Unlike the test above, this one checks the first and last swings too, so even a swing
        // cut short must already have played its sound. A direction of 0 accepts both ways.
        for (const auto& swing : swings) {
            const bool wanted = dir == 0.0f || float(swing.direction) == dir;
            EXPECT_EQ(swing.plays, wanted ? 1 : 0) << "swing direction " << swing.direction;
        }
        Engine::Destroy(&p.gameObject());
        Frame();
    }
}

}  // namespace
}  // namespace VoltrixTests
