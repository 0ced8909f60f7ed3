// Every level of the shipped catalogue has a track that loads, passes the track checks and has
// what a race here is made of: kickers, a jump over a gap, banked curves and a change of width;
// and every world has its look.
#include "TrackTestFiles.h"

#include "content/themes/ThemeDefinition.h"
#include "content/track/TrackData.h"
#include "content/track/TrackValidator.h"
#include "core/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

namespace {

using namespace TorvaneArcadeRacing::Content;
using TorvaneArcadeRacing::Singletons::LevelCatalogue;

TEST(LevelTracks, EveryLevelHasARaceWorthyTrackAndEveryWorldItsLook) {
    const LevelCatalogue catalogue = LevelCatalogue::Load(LevelCatalogue::DefaultPath());
    ASSERT_EQ(catalogue.sceneNames.size(), 7u);
    std::set<std::string> trackNames;
    for (size_t theme = 0; theme < catalogue.sceneNames.size(); ++theme) {
        const std::string& scene = catalogue.sceneNames[theme];
        const auto look = Content::Themes::LoadTheme(TrackTest::AssetsRoot() / "themes" / (scene + ".json"));
        EXPECT_TRUE(look.ok()) << scene << " has no theme of its own";
        for (int n = 1; n <= catalogue.tracksInTheme[theme]; ++n) {
            const std::string name = fmt::format("{}/Track_{}", scene, n);
            auto loaded = LoadTrackData(TrackData::PathFor(TrackTest::AssetsRoot(), scene, n));
            ASSERT_TRUE(loaded.ok()) << name << ": " << (loaded.errors.empty() ? "" : loaded.errors[0]);
            const TrackData& track = *loaded.track;
            for (const std::string& e : TrackValidator::Validate(track, name).errors) ADD_FAILURE() << e;
            bool gap = false, banked = false;
            std::set<float> widths;
            for (const auto& a : track.anchors) {
                gap |= a.gap;
                banked |= std::abs(a.bank) >= 5.0f;
                widths.insert(a.spline.offsetDistance);
            }
            EXPECT_FALSE(track.ramps.empty()) << name << " has no kicker";
            EXPECT_TRUE(gap) << name << " has no jump over a gap";
            EXPECT_TRUE(banked) << name << " has no banked curve";
            EXPECT_GE(widths.size(), 2u) << name << " never changes width";
            EXPECT_TRUE(trackNames.insert(track.name).second)
                << name << " shares its name \"" << track.name << "\"";
        }
    }
}

}  // namespace
