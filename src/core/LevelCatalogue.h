#pragma once
// The authored level data the level manager plays from, read from assets/catalogue/levels.json:
// the themes (display names, scene names, tracks in each), the play order as (theme, track)
// pairs, whether bots race and whether finishing a race advances the level.

#include "core/LevelDetail.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TorvaneArcadeRacing::Singletons {

struct LevelCatalogue {
    std::vector<std::string> themeNames;
    std::vector<std::string> sceneNames;
    std::vector<int32_t> tracksInTheme;
    std::vector<LevelDetail> levelOrder;
    bool spawnBots = true;
    bool overrideLevel = true;

    // assets/catalogue/levels.json under the assets folder ($VX_ASSETS_DIR, else the source tree).
    static std::filesystem::path DefaultPath();

    // The catalogue in `text`, or nothing with `error` naming the field at fault: the three theme
    // lists must have one entry per theme, every theme at least one track, and every entry of the
    // play order a theme that exists and a track number from 1 to that theme's count.
    static std::optional<LevelCatalogue> FromJsonText(std::string_view text, std::string_view source,
                                                      std::string& error);
    // The file at `path`; a missing or broken file is logged and gives the fallback, so the game
    // still has a race to offer.
    static LevelCatalogue Load(const std::filesystem::path& path);
    // One level on the proving ground, which needs no catalogue.
    static LevelCatalogue Fallback();

    // "Track/" + scene + "/Track_" + n for entry `orderIndex` of the play order.
    std::string TrackPath(size_t orderIndex) const;
};

}  // namespace TorvaneArcadeRacing::Singletons
