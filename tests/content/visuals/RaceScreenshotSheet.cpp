// Writes the race screenshots kept in docs/screenshots when VX_SCREENSHOT_DIR names a folder.
// For judging the look while authoring themes, cars and effects; skipped in normal runs.

#include "content/themes/ThemeDefinition.h"
#include "content/visuals/RaceScreenshot.h"
#include "platform/render/ImageFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Content::Visuals::RaceScreenshotOptions;
using Content::Visuals::ScreenshotScene;

// Five bits a channel: the look survives and the files shrink to a third.
void Posterise(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (i % 4 == 3) ? 255 : uint8_t((rgba[i] & 0xF8) | (rgba[i] >> 5));
}

struct Shot {
    const char* file;
    double at;
    RaceScreenshotOptions options;
};

RaceScreenshotOptions Landscape() {
    return {};
}
RaceScreenshotOptions Portrait() {
    RaceScreenshotOptions o;
    o.width = 540;
    o.height = 960;
    return o;
}
RaceScreenshotOptions WithNitro(RaceScreenshotOptions o, double at) {
    o.nitroAt = at;
    return o;
}
RaceScreenshotOptions Showroom() {
    RaceScreenshotOptions o;
    o.scene = ScreenshotScene::Showroom;
    return o;
}

TEST(RaceScreenshotSheet, WritesPngsWhenAsked) {
    const char* dir = std::getenv("VX_SCREENSHOT_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set VX_SCREENSHOT_DIR to write the race screenshots";
    const char* only = std::getenv("VX_SCREENSHOT_ONLY");
    const Shot shots[] = {
        {"grid_start.png", 0.8, Landscape()},
        {"race_chase.png", 12.0, Landscape()},
        {"race_portrait.png", 16.5, Portrait()},
        {"jump_air.png", 18.3, Landscape()},
        {"nitro_flames.png", 10.2, WithNitro(Landscape(), 9.0)},
        {"showroom_lineup.png", 0.1, Showroom()},
    };
    std::vector<Shot> all(std::begin(shots), std::end(shots));
    // Every world on the proving ground, to judge each palette in the same place.
    static std::vector<std::string> themeFiles;
    if (std::getenv("VX_SCREENSHOT_THEMES")) {
        themeFiles.clear();
        for (const char* theme : Content::Themes::kThemeNames)
            themeFiles.push_back(std::string("theme_") + theme + ".png");
        for (size_t i = 0; i < std::size(Content::Themes::kThemeNames); ++i) {
            Shot shot{themeFiles[i].c_str(), 12.0, Landscape()};
            shot.options.theme = Content::Themes::kThemeNames[i];
            all.push_back(shot);
        }
    }
    for (const Shot& shot : all) {
        if (only && *only && std::string(shot.file).rfind(only, 0) != 0)
            continue;  // a prefix of the file name
        auto frame = Content::Visuals::CaptureRaceFrame("", shot.at, shot.options);
        ASSERT_TRUE(frame.ok) << shot.file << ": " << frame.error;
        Posterise(frame.rgba);
        const auto path = std::filesystem::path(dir) / shot.file;
        EXPECT_TRUE(Engine::ImageFile::WritePng(path.string(), frame.width, frame.height, frame.rgba))
            << path;
        std::printf("%s: %ju bytes\n", path.c_str(),
                    static_cast<uintmax_t>(std::filesystem::file_size(path)));
    }
}

}  // namespace
