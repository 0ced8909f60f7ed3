/*
 * Turns the JSON text of the paint catalogue into checked skins and rim colours, and paints their
 * pictures from named patterns. FromJsonText parses the text and runs ReadSection for the skins,
 * then the rims; ReadSection reads prices, weights and lists and hands each entry to ReadSkin or
 * ReadRim. Category weights come before the entries, because their count limits an entry's
 * category. The first problem ends the load with a message and no data. PaintPatterns looks a
 * pattern up in a table of functions from (u, v) to a colour and samples it into textures.
 */
#include "core/CarCustomizationData.h"

#include "core/CatalogueReader.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int32_t kMaxPaintPrice = 1000000;
constexpr double kMaxRarityWeight = 1000.0;
constexpr size_t kMaxCategories = 8;
constexpr size_t kMaxColorsPerPattern = 4;
constexpr size_t kMaxPaints = 256;
// Counted in bytes, as Text compares it with the string's size().
constexpr size_t kMaxNameLength = 40;

// Uses floor, not truncation, so negative input still lands in the repeating range: -0.25 gives
// 0.75.
float Fraction(float x) {
    return x - std::floor(x);
}

// A smooth, repeatable noise in [0, 1] for the camouflage: value noise on a 4x4 grid that wraps,
// so the texture tiles without a seam.
float TiledNoise(float u, float v, int cells) {
    // Gives each grid corner a fixed value. The second `% cells` is there because % keeps the
    // sign: with 4 cells, corner -1 becomes 3 and corner 4 becomes 0, so opposite edges share
    // their corners and the noise wraps.
    auto hash = [cells](int x, int y) {
        x = ((x % cells) + cells) % cells;
        y = ((y % cells) + cells) % cells;
        // The mixing is done in uint32_t because these products overflow; unsigned overflow wraps,
        // while signed overflow would be undefined.
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothstep weights: 0.25 becomes 0.15625. The slope is zero at both ends of a cell, so no
    // crease shows along the grid lines.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Blends along x on the cell's two horizontal edges, then between these results along y.
    const float top = hash(ix, iy) + (hash(ix + 1, iy) - hash(ix, iy)) * sx;
    const float bottom = hash(ix, iy + 1) + (hash(ix + 1, iy + 1) - hash(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// An index past the end gives the last colour, so a three-colour pattern still works with one or
// two. `colors` must not be empty, since size() - 1 would wrap to a huge index; ReadColors and
// Sample both rule that out. The reference points into `colors`.
const Engine::Color& Pick(const std::vector<Engine::Color>& colors, size_t index) {
    return colors[std::min(index, colors.size() - 1)];
}

using PatternFunction = Engine::Color (*)(const std::vector<Engine::Color>&, float, float);

struct Pattern {
    const char* name;
    PatternFunction sample;
};

// The array size must match the rows: a spare row would have a null name, which FindPattern would
// then compare with a string. The functions read c[0] unchecked, so they need at least one colour.
const std::array<Pattern, 10> kPatterns = {{
    {"solid", [](const std::vector<Engine::Color>& c, float, float) { return c[0]; }},
    // Two racing stripes down the middle of the body.
    {"racing", [](const std::vector<Engine::Color>& c, float u, float) {
         // Distance from the centre line. The stripes cover u from 0.36 to 0.46 and from 0.54 to
         // 0.64, with body colour between them.
         const float d = std::abs(u - 0.5f);
         return (d > 0.04f && d < 0.14f) ? Pick(c, 1) : c[0];
     }},
    {"stripes", [](const std::vector<Engine::Color>& c, float u, float v) {
         // Equal u + v means equal colour, which makes the bands diagonal. The whole factor 4 lets
         // them meet across the texture's edges.
         return Fraction((u + v) * 4.0f) < 0.5f ? c[0] : Pick(c, 1);
     }},
    {"checker", [](const std::vector<Engine::Color>& c, float u, float v) {
         // An 8x8 board: u = 0.3, v = 0.1 falls in column 2, row 0, and the even sum 2 picks the
         // first colour.
         const int cell = static_cast<int>(std::floor(u * 8)) + static_cast<int>(std::floor(v * 8));
         return cell % 2 == 0 ? c[0] : Pick(c, 1);
     }},
    {"gradient", [](const std::vector<Engine::Color>& c, float, float v) {
         return Engine::Color::Lerp(c[0], Pick(c, 1), v);
     }},
    {"dots", [](const std::vector<Engine::Color>& c, float u, float v) {
         // Offset from the centre of one of 6x6 cells. The limit 0.09 is 0.3 squared, so a dot's
         // radius is 0.3 of a cell and no square root is needed.
         const float du = Fraction(u * 6) - 0.5f, dv = Fraction(v * 6) - 0.5f;
         return du * du + dv * dv < 0.09f ? Pick(c, 1) : c[0];
     }},
    {"camo", [](const std::vector<Engine::Color>& c, float u, float v) {
         // Coarse blotches broken up by finer ones. The shares add up to 1, keeping n in [0, 1]:
         // noises of 0.5 and 0.4 give 0.325 + 0.14 = 0.465, the second colour.
         const float n = TiledNoise(u, v, 4) * 0.65f + TiledNoise(u, v, 8) * 0.35f;
         return n < 0.42f ? c[0] : n < 0.55f ? Pick(c, 1) : Pick(c, 2);
     }},
    // Tongues of flame licking up from the bottom edge, fading to the body colour.
    {"flames", [](const std::vector<Engine::Color>& c, float u, float v) {
         // Flame height at this u, between 0.09 and 0.61. The whole wave counts 5 and 13 make the
         // left and right edges join.
         const float edge = 0.35f + 0.18f * std::sin(u * 2 * Engine::Math::Pi * 5) +
                            0.08f * std::sin(u * 2 * Engine::Math::Pi * 13);
         if (v > edge) return c[0];
         // Here v is at most `edge`, so the blend runs from the third colour at the base to the
         // second at the tip.
         return Engine::Color::Lerp(Pick(c, 2), Pick(c, 1), v / std::max(edge, 0.01f));
     }},
    {"carbon", [](const std::vector<Engine::Color>& c, float u, float v) {
         const int x = static_cast<int>(std::floor(u * 16)), y = static_cast<int>(std::floor(v * 16));
         // Halving x + y pairs the diagonals: sums 0 and 1 take the first colour, 2 and 3 the
         // second, 4 and 5 the first again, which gives a stepped twill.
         const bool weave = ((x + y) / 2) % 2 == 0;
         return weave ? c[0] : Pick(c, 1);
     }},
    {"split", [](const std::vector<Engine::Color>& c, float, float v) { return v < 0.5f ? c[0] : Pick(c, 1); }},
}};

// Null for an unknown name; otherwise a pointer into the static table, matched with exact case.
const Pattern* FindPattern(const std::string& name) {
    for (const Pattern& p : kPatterns)
        if (name == p.name) return &p;
    return nullptr;
}

// Accepts '#' with six hex digits, or eight when alpha is included, in either case. `out` is left
// alone on failure.
bool ParseColor(const nlohmann::json& value, Engine::Color& out) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint32_t number = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char ch = text[i];
        const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
        if (digit < 0) return false;
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    // With eight digits the last byte is alpha: "#FF7A1A80" splits into colour FF7A1A and 128 /
    // 255, about 0.5.
    out = text.size() == 7 ? Engine::Color::FromHex(number)
                           : Engine::Color::FromHex(number >> 8, static_cast<float>(number & 0xFF) / 255.0f);
    return true;
}

// Failures are recorded in `in`, not in the result, which may then be empty or hold default
// colours; the caller must test in.ok() before using the list.
std::vector<Engine::Color> ReadColors(CatalogueReader& in, const char* name) {
    std::vector<Engine::Color> colors;
    const nlohmann::json* value = in.Find(name, true);
    if (!value) return colors;
    in.Check(value->is_array() && !value->empty() && value->size() <= kMaxColorsPerPattern,
             fmt::format("field \"{}\" is not a list of 1 to {} colours", name, kMaxColorsPerPattern));
    // Indexing a value that is not an array would throw, so the loop must not be reached after a
    // failed check.
    if (!in.ok()) return colors;
    for (size_t i = 0; i < value->size(); ++i) {
        Engine::Color color;
        in.Check(ParseColor((*value)[i], color),
                 fmt::format("field \"{}[{}]\" is not a colour like \"#FF7A1A\"", name, i));
        colors.push_back(color);
    }
    return colors;
}

// A headless race shows no paint: the skins' textures and icons, most of what loading the
// catalogue costs, are only made for a runtime that someone sees.
bool Presented() {
    const Engine::Runtime* rt = Engine::Runtime::Current();
    return !rt || rt->presented();
}

// `categories` is the number of rarity weights; with three, an entry may name category 0, 1 or 2.
// Metallic, smoothness and category are optional and keep the struct's defaults.
std::optional<CarSkins> ReadSkin(const nlohmann::json& json, const std::string& where, size_t categories,
                                 std::string& error) {
    CatalogueReader in(json, where);
    CarSkins skin;
    std::string pattern = "solid";
    in.Text("name", skin.skinName, kMaxNameLength);
    in.Text("pattern", pattern, 20);
    in.Check(!in.ok() || FindPattern(pattern) != nullptr, fmt::format("field \"pattern\" names no known pattern"));
    const std::vector<Engine::Color> colors = ReadColors(in, "colors");
    in.Float("metallic", skin.metallicValue, 0.0, 1.0, false);
    in.Float("smoothness", skin.smoothnessValue, 0.0, 1.0, false);
    in.Int("category", skin.skinCategory, 0, static_cast<int64_t>(categories) - 1, false);
    if (!in.ok()) {
        error = in.error();
        return std::nullopt;
    }
    // Comes after all the checks, so a headless run refuses the same bad entries; its skins simply
    // have null textures.
    if (!Presented()) return skin;  // nobody sees the paint: its pixels are left unmade
    skin.skinTexture =
        PaintPatterns::MakeTexture(pattern, colors, PaintPatterns::kSkinTextureSize, "Skin " + skin.skinName);
    skin.skinDisplaySprite = PaintPatterns::MakeDisplaySprite(pattern, colors, "Skin icon " + skin.skinName);
    return skin;
}

std::optional<CarRimColor> ReadRim(const nlohmann::json& json, const std::string& where, size_t categories,
                                   std::string& error) {
    CatalogueReader in(json, where);
    CarRimColor rim;
    in.Text("name", rim.rimColorName, kMaxNameLength);
    const nlohmann::json* color = in.Find("color", true);
    // A null `color` means Find has already recorded the failure or an earlier read failed, so it
    // passes here instead of being dereferenced.
    in.Check(!color || ParseColor(*color, rim.rimColor), "field \"color\" is not a colour like \"#FF7A1A\"");
    in.Float("metallic", rim.metallicValue, 0.0, 1.0, false);
    in.Float("smoothness", rim.smoothnessValue, 0.0, 1.0, false);
    in.Int("category", rim.rimColorCategory, 0, static_cast<int64_t>(categories) - 1, false);
    if (!in.ok()) {
        error = in.error();
        return std::nullopt;
    }
    if (Presented())
        rim.rimColorDisplaySprite =
            PaintPatterns::MakeDisplaySprite("solid", {rim.rimColor}, "Rim icon " + rim.rimColorName);
    return rim;
}

// The shared part of the skin and rim sections: price, weights, and the two lists, each entry
// read by `read`.
template <class Entry, class Read>
bool ReadSection(const nlohmann::json& document, const char* sectionName, const char* defaultsName,
                 const char* allName, int carCount, const std::string& source, int32_t& price,
                 std::vector<float>& weights, std::vector<Entry>& defaults, std::vector<Entry>& all, Read read,
                 std::string& error) {
    const std::string where = fmt::format("{}: \"{}\"", source, sectionName);
    auto it = document.find(sectionName);
    if (it == document.end() || !it->is_object()) {
        error = fmt::format("{}: section \"{}\" is missing", source, sectionName);
        return false;
    }
    CatalogueReader in(*it, where);
    in.Int("randomBuyPrice", price, 1, kMaxPaintPrice);
    // Must precede the entry loops, which pass weights.size() as the category limit.
    in.FloatList("categoryRarity", weights, 1, kMaxCategories, 0.0, kMaxRarityWeight);
    // Single zero weights are allowed, but a list such as [0, 0, 0] would leave a weighted draw
    // nothing to choose.
    in.Check(!in.ok() || std::any_of(weights.begin(), weights.end(), [](float w) { return w > 0; }),
             "field \"categoryRarity\" has no weight above 0");
    // The list position is the car's index, hence the exact length.
    const nlohmann::json* defaultList = in.Find(defaultsName, true);
    in.Check(!defaultList || (defaultList->is_array() && defaultList->size() == static_cast<size_t>(carCount)),
             fmt::format("field \"{}\" is not a list of {} entries, one per car", defaultsName, carCount));
    const nlohmann::json* allList = in.Find(allName, true);
    in.Check(!allList || (allList->is_array() && !allList->empty() && allList->size() <= kMaxPaints),
             fmt::format("field \"{}\" is not a list of 1 to {} entries", allName, kMaxPaints));
    // Beyond this point both list pointers are known to be non-null arrays; the loops rely on it.
    if (!in.ok()) {
        error = in.error();
        return false;
    }
    for (size_t i = 0; i < defaultList->size(); ++i) {
        // Messages read like: paints.json: "skins" carDefaultSkin[2] (car 2), followed by the
        // field's problem.
        auto entry = read((*defaultList)[i], fmt::format("{} {}[{}] (car {})", where, defaultsName, i, i),
                          weights.size(), error);
        if (!entry) return false;
        defaults.push_back(std::move(*entry));
    }
    for (size_t i = 0; i < allList->size(); ++i) {
        auto entry = read((*allList)[i], fmt::format("{} {}[{}]", where, allName, i), weights.size(), error);
        if (!entry) return false;
        all.push_back(std::move(*entry));
    }
    return true;
}

}  // namespace

std::optional<CarCustomizationData> CarCustomizationData::FromJsonText(const std::string& text, int carCount,
                                                                       const std::string& sourceName,
                                                                       std::string& error) {
    // With exceptions off, a syntax error yields a discarded value, tested next, instead of a
    // throw.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        error = fmt::format("{}: not valid JSON", sourceName);
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = fmt::format("{}: the top level is not a JSON object", sourceName);
        return std::nullopt;
    }
    CarCustomizationData data;
    CarSkinsData& skins = data.carSkinsData;
    // Drops the struct's built-in weights so that only the catalogue's own list defines the
    // categories.
    skins.categoryRarity.clear();
    if (!ReadSection(document, "skins", "carDefaultSkin", "allSkin", carCount, sourceName, skins.randomBuyPrice,
                     skins.categoryRarity, skins.carDefaultSkin, skins.allSkin, ReadSkin, error))
        return std::nullopt;
    // Reached only when the skins were good; if both sections have errors, the skins' one is
    // reported.
    CarRimColorData& rims = data.carRimColorData;
    rims.categoryRarity.clear();
    if (!ReadSection(document, "rims", "carDefaultRimColor", "allRimColor", carCount, sourceName,
                     rims.randomBuyPrice, rims.categoryRarity, rims.carDefaultRimColor, rims.allRimColor, ReadRim,
                     error))
        return std::nullopt;
    return data;
}

namespace PaintPatterns {

bool IsKnown(const std::string& pattern) {
    return FindPattern(pattern) != nullptr;
}

// An unknown pattern falls back to the first colour, and an empty list to a default Color, so the
// pattern functions are never called without a colour.
Engine::Color Sample(const std::string& pattern, const std::vector<Engine::Color>& colors, float u, float v) {
    const Pattern* p = FindPattern(pattern);
    if (!p || colors.empty()) return colors.empty() ? Engine::Color() : colors[0];
    return p->sample(colors, u, v);
}

// The sampler refers to `pattern` and `colors` by reference, so it is valid only while the
// caller's arguments live.
Engine::TexturePtr MakeTexture(const std::string& pattern, const std::vector<Engine::Color>& colors, int size,
                               std::string name) {
    return Engine::Texture::Procedural(
        size, size, [&](float u, float v) { return Sample(pattern, colors, u, v); }, std::move(name));
}

Engine::TexturePtr MakeDisplaySprite(const std::string& pattern, const std::vector<Engine::Color>& colors,
                                     std::string name) {
    return Engine::Texture::Procedural(
        kDisplaySpriteSize, kDisplaySpriteSize,
        [&](float u, float v) {
            const float du = u - 0.5f, dv = v - 0.5f;
            const float r = std::sqrt(du * du + dv * dv);
            // Radii are fractions of the picture's width. At 32 pixels the disc ends 15.4 pixels
            // from the centre, just inside the border, and the ring takes its outer 1.6 pixels.
            // White turns to about 0.37 grey there, as 0.3 * 1 + 0.7 * 0.1.
            if (r > 0.48f) return Engine::Color(0, 0, 0, 0);
            Engine::Color c = Sample(pattern, colors, u, v);
            // A thin dark ring so light paints stand out on a light panel.
            if (r > 0.43f) c = Engine::Color::Lerp(c, Engine::Color(0.1f, 0.1f, 0.12f, 1), 0.7f);
            return c;
        },
        std::move(name));
}

}  // namespace PaintPatterns
