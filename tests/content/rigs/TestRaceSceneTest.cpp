#include "content/rigs/RaceFixture.h"

#include "gameplay/track/StartLineHandler.h"

#include <fmt/format.h>

namespace VoltrixTests {
namespace {

class TestRaceSceneTest : public RaceFixture {};

TEST_F(TestRaceSceneTest, Smoke) {
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
    for (int i = 0; i < 6; ++i) {
        auto& c = car(i);
        auto p = c.transform().position();
        fmt::print("car {} at {} {} {} steer {}\n", i, p.x, p.y, p.z, c.SteerInput);
    }
    StartRace();
    FingerDown();
    for (int s = 0; s < 60; ++s) {
        Seconds(1.0);
        auto p = player().transform().position();
        fmt::print("t={} player {} {} {} speed {} kmh {} accel {} status {} dist {}\n", s, p.x, p.y, p.z,
                   player().Speed, player().SpeedKMPH, player().AccelInput, int(GameplayManager::raceStatus),
                   tracker(player()).CurrentDistanceCovered());
    }
}

}  // namespace
}  // namespace VoltrixTests
