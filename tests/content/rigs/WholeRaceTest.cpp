#include "content/rigs/FinishProbe.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/core/AllocationCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace VoltrixTests {
namespace {

class WholeRaceTest : public RaceFixture {};

TEST_F(WholeRaceTest, SixCarsFinishAndParkInTheSlotsOfTheirPositions) {
    std::vector<FinishProbe*> probes;
    for (int i = 0; i < 6; ++i) probes.push_back(car(i).gameObject().AddComponent<FinishProbe>());
    StartRace();
    FingerDown();
    const double limit = 120.0;
    int crashes = 0;
    std::vector<RaceStatus> last(6, RaceStatus::Race);
    while (Engine::Time::timeAsDouble() < limit &&
           std::any_of(probes.begin(), probes.end(), [](FinishProbe* p) { return p->finishTime < 0; })) {
        Frame();
        for (int i = 0; i < 6; ++i) {
            const RaceStatus now = car(i).IsPlayer() ? GameplayManager::raceStatus : car(i).botStatus;
            if (now == RaceStatus::Crashed && last[static_cast<size_t>(i)] != RaceStatus::Crashed) ++crashes;
            last[static_cast<size_t>(i)] = now;
        }
    }
    fmt::print("crashes during the race: {}\n", crashes);
    Seconds(8.0);  // the cars glide into their slots

    const auto* finish =
        TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->finishLineHandler.Get();
    ASSERT_NE(finish, nullptr);
    std::set<int> positions;
    for (int i = 0; i < 6; ++i) {
        auto& c = car(i);
        const FinishProbe& probe = *probes[static_cast<size_t>(i)];
        fmt::print("slot {} finished at {:.2f} s in position {} ({})\n", i, probe.finishTime,
                   c.currentPosition + 1, c.IsPlayer() ? "player" : "bot");
        EXPECT_GT(probe.finishTime, 0.0) << "car on slot " << i << " never finished";
        positions.insert(c.currentPosition);
        const auto& slot = finish->stopPosTarget[static_cast<size_t>(c.currentPosition)];
        const float lateral = Engine::Math::Dot(c.transform().position() - slot.position, slot.right());
        const float along = Engine::Math::Dot(c.transform().position() - slot.position, slot.forward());
        EXPECT_NEAR(along, 0.0f, 1.0f) << "slot " << i;
        EXPECT_LE(std::abs(lateral), 9.0f) << "slot " << i;
    }
    EXPECT_EQ(positions.size(), 6u) << "every car holds its own final position";
    // The player's place is the number of bots that crossed the line before it.
    const FinishProbe& mine = *probes[5];
    const auto aheadOfPlayer = std::count_if(probes.begin(), probes.end() - 1,
                                             [&](FinishProbe* p) { return p->finishTime < mine.finishTime; });
    EXPECT_EQ(player().currentPosition, aheadOfPlayer);
    EXPECT_EQ(session().currentPlayerRank, player().currentPosition);
    // About 2.4 km at a top speed of 52 m/s for the player and 39 to 65 m/s for the bots.
    for (const FinishProbe* p : probes) {
        EXPECT_GT(p->finishTime, 40.0);
        EXPECT_LT(p->finishTime, 80.0);
    }
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::FinishLine);
}

// The cars' own per-frame and per-step work (tracker, driving model, ground rays); the world
// step and the standings are the physics' and the session's to keep allocation-free.
TEST_F(WholeRaceTest, TheCarsPerFrameAndPerStepWorkAllocatesNothing) {
    StartRace();
    FingerDown();
    Seconds(3.0);  // every car up to speed, every lazy buffer grown
    size_t allocations = 0;
    {
        EngineTest::AllocationScope scope;
        for (int frame = 0; frame < 60; ++frame) {
            for (int i = 0; i < 6; ++i) {
                SphereController& c = car(i);
                c.FixedUpdate();
                tracker(c).Update();
                c.Update();
            }
        }
        allocations = scope.count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace VoltrixTests
