#include "content/rigs/FinishProbe.h"
#include "content/rigs/RaceFixture.h"
#include "gameplay/track/FinishLineHandler.h"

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
    while (Engine::Time::timeAsDouble() < limit &&
           std::any_of(probes.begin(), probes.end(), [](FinishProbe* p) { return p->finishTime < 0; }))
        Frame();
    Seconds(8.0);  // the cars glide into their slots

    const auto* finish = TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->finishLineHandler.Get();
    ASSERT_NE(finish, nullptr);
    std::set<int> positions;
    for (int i = 0; i < 6; ++i) {
        auto& c = car(i);
        const FinishProbe& probe = *probes[static_cast<size_t>(i)];
        fmt::print("slot {} finished at {:.2f} s in position {} ({})\n", i, probe.finishTime, c.currentPosition + 1,
                   c.IsPlayer() ? "player" : "bot");
        EXPECT_GT(probe.finishTime, 0.0) << "car on slot " << i << " never finished";
        positions.insert(c.currentPosition);
        const auto& slot = finish->stopPosTarget[static_cast<size_t>(c.currentPosition)];
        const float lateral = Engine::Math::Dot(c.transform().position() - slot.position, slot.right());
        const float along = Engine::Math::Dot(c.transform().position() - slot.position, slot.forward());
        EXPECT_NEAR(along, 0.0f, 1.0f) << "slot " << i;
        EXPECT_LE(std::abs(lateral), 9.0f) << "slot " << i;
    }
    EXPECT_EQ(positions.size(), 6u) << "every car holds its own final position";
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::FinishLine);
}

}  // namespace
}  // namespace VoltrixTests
