#pragma once
// What a theme looks like, read from assets/themes/<Name>.json: sky, fog, sun and ambient
// light, the colours of the ground and of the road's parts, and the scenery props scattered
// along the track. Colours are "#rrggbb" strings in the files. assets/themes/README.md lists
// every field.

#include "platform/math/Math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content::Themes {

enum class PropKind {
    Tree,
    Pine,
    Rock,
    Building,
    Tower,
    Block,
    Crystal,
    Cloud,
    Crane,
    Container,
    Cactus,
    Candy,
    Planet,
    Hill
};

struct PropSet {
    PropKind kind = PropKind::Tree;
    float perHundredMetres = 4.0f;  // how many along each side per 100 m of track
    float minScale = 0.8f;
    float maxScale = 1.3f;
    std::vector<Engine::Color> colors;  // picked per prop
};

struct ThemeDefinition {
    std::string name = "Default";
    std::string displayName = "Default";

    Engine::Color skyTop{0.25f, 0.52f, 0.95f};
    Engine::Color skyHorizon{0.78f, 0.9f, 1.0f};
    Engine::Color skyBottom{0.55f, 0.6f, 0.65f};
    Engine::Color fogColor{0.75f, 0.85f, 0.95f};
    float fogStart = 80.0f;
    float fogEnd = 450.0f;
    Engine::Color sunColor{1.0f, 0.96f, 0.88f};
    float sunIntensity = 1.1f;
    float sunPitch = 50.0f;  // degrees below the horizon the light points
    float sunYaw = -30.0f;
    Engine::Color ambientSky{0.62f, 0.68f, 0.78f};
    Engine::Color ambientGround{0.42f, 0.38f, 0.36f};
    float ambientIntensity = 1.0f;

    Engine::Color ground{0.45f, 0.7f, 0.3f};
    Engine::Color groundAccent{0.38f, 0.62f, 0.26f};
    Engine::Color asphalt{0.22f, 0.23f, 0.26f};
    Engine::Color laneMarking{0.95f, 0.95f, 0.9f};
    Engine::Color edgeLine{1.0f, 0.82f, 0.15f};
    Engine::Color kerbA{0.85f, 0.1f, 0.1f};
    Engine::Color kerbB{0.96f, 0.96f, 0.96f};
    Engine::Color barrier{0.2f, 0.45f, 0.9f};
    Engine::Color barrierStripe{0.96f, 0.96f, 0.96f};
    Engine::Color ramp{1.0f, 0.55f, 0.05f};
    Engine::Color rampChevron{0.1f, 0.1f, 0.12f};
    Engine::Color gantry{0.15f, 0.15f, 0.18f};
    Engine::Color archA{1.0f, 0.3f, 0.45f};
    Engine::Color archB{1.0f, 0.85f, 0.2f};

    std::vector<PropSet> props;
    // Large shapes far out (hills, dunes, cloud banks) that give the horizon a silhouette;
    // placed beyond the props' band.
    std::vector<PropSet> backdrop;
    float propClearance = 4.0f;  // metres kept free beside the road's edge
    float propBand = 60.0f;      // depth of the band props are placed in
    uint32_t seed = 1;

    static ThemeDefinition Default() { return {}; }
};

struct ThemeLoadResult {
    std::optional<ThemeDefinition> theme;
    std::vector<std::string> errors;
    bool ok() const { return theme.has_value(); }
};

// Never throws: a broken file gives no theme and its errors, which are also logged.
ThemeLoadResult ParseTheme(std::string_view jsonText, std::string_view sourceName);
ThemeLoadResult LoadTheme(const std::filesystem::path& file);
// assets/themes/<name>.json, or the default look (and a log line) when it cannot be read.
ThemeDefinition LoadThemeOrDefault(const std::filesystem::path& assetsRoot, std::string_view name);

// The seven worlds of the game, in level order, and the proving ground's theme.
inline constexpr const char* kThemeNames[] = {"ToyHouse",  "Metaverse", "Sky",  "Port",
                                              "Chocolate", "Desert",    "Space"};
inline constexpr const char* kTestSceneTheme = "TestScene";

std::optional<PropKind> PropKindFromName(std::string_view name);

}  // namespace Content::Themes
