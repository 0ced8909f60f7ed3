/*
 * These tests check how sprite sizes are read from SVG text and how an atlas is filled from a
 * folder of SVG files. The atlas tests write two small files to a temporary folder, call Load to
 * register the sprites, then Rasterise to produce the pixels, and read single texels back. The
 * helper program is chosen through an environment variable, which one test points at a path that
 * does not exist.
 */
#include <gtest/gtest.h>

#include "platform/ui/SpriteAtlas.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using Engine::UI::SpriteAtlas;

namespace {

TEST(SpriteAtlasTest, SizesComeFromTheRootSvgInPixels) {
    struct Case {
        const char* text;
        bool ok;
        float w, h;
    };
    // Single quotes, a px suffix and either attribute order are accepted, and width and height win
    // over the viewBox. "stroke-width" must not pass for "width". Relative units, a zero size, an
    // unclosed tag and another root element are all refused.
    const Case cases[] = {
        {R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="96" height="24">)", true, 96, 24},
        {R"(<svg height='8' width="12.5px" viewBox="0 0 25 16">)", true, 12.5f, 8},
        {R"(<svg stroke-width="3" width="40" height="10">)", true, 40, 10},
        {R"(<svg stroke-width="3" height="10">)", false, 0, 0},
        {R"(<svg width="100%" height="10">)", false, 0, 0},
        {R"(<svg width="2em" height="10">)", false, 0, 0},
        {R"(<svg width="0" height="10">)", false, 0, 0},
        {R"(<svg viewBox="0 0 10 10">)", false, 0, 0},
        {R"(<svg width="10" height="10")", false, 0, 0},
        {R"(<html width="10" height="10">)", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from -1 makes a call that reports success without writing the sizes fail the
        // comparisons below.
        float w = -1, h = -1;
        EXPECT_EQ(SpriteAtlas::SvgSizeFromText(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_FLOAT_EQ(w, c.w);
            EXPECT_FLOAT_EQ(h, c.h);
        }
    }
}

// The art is drawn by the braxel-art helper; without it the atlas stays transparent (the
// interface draws its flat shapes) and says why, instead of failing the game.
class SpriteAtlasArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("vx-atlas-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads the folder.
        std::ofstream(dir_ / "Red.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8">)"
                                        << R"(<rect width="16" height="8" fill="#ff0000"/></svg>)";
        std::ofstream(dir_ / "Sizeless.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)";
    }
    void TearDown() override {
        // The environment belongs to the whole process; left set, the variable would carry over
        // into later tests.
        unsetenv("VX_ART_TOOL");
        std::filesystem::remove_all(dir_);
    }
    // The RGBA at the middle of a sprite.
    std::array<int, 4> Middle(const SpriteAtlas& atlas, const char* name) {
        // The name must be in the atlas, as the result is used without a null check.
        const Engine::UI::Sprite* s = atlas.Find(name);
        const float u = (s->uvMin.x + s->uvMax.x) * 0.5f, v = (s->uvMin.y + s->uvMax.y) * 0.5f;
        const int x = int(u * float(atlas.width())), y = int(v * float(atlas.height()));
        // Rows follow each other with four bytes per pixel: in an atlas 64 wide, (16, 8) starts at
        // byte (8 * 64 + 16) * 4 = 2112.
        const uint8_t* p = &atlas.pixels()[(size_t(y) * size_t(atlas.width()) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    std::filesystem::path dir_;
};

TEST_F(SpriteAtlasArtTest, TheHelperDrawsTheSpritesAtTheScaleAsked) {
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Load(dir_));
    EXPECT_EQ(atlas.spriteCount(), 1u) << "the file without a size is left out";
    ASSERT_TRUE(atlas.Find("Red"));
    EXPECT_EQ(atlas.Find("Red")->size, Engine::Vector2(16, 8));
    atlas.Rasterise(2.0f);
    const auto red = Middle(atlas, "Red");
    EXPECT_EQ(red, (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(SpriteAtlasArtTest, WithoutTheHelperTheArtStaysTransparent) {
    // SetUp never creates this file, so there is no program to run. The final 1 replaces a value
    // already set.
    setenv("VX_ART_TOOL", (dir_ / "no-such-tool").c_str(), 1);
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.Load(dir_));
    atlas.Rasterise(1.0f);
    // Middle indexes into the pixels, so an empty buffer has to stop the test here.
    ASSERT_FALSE(atlas.pixels().empty());
    EXPECT_EQ(Middle(atlas, "Red"), (std::array<int, 4>{0, 0, 0, 0}));
    // The white texel flat shapes draw from is there all the same.
    const Engine::Vector2 w = atlas.whiteUV();
    const uint8_t* p = &atlas.pixels()[(size_t(w.y * float(atlas.height())) * size_t(atlas.width()) +
                                        size_t(w.x * float(atlas.width()))) *
                                       4];
    // A byte is at most 255, so the sum reaches 1020 only if all four channels are full.
    EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 255);
}

}  // namespace
