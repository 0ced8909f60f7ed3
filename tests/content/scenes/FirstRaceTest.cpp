/*
 * Follows the way from the launcher into a race and through a restart, where a press has to start
 * the race. The tests wait in virtual time for each scene switch to finish before they press.
 */
#include "content/rigs/RaceFixture.h"
#include "content/scenes/FirstRace.h"

namespace VoltrixTests {

class FirstRaceTest : public RaceFixture {
protected:
    // The constructor runs before SetUp, which reads this flag and then stays in the launcher
    // scene.
    FirstRaceTest() { loadRaceScene = false; }
};

TEST_F(FirstRaceTest, TheLauncherGoesToTheProvingGroundAndAPressStartsTheRace) {
    Content::StartFirstRace();
    Seconds(2.0);  // the switch's 100 ms and 1.5 s loading screen
    ASSERT_EQ(rt->activeScene().name(), Content::kTestSceneName);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
    Seconds(0.5);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine) << "nothing starts without a press";

    FingerDown();
    Frames(2);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
    Seconds(2.0);
    EXPECT_GT(player().Speed, 5.0f) << "the held finger drives the car away";
}

TEST_F(FirstRaceTest, ARestartGetsTheStartPressAgain) {
    Content::StartFirstRace();
    Seconds(2.0);
    FingerDown();
    Frames(2);
    // Lifted first, so that the later FingerDown is a new press.
    FingerUp();
    session().SwitchScene(Content::kTestSceneName);
    Seconds(2.0);
    ASSERT_EQ(GameplayManager::raceStatus, RaceStatus::StartLine);
    FingerDown();
    Frames(2);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Race);
}

}  // namespace VoltrixTests
