// The level manager: the counter repairs when the number of levels changed, moving through the
// play order, jumping to a level, and the level catalogue it plays from.
#include "core/GameDataManager.h"
#include "core/LevelCatalogue.h"
#include "core/TrackManager.h"
#include "gameplay/player/LevelCounters.h"
#include "support/SessionFixture.h"
#include "ui/localization/LocalizationManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::LevelCatalogue;
using TorvaneArcadeRacing::Singletons::TrackManager;
using Counters = TrackManager::Counters;

// Counters reads as play-order index, shown level, level total. RepairCounters is called as a
// static function on plain values, so these cases need no scene, save file or manager instance.
TEST(TrackManagerRepair, CountersFollowTheNumberOfLevels) {
    struct Case {
        const char* what;
        Counters saved;
        int32_t sum;
        size_t order;
        Counters expected;
    };
    // Worked by hand: with 20 levels grown to 25, a shown level of 23 is past the old 20, so the
    // index becomes 20, the first added entry, while a shown 7 keeps index 5. With 25 cut to 20,
    // index 22 wraps to 22 mod 20 = 2. When the total is unchanged, an index outside the order
    // goes to 0 instead of wrapping, and a shown level below 1 is rebuilt as index + 1, so 6 gives
    // 7.
    const Case cases[] = {
        {"levels added, player past the old end: the first new level", {2, 23, 20}, 25, 25, {20, 23, 25}},
        {"levels added, player still within the old ones: kept", {5, 7, 20}, 25, 25, {5, 7, 25}},
        {"levels removed, index past the new end: wraps", {22, 23, 25}, 20, 20, {2, 23, 20}},
        {"levels removed, index still inside: kept", {4, 30, 25}, 20, 20, {4, 30, 20}},
        {"first run: only the total is set", {0, 1, 0}, 21, 21, {0, 1, 21}},
        {"unchanged", {9, 40, 21}, 21, 21, {9, 40, 21}},
        {"an index past the play order is reset", {30, 31, 21}, 21, 21, {0, 31, 21}},
        {"a negative index from an edited save is reset", {-3, 4, 21}, 21, 21, {0, 4, 21}},
        {"a shown level below 1 from an edited save shows the level played", {6, -2, 21}, 21, 21, {6, 7, 21}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackManager::RepairCounters(c.saved, c.sum, c.order), c.expected) << c.what;
}

// Twenty levels, one theme of twenty tracks, with a repeat at the end to see which match wins.
LevelCatalogue TwentyLevels() {
    LevelCatalogue c;
    // The next three lists are parallel and indexed by theme number, so they must keep the same
    // length: theme 1 is "B", loads "OtherTheme" and has ten tracks.
    c.themeNames = {"A", "B"};
    c.sceneNames = {"Theme", "OtherTheme"};
    c.tracksInTheme = {10, 10};
    // Themes alternate and track numbers start at 1, so entry 0 is {0, 1}, entry 5 is {1, 3} and
    // entry 19 is {1, 10}. Even entries load "Theme" and odd ones "OtherTheme", which is how the
    // tests below tell from the scene which entry was played.
    for (int i = 0; i < 20; ++i) c.levelOrder.push_back({i % 2, i / 2 + 1});
    c.overrideLevel = false;
    return c;
}

class TrackManagerTest : public VoltrixTests::SessionFixture {
protected:
    // The order matters: levels() dereferences TrackManager::Instance(), so the component must be
    // added before UseCatalogue is called. The small catalogue is in place before AllowLaunch,
    // which keeps the tests independent of the shipped levels.
    void SetUp() override {
        SessionFixture::SetUp();
        Engine::GameObject::Create("TrackManager")->AddComponent<TrackManager>();
        levels().UseCatalogue(TwentyLevels());
        AllowLaunch();
    }
    // Valid only once SetUp has created the manager, as the instance pointer is dereferenced
    // unchecked.
    TrackManager& levels() { return *TrackManager::Instance(); }
    GameDataManager& data() { return *GameDataManager::Instance(); }
};

TEST_F(TrackManagerTest, SwitchLevelWrapsTheOrderWhileTheShownLevelCountsOn) {
    // Index 19 is the last of the twenty entries, so one step must wrap to 0, while the shown
    // level goes from 20 to 21 and never wraps with it.
    levels().currentLevel = 19;
    levels().currentVisualLevel = 20;
    levels().SwitchLevel();
    EXPECT_EQ(levels().currentLevel, 0);
    EXPECT_EQ(levels().currentVisualLevel, 21);
    EXPECT_EQ(TorvaneArcadeRacing::Gameplay::Player::LevelCounters::Current().currentVisualLevel, 21)
        << "the bots' catch-up sees the new level";

    // Both counters must stay where the first switch left them, at 0 and 21.
    levels().overrideLevel = true;
    levels().SwitchLevel();
    EXPECT_EQ(levels().currentLevel, 0) << "with overrideLevel the same level is played again";
    EXPECT_EQ(levels().currentVisualLevel, 21);
}

TEST_F(TrackManagerTest, FindLevelSetsBothCountersSavesAndLoadsTheLevelsScene) {
    auto order = TwentyLevels().levelOrder;
    // The pair already sits at entry 5, so a search that stopped at the first match would give
    // index 5 and shown level 6 instead of 20 and 21.
    order.push_back({1, 3});  // a second entry for theme 1, track 3: the last one wins
    levels().levelOrder = order;
    levels().FindLevel(1, 3);
    EXPECT_EQ(levels().currentLevel, 20);
    EXPECT_EQ(levels().currentVisualLevel, 21);
    // Checked before any frame has run: FindLevel writes the progress data during the call itself,
    // not when the scene arrives.
    EXPECT_EQ(data().gameProgressData.currentLevel, 20);
    EXPECT_EQ(data().gameProgressData.currentVisualLevel, 21);
    // At 60 frames a second this is 2 s, enough for the 1.6 s of waiting. Shortening it below that
    // would check the scene before it has changed.
    Frames(120);  // the switch's 100 ms and 1.5 s loading screen
    EXPECT_EQ(rt->activeScene().name(), "OtherTheme");
    // The save on disk holds the jump.
    std::string error;
    // Reading the file back and parsing it shows what a restart would see, which the in-memory
    // progress data checked above cannot prove.
    std::ifstream in(data().saveFilePath);
    std::stringstream text;
    text << in.rdbuf();
    auto saved = GameProgressData::FromJsonText(text.str(), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->currentLevel, 20);
    EXPECT_EQ(saved->currentVisualLevel, 21);
}

TEST_F(TrackManagerTest, FindLevelOfALevelNotInTheOrderStartsTheFirst) {
    // Starting away from the first level makes the reset visible: 0 and 1 can then come only from
    // the call.
    levels().currentLevel = 7;
    levels().currentVisualLevel = 8;
    // No entry has theme 5, so the search finds nothing and falls back to entry 0, whose theme 0
    // loads "Theme".
    levels().FindLevel(5, 1);
    EXPECT_EQ(levels().currentLevel, 0);
    EXPECT_EQ(levels().currentVisualLevel, 1);
    EXPECT_EQ(data().gameProgressData.currentLevel, 0);
    Frames(120);
    EXPECT_EQ(rt->activeScene().name(), "Theme");
}

TEST_F(TrackManagerTest, TheLauncherAsksForTheSavedLevelsSceneAndTheSceneKeepsTheRepairedCounters) {
    // The saved values go in before the switch, so that the launcher finds them when it starts up.
    data().gameProgressData.currentLevel = 25;  // saved when there were 30 levels
    data().gameProgressData.currentVisualLevel = 26;
    data().gameProgressData.totalLevel = 30;
    // Two waits follow because two loads happen in turn: the launcher first, then the level scene
    // that the manager asks for from there.
    session().SwitchScene(Content::kLauncherSceneName);
    Frames(120);
    // Back in the launcher, the manager asks for level 25 mod 20 = 5: theme 1.
    Frames(120);
    EXPECT_EQ(rt->activeScene().name(), "OtherTheme");
    EXPECT_EQ(levels().currentLevel, 5);
    // Only the index wraps. The shown level stays at 26 although just 20 levels exist, so the
    // player's count does not drop.
    EXPECT_EQ(levels().currentVisualLevel, 26);
    EXPECT_EQ(levels().totalLevels, 20);
    EXPECT_EQ(levels().currentThemeCount, 1);
}

TEST_F(TrackManagerTest, FrenchNamesReplaceTheAuthoredOnesWhileTheLocaleIsFrench) {
    LevelCatalogue seven = TwentyLevels();
    // All three per-theme lists grow to seven together. The play order still uses themes 0 and 1
    // only, which is enough because the names are replaced for the whole list.
    seven.themeNames = {"Toy House", "Metaverse", "Sky", "Port", "Chocolate", "Desert", "Space"};
    seven.sceneNames = {"Theme", "OtherTheme", "C", "D", "E", "F", "G"};
    seven.tracksInTheme = {10, 10, 1, 1, 1, 1, 1};
    levels().UseCatalogue(seven);
    auto* language = Engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    // The language is set before the scene switch, and the names are read after it.
    language->SetLanguage("fr");
    session().SwitchScene("Theme");
    Frames(120);
    EXPECT_EQ(levels().themeNames[0], "Maison de jouets");
    EXPECT_EQ(levels().themeNames[6], "Espace");
}

TEST(LevelCatalogue, TheShippedCatalogueHasSevenWorldsOfThreeTracksOrMoreInterleaved) {
    std::string error;
    std::ifstream in(LevelCatalogue::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    auto c = LevelCatalogue::FromJsonText(text.str(), "levels.json", error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->themeNames.size(), 7u);
    EXPECT_EQ(c->themeNames[0], "Toy House");
    EXPECT_TRUE(c->spawnBots);
    EXPECT_FALSE(c->overrideLevel) << "finishing a race advances the level";
    for (int32_t tracks : c->tracksInTheme) EXPECT_GE(tracks, 3);
    // Seven worlds with at least three tracks each need at least 7 x 3 = 21 entries.
    EXPECT_GE(c->levelOrder.size(), 21u);
    // Every track of every theme is played, and the first seven levels visit the seven worlds.
    std::set<std::pair<int32_t, int32_t>> played;
    // A set drops repeats, so an entry played twice does no harm and the loop below only asks
    // whether each pair occurs. Themes count from 0, tracks from 1.
    for (const auto& l : c->levelOrder) played.insert({l.themeCount, l.levelCount});
    for (size_t t = 0; t < 7; ++t)
        for (int32_t n = 1; n <= c->tracksInTheme[t]; ++n)
            EXPECT_TRUE(played.count({int32_t(t), n})) << t << "/" << n;
    std::set<int32_t> firstSeven;
    for (size_t i = 0; i < 7; ++i) firstSeven.insert(c->levelOrder[i].themeCount);
    EXPECT_EQ(firstSeven.size(), 7u);
}

TEST(LevelCatalogue, BrokenCataloguesAreRefusedWithTheFieldAtFault) {
    // The accepted baseline shows that the layout itself is valid, and that "spawnBots" and
    // "overrideLevel" may be left out.
    const std::string good =
        R"({"themeNames": ["A", "B"], "sceneNames": ["SA", "SB"], "tracksInTheme": [2, 1],
            "levelOrder": [{"themeCount": 0, "levelCount": 1}, {"themeCount": 1, "levelCount": 1}]})";
    std::string error;
    ASSERT_TRUE(LevelCatalogue::FromJsonText(good, "levels.json", error)) << error;
    struct Case {
        std::string text, expected;
    };
    // Each expected text is a fragment of the message, not the whole. The two "levelOrder[0]"
    // cases sit just past the limits: track 3 of 2, and theme 1 where only theme 0 exists.
    const Case cases[] = {
        {"{", "levels.json: not valid JSON"},
        {"[]", "one JSON object"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA", "SB"], "tracksInTheme": [1], "levelOrder": []})",
         "\"sceneNames\" has 2 entries for 1 themes"},
        {R"({"themeNames": ["A"], "sceneNames": ["../x"], "tracksInTheme": [1],
             "levelOrder": [{"themeCount": 0, "levelCount": 1}]})",
         "may hold only letters and digits"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA"], "tracksInTheme": [0],
             "levelOrder": [{"themeCount": 0, "levelCount": 1}]})",
         "tracksInTheme"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA"], "tracksInTheme": [2],
             "levelOrder": [{"themeCount": 0, "levelCount": 3}]})",
         "levelOrder[0]"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA"], "tracksInTheme": [2],
             "levelOrder": [{"themeCount": 1, "levelCount": 1}]})",
         "levelOrder[0]"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA"], "tracksInTheme": [2], "levelOrder": []})",
         "levelOrder"},
        {R"({"themeNames": ["A"], "sceneNames": ["SA"], "tracksInTheme": [2],
             "levelOrder": [{"themeCount": 0, "levelCount": 1}], "spawnBots": "yes"})",
         "\"spawnBots\" must be true or false"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(LevelCatalogue::FromJsonText(c.text, "levels.json", error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
    // A file that cannot be read leaves the proving ground to race on.
    const LevelCatalogue fallback = LevelCatalogue::Load("/no/such/levels.json");
    EXPECT_EQ(fallback.TrackPath(0), "Track/TestScene/Track_1");
}

}  // namespace
