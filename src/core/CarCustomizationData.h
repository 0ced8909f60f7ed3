#pragma once
// The paint catalogue: the skins and rim colours the garage sells, each car's own default paint
// and rim, the rarity categories and their draw weights. Authored in
// assets/catalogue/paints.json; skin textures and the small pictures the lists show are made
// from each entry's pattern when the catalogue loads, so no image is stored.

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CarSkins {
    std::string skinName;
    Engine::TexturePtr skinTexture;
    Engine::TexturePtr skinDisplaySprite;
    float metallicValue = 0.1f;
    float smoothnessValue = 1.0f;
    // Rarity category, an index into the catalogue's `categoryRarity`.
    int32_t skinCategory = 0;
};

struct CarSkinsData {
    int32_t randomBuyPrice = 750;
    std::vector<float> categoryRarity = {50.0f, 30.0f, 20.0f};
    std::vector<CarSkins> carDefaultSkin;  // one per car
    // The skins to buy. Entry 0 is the paint everybody owns from the start.
    std::vector<CarSkins> allSkin;
};

struct CarRimColor {
    std::string rimColorName;
    Engine::Color rimColor;
    Engine::TexturePtr rimColorDisplaySprite;
    float metallicValue = 1.0f;
    float smoothnessValue = 1.0f;
    int32_t rimColorCategory = 0;
};

struct CarRimColorData {
    int32_t randomBuyPrice = 750;
    std::vector<float> categoryRarity = {50.0f, 30.0f, 20.0f};
    std::vector<CarRimColor> carDefaultRimColor;  // one per car
    // The rim colours to buy. Entry 0 is the colour everybody owns from the start.
    std::vector<CarRimColor> allRimColor;
};

struct CarCustomizationData {
    CarSkinsData carSkinsData;
    CarRimColorData carRimColorData;

    // The catalogue in `text`, checked: `carCount` default skins and rims, categories within the
    // weights, prices, weights and material values within their ranges, known patterns and
    // colours. Nothing on a problem, and `error` names the file, the entry and the field.
    static std::optional<CarCustomizationData> FromJsonText(const std::string& text, int carCount,
                                                            const std::string& sourceName, std::string& error);
};

// Skin textures and list pictures, made from a pattern name and its colours.
namespace PaintPatterns {

inline constexpr int kSkinTextureSize = 64;
inline constexpr int kDisplaySpriteSize = 32;

bool IsKnown(const std::string& pattern);
// The pattern's colour at (u, v) in [0, 1]; `colors` holds at least one colour.
Engine::Color Sample(const std::string& pattern, const std::vector<Engine::Color>& colors, float u, float v);
Engine::TexturePtr MakeTexture(const std::string& pattern, const std::vector<Engine::Color>& colors, int size,
                               std::string name);
// A round swatch of the pattern on a clear background, for the paint lists.
Engine::TexturePtr MakeDisplaySprite(const std::string& pattern, const std::vector<Engine::Color>& colors,
                                     std::string name);

}  // namespace PaintPatterns
