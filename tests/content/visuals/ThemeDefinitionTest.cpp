// Theme files: the shipped ones load and differ at a glance; broken ones are refused with a
// message naming the field, and a missing one falls back to the default look.

#include "content/rigs/TestRaceScene.h"
#include "content/themes/ThemeDefinition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using namespace Content::Themes;

// Each sky's top colour goes into a set as an RGB triple, so equal skies collapse into one entry
// and the set's size counts the distinct ones.
TEST(ThemeDefinition, EveryShippedThemeLoadsWithItsOwnSkyAndProps) {
    std::set<std::tuple<float, float, float>> skies;
    std::vector<std::string> names(std::begin(kThemeNames), std::end(kThemeNames));
    names.push_back(kTestSceneTheme);
    for (const std::string& name : names) {
        auto loaded = LoadTheme(Content::AssetsRoot() / "themes" / (name + ".json"));
        // This has to be fatal because the next line dereferences the loaded theme. The message
        // guards against an empty error list before taking its first entry.
        ASSERT_TRUE(loaded.ok()) << name << ": " << (loaded.errors.empty() ? "" : loaded.errors.front());
        const ThemeDefinition& t = *loaded.theme;
        EXPECT_EQ(t.name, name);
        EXPECT_FALSE(t.props.empty()) << name;
        EXPECT_LT(t.fogStart, t.fogEnd) << name;
        skies.insert({t.skyTop.r, t.skyTop.g, t.skyTop.b});
    }
    // Seven worlds recognisable by their sky alone (the proving ground may share one).
    EXPECT_GE(skies.size(), std::size(kThemeNames));
}

TEST(ThemeDefinition, ReadsColoursNumbersAndProps) {
    // ParseTheme works on text alone, so no file is needed; its second argument is the name that
    // error messages quote. Channel ff is 255 of 255, so "#ff0000" must read as (1, 0, 0).
    auto r = ParseTheme(R"({"name": "T", "sky": {"top": "#ff0000"}, "fog": {"start": 10, "end": 20},
        "props": [{"kind": "pine", "perHundredMetres": 2, "colors": ["#00ff00"]}], "seed": 9})",
                        "t.json");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.theme->skyTop, Engine::Color(1, 0, 0));
    EXPECT_FLOAT_EQ(r.theme->fogEnd, 20.0f);
    // The count is asserted first because the lines below index the first prop.
    ASSERT_EQ(r.theme->props.size(), 1u);
    EXPECT_EQ(r.theme->props[0].kind, PropKind::Pine);
    EXPECT_EQ(r.theme->props[0].colors[0], Engine::Color(0, 1, 0));
    EXPECT_EQ(r.theme->seed, 9u);
}

TEST(ThemeDefinition, BrokenFilesAreRefusedNamingTheField) {
    // Each row pairs a bad text with a fragment that the first error must contain. Fields inside a
    // list carry their index, as in props[0].kind, so an author can find the entry.
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {"{ not json", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"sky": {"top": "red"}})", "sky.top"},
        {R"({"sky": {"top": "#12345g"}})", "sky.top"},
        {R"({"fog": {"start": 300, "end": 100}})", "fog.end"},
        {R"({"sun": {"pitch": -5}})", "sun.pitch"},
        {R"({"props": [{"kind": "dragon"}]})", "props[0].kind"},
        {R"({"props": {"kind": "tree"}})", "props"},
        {R"({"seed": -3})", "seed"},
        {R"({"colors": {"asphalt": 7}})", "colors.asphalt"},
    };
    for (const auto& c : cases) {
        // Each case breaks a single thing, so the first error is the one that must name both the
        // field and the file.
        auto r = ParseTheme(c.json, "broken.json");
        EXPECT_FALSE(r.ok()) << c.json;
        ASSERT_FALSE(r.errors.empty()) << c.json;
        EXPECT_NE(r.errors.front().find(c.field), std::string::npos) << r.errors.front();
        EXPECT_NE(r.errors.front().find("broken.json"), std::string::npos) << r.errors.front();
    }
}

TEST(ThemeDefinition, AMissingThemeFallsBackToTheDefaultLook) {
    // The fallback keeps the requested name rather than the default's, takes its sky from
    // Default(), and has no props, so a caller gets a usable theme even when the name is wrong.
    const ThemeDefinition t = LoadThemeOrDefault(Content::AssetsRoot(), "NoSuchWorld");
    EXPECT_EQ(t.name, "NoSuchWorld");
    EXPECT_EQ(t.skyTop, ThemeDefinition::Default().skyTop);
    EXPECT_TRUE(t.props.empty());
}

}  // namespace
