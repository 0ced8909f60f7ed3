#include "content/rigs/FinishProbe.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/core/AllocationCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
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
    float completionWhileRacing = 0.0f;
    std::vector<RaceStatus> last(6, RaceStatus::Race);
    while (Engine::Time::timeAsDouble() < limit &&
           std::any_of(probes.begin(), probes.end(), [](FinishProbe* p) { return p->finishTime < 0; })) {
        Frame();
        if (GameplayManager::raceStatus == RaceStatus::Race)
            completionWhileRacing = session().currentLvlCompletionPercent;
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
        EXPECT_LE(std::abs(lateral), 1.0f) << "slot " << i;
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
    // The HUD fill and the bots' catch-up read the completion: it runs up to the finish line,
    // not to the end of the centre line beyond the parking.
    EXPECT_GT(completionWhileRacing, 0.99f);
    EXPECT_FLOAT_EQ(session().currentLvlCompletionPercent, 1.0f);
}

// Shortest distance from `p` to the track's centre line.
float DistanceFromCentreLine(const std::vector<Engine::Vector3>& line, const Engine::Vector3& p) {
    float best = std::numeric_limits<float>::infinity();
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const Engine::Vector3 ab = line[k + 1] - line[k];
        const float t = Engine::Math::Clamp01(Engine::Math::Dot(p - line[k], ab) / Engine::Math::SqrMagnitude(ab));
        best = std::min(best, Engine::Math::Distance(p, line[k] + ab * t));
    }
    return best;
}

TEST_F(WholeRaceTest, FinishedBotsKeepTheirPlacesAndParkInTheirSlotsOnTheRoadWhileThePlayerRaces) {
    std::vector<FinishProbe*> probes;
    for (int i = 0; i < 5; ++i) probes.push_back(car(i).gameObject().AddComponent<FinishProbe>());
    StartRace();  // the player never touches the screen: it stays racing on the grid
    std::vector<int> changesAfterFinish(5, 0);
    std::vector<int> heldPosition(5, -1);
    auto allFinished = [&] {
        return std::all_of(probes.begin(), probes.end(), [](FinishProbe* p) { return p->finishTime >= 0; });
    };
    while (Engine::Time::timeAsDouble() < 150.0 && !allFinished()) {
        Frame();
        for (int i = 0; i < 5; ++i) {
            if (car(i).botStatus != RaceStatus::FinishLine) continue;
            auto& held = heldPosition[static_cast<size_t>(i)];
            if (held >= 0 && held != car(i).currentPosition) ++changesAfterFinish[static_cast<size_t>(i)];
            held = car(i).currentPosition;
        }
    }
    ASSERT_TRUE(allFinished()) << "the bots did not all finish";
    Seconds(10.0);  // still racing: the standings keep running while the bots park
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::Race);

    const auto* finish = TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->finishLineHandler.Get();
    const float halfWidth = spline().splinePointDatas.back().offsetDistance;
    for (int i = 0; i < 5; ++i) {
        auto& c = car(i);
        const FinishProbe& probe = *probes[static_cast<size_t>(i)];
        EXPECT_EQ(changesAfterFinish[static_cast<size_t>(i)], 0) << "slot " << i << " was re-ranked after finishing";
        // Its place is the number of bots that crossed the line before it.
        const auto ahead = std::count_if(probes.begin(), probes.end(),
                                         [&](FinishProbe* p) { return p->finishTime < probe.finishTime; });
        EXPECT_EQ(c.currentPosition, ahead) << "slot " << i;
        const auto& slot = finish->stopPosTarget[static_cast<size_t>(c.currentPosition)];
        EXPECT_LT(Engine::Math::Distance(c.transform().position(), slot.position), 1.0f) << "slot " << i;
        EXPECT_LT(DistanceFromCentreLine(spline().SplineMiniPoints(), c.transform().position()), halfWidth - 1.0f)
            << "slot " << i << " parked off the road";
    }
    EXPECT_EQ(player().currentPosition, 5);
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
