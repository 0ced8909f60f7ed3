// A level's track is built from its file only when the file passes the track checks; one that
// fails them is not built, so the level manager's race has no cars rather than a broken road.
#include "content/scenes/ThemeScenes.h"
#include "gameplay/spline/SplineController.h"
#include "gameplay/track/FinishLineHandler.h"
#include "gameplay/track/StartLineHandler.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/StorageTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ThemeTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
    }
    void TearDown() override {
        unsetenv("VX_ASSETS_DIR");
        rt.reset();
    }
    // A copy of the shipped Toy House track 1 under a folder of the test's own, spoilt by `spoil`.
    void UseTrack(const std::function<void(nlohmann::json&)>& spoil) {
        std::ifstream in(fs::path(VX_SOURCE_ASSETS) / "tracks" / "ToyHouse" / "Track_1.json");
        nlohmann::json track = nlohmann::json::parse(in);
        spoil(track);
        fs::create_directories(assets.path() / "tracks" / "ToyHouse");
        std::ofstream(assets.path() / "tracks" / "ToyHouse" / "Track_1.json") << track.dump();
        setenv("VX_ASSETS_DIR", assets.path().c_str(), 1);
    }

    StorageTest::TempFolder assets;
    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
};

TEST_F(ThemeTrackTest, AGoodTrackIsBuiltWithItsCentreLineStartAndFinish) {
    UseTrack([](nlohmann::json&) {});
    Engine::GameObject* track = Content::BuildThemeTrack("ToyHouse", 1);
    ASSERT_NE(track, nullptr);
    EXPECT_NE(track->GetComponentInChildren<TorvaneArcadeRacing::Gameplay::Spline::SplineController>(),
              nullptr);
    EXPECT_NE(track->GetComponentInChildren<TorvaneArcadeRacing::Gameplay::StartLineHandler>(), nullptr);
    EXPECT_NE(track->GetComponentInChildren<TorvaneArcadeRacing::Gameplay::FinishLineHandler>(), nullptr);
}

TEST_F(ThemeTrackTest, ATrackThatFailsItsChecksOrCannotBeReadIsNotBuilt) {
    // An anchor 3 m past the one before it: well-formed, but it would tear a hole in the line.
    UseTrack([](nlohmann::json& t) {
        auto& a = t["anchors"];
        nlohmann::json close = a[1];
        close["position"][2] = a[1]["position"][2].get<double>() + 3.0;
        close.erase("in");
        close.erase("out");
        a.insert(a.begin() + 2, close);
    });
    EXPECT_EQ(Content::BuildThemeTrack("ToyHouse", 1), nullptr);
    UseTrack([](nlohmann::json& t) { t.erase("finishLine"); });
    EXPECT_EQ(Content::BuildThemeTrack("ToyHouse", 1), nullptr);
    EXPECT_EQ(Content::BuildThemeTrack("ToyHouse", 9), nullptr) << "no such file";
}

}  // namespace
