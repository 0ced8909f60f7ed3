/*
 * Turns theme JSON into a ThemeDefinition. One Reader travels through the sections, gathering
 * errors while its getters overwrite the struct's defaults with the values that pass. Reading goes
 * on after an error, so one load can report several, but a single error of any kind withholds the
 * whole theme. LoadTheme fetches a file's text for ParseTheme, and LoadThemeOrDefault replaces a
 * failed load with the built-in look.
 */
#include "content/themes/ThemeDefinition.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Content::Themes {

namespace {

using nlohmann::json;

// The getters share one contract: an absent key is no error, a bad value is recorded under path +
// key, and in both cases `out` keeps what it held.
struct Reader {
    const json& root;
    std::string source;
    std::vector<std::string> errors;

    // Entries read "source: field: what", for example "Desert.json: sun.pitch: out of range".
    void Fail(const std::string& field, const std::string& what) {
        errors.push_back(source + ": " + field + ": " + what);
    }

    // Takes exactly '#' and six hex digits in either case, so the short form "#fff" is refused.
    // Each digit moves the value up four bits: "#ff8000" becomes 0xFF8000.
    static std::optional<Engine::Color> ParseHex(const std::string& text) {
        if (text.size() != 7 || text[0] != '#') return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 1; i < 7; ++i) {
            const char c = text[i];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + uint32_t(digit);
        }
        return Engine::Color::FromHex(value);
    }

    void ColorAt(const json& obj, const char* key, Engine::Color& out, const std::string& path) {
        if (!obj.contains(key)) return;
        const json& v = obj[key];
        // A value that is not a string ends in the same error as a malformed string.
        std::optional<Engine::Color> c = v.is_string() ? ParseHex(v.get<std::string>()) : std::nullopt;
        if (!c) return Fail(path + key, "expected a colour \"#rrggbb\"");
        out = *c;
    }
    void NumberAt(const json& obj, const char* key, float& out, const std::string& path, float lo, float hi) {
        if (!obj.contains(key)) return;
        const json& v = obj[key];
        if (!v.is_number()) return Fail(path + key, "expected a number");
        const float f = v.get<float>();
        // Both bounds are inclusive. The negated form also turns away a NaN, for which both
        // comparisons are false.
        if (!(f >= lo && f <= hi)) return Fail(path + key, "out of range");
        out = f;
    }
    void TextAt(const json& obj, const char* key, std::string& out, const std::string& path) {
        if (!obj.contains(key)) return;
        if (!obj[key].is_string()) return Fail(path + key, "expected text");
        out = obj[key].get<std::string>();
    }
};

void ReadSky(Reader& r, const json& sky, ThemeDefinition& t) {
    r.ColorAt(sky, "top", t.skyTop, "sky.");
    r.ColorAt(sky, "horizon", t.skyHorizon, "sky.");
    r.ColorAt(sky, "bottom", t.skyBottom, "sky.");
}

// Each block is optional: when it is absent or not an object, it is skipped without an error and
// its fields stay as they are.
void ReadLight(Reader& r, const json& root, ThemeDefinition& t) {
    if (root.contains("fog") && root["fog"].is_object()) {
        const json& fog = root["fog"];
        r.ColorAt(fog, "color", t.fogColor, "fog.");
        r.NumberAt(fog, "start", t.fogStart, "fog.", 0.0f, 10000.0f);
        r.NumberAt(fog, "end", t.fogEnd, "fog.", 1.0f, 20000.0f);
        // Compared after both reads, so a file that gives one value is checked against the other's
        // default: a start of 500 alone fails against the default end of 450.
        if (t.fogEnd <= t.fogStart) r.Fail("fog.end", "must be beyond fog.start");
    }
    if (root.contains("sun") && root["sun"].is_object()) {
        const json& sun = root["sun"];
        r.ColorAt(sun, "color", t.sunColor, "sun.");
        r.NumberAt(sun, "intensity", t.sunIntensity, "sun.", 0.0f, 8.0f);
        // Pitch is measured below the horizon, so a minimum of 1 keeps the light pointing
        // downwards.
        r.NumberAt(sun, "pitch", t.sunPitch, "sun.", 1.0f, 90.0f);
        r.NumberAt(sun, "yaw", t.sunYaw, "sun.", -360.0f, 360.0f);
    }
    if (root.contains("ambient") && root["ambient"].is_object()) {
        const json& amb = root["ambient"];
        r.ColorAt(amb, "sky", t.ambientSky, "ambient.");
        r.ColorAt(amb, "ground", t.ambientGround, "ambient.");
        r.NumberAt(amb, "intensity", t.ambientIntensity, "ambient.", 0.0f, 8.0f);
    }
}

// Any subset of the colours may be given; a bad one is reported as, say, "colors.kerbA" and
// reading goes on with the next.
void ReadPalette(Reader& r, const json& c, ThemeDefinition& t) {
    const std::string p = "colors.";
    r.ColorAt(c, "ground", t.ground, p);
    r.ColorAt(c, "groundAccent", t.groundAccent, p);
    r.ColorAt(c, "asphalt", t.asphalt, p);
    r.ColorAt(c, "laneMarking", t.laneMarking, p);
    r.ColorAt(c, "edgeLine", t.edgeLine, p);
    r.ColorAt(c, "kerbA", t.kerbA, p);
    r.ColorAt(c, "kerbB", t.kerbB, p);
    r.ColorAt(c, "barrier", t.barrier, p);
    r.ColorAt(c, "barrierStripe", t.barrierStripe, p);
    r.ColorAt(c, "ramp", t.ramp, p);
    r.ColorAt(c, "rampChevron", t.rampChevron, p);
    r.ColorAt(c, "gantry", t.gantry, p);
    r.ColorAt(c, "archA", t.archA, p);
    r.ColorAt(c, "archB", t.archB, p);
}

// Serves both the props and the backdrop list, with `field` naming the list in errors. A bad entry
// is reported and skipped, so the entries after it are still checked.
void ReadProps(Reader& r, const json& props, std::vector<PropSet>& out, const std::string& field) {
    if (!props.is_array()) return r.Fail(field, "expected a list");
    for (size_t i = 0; i < props.size(); ++i) {
        const std::string path = field + "[" + std::to_string(i) + "].";
        const json& p = props[i];
        if (!p.is_object()) {
            r.Fail(path, "expected an object");
            continue;
        }
        PropSet set;
        std::string kind;
        r.TextAt(p, "kind", kind, path);
        auto parsed = PropKindFromName(kind);
        // A missing kind fails here too, because no text was read that could match a known name.
        if (!parsed) {
            r.Fail(path + "kind", "unknown prop kind '" + kind + "'");
            continue;
        }
        set.kind = *parsed;
        r.NumberAt(p, "perHundredMetres", set.perHundredMetres, path, 0.0f, 100.0f);
        r.NumberAt(p, "minScale", set.minScale, path, 0.05f, 100.0f);
        r.NumberAt(p, "maxScale", set.maxScale, path, 0.05f, 100.0f);
        // Keeps minScale <= maxScale without an error. A minScale of 2 given alone meets the
        // default maxScale of 1.3, and every prop of the set then has scale 2.
        if (set.maxScale < set.minScale) set.maxScale = set.minScale;
        if (p.contains("colors") && p["colors"].is_array()) {
            for (size_t k = 0; k < p["colors"].size(); ++k) {
                Engine::Color c;
                // ColorAt looks values up by key, so each list element is wrapped in a one-key
                // object. Its errors therefore end in ".c", as in "props[0].colors[1].c".
                json holder = {{"c", p["colors"][k]}};
                r.ColorAt(holder, "c", c, path + "colors[" + std::to_string(k) + "].");
                set.colors.push_back(c);
            }
        }
        // Guarantees at least one colour to pick from, a mid grey, when the list is absent or
        // empty.
        if (set.colors.empty()) set.colors.push_back(Engine::Color(0.5f, 0.5f, 0.5f));
        out.push_back(std::move(set));
    }
}

}  // namespace

// Exact, case-sensitive match: "tree" is found, "Tree" is not. A new PropKind needs a row here
// before a theme file can use it.
std::optional<PropKind> PropKindFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, PropKind> kinds[] = {
        {"tree", PropKind::Tree},           {"pine", PropKind::Pine},     {"rock", PropKind::Rock},
        {"building", PropKind::Building},   {"tower", PropKind::Tower},   {"block", PropKind::Block},
        {"crystal", PropKind::Crystal},     {"cloud", PropKind::Cloud},   {"crane", PropKind::Crane},
        {"container", PropKind::Container}, {"cactus", PropKind::Cactus}, {"candy", PropKind::Candy},
        {"planet", PropKind::Planet},       {"hill", PropKind::Hill}};
    for (const auto& [n, k] : kinds)
        if (n == name) return k;
    return std::nullopt;
}

ThemeLoadResult ParseTheme(std::string_view jsonText, std::string_view sourceName) {
    ThemeLoadResult result;
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // which the next check catches.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back(std::string(sourceName) + ": not a JSON object");
        Engine::Log::Error(result.errors.back());
        return result;
    }
    Reader r{root, std::string(sourceName), {}};
    ThemeDefinition t;
    r.TextAt(root, "name", t.name, "");
    // Copied between the two reads, so a file with only a name shows that name to the player as
    // well.
    t.displayName = t.name;
    r.TextAt(root, "displayName", t.displayName, "");
    if (root.contains("sky") && root["sky"].is_object()) ReadSky(r, root["sky"], t);
    ReadLight(r, root, t);
    if (root.contains("colors") && root["colors"].is_object()) ReadPalette(r, root["colors"], t);
    if (root.contains("props")) ReadProps(r, root["props"], t.props, "props");
    if (root.contains("backdrop")) ReadProps(r, root["backdrop"], t.backdrop, "backdrop");
    r.NumberAt(root, "propClearance", t.propClearance, "", 0.0f, 500.0f);
    r.NumberAt(root, "propBand", t.propBand, "", 1.0f, 2000.0f);
    if (root.contains("seed")) {
        // The parser marks whole numbers without a minus sign as unsigned, so -1 and 1.5 are both
        // refused.
        if (root["seed"].is_number_unsigned())
            t.seed = root["seed"].get<uint32_t>();
        else
            r.Fail("seed", "expected a whole number of zero or more");
    }
    result.errors = std::move(r.errors);
    for (const auto& e : result.errors) Engine::Log::Error(e);
    if (result.errors.empty()) result.theme = std::move(t);
    return result;
}

ThemeLoadResult LoadTheme(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ThemeLoadResult result;
        result.errors.push_back(file.string() + ": cannot be read");
        // Logged here because this path returns before ParseTheme, which logs its own errors.
        Engine::Log::Error(result.errors.back());
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseTheme(text.str(), file.string());
}

ThemeDefinition LoadThemeOrDefault(const std::filesystem::path& assetsRoot, std::string_view name) {
    auto loaded = LoadTheme(assetsRoot / "themes" / (std::string(name) + ".json"));
    if (loaded.ok()) return *loaded.theme;
    Engine::Log::Warning("Theme '" + std::string(name) + "' falls back to the default look");
    ThemeDefinition fallback;
    // The default look carries the requested name, so the caller can still tell which theme was
    // asked for; displayName stays "Default".
    fallback.name = std::string(name);
    return fallback;
}

}  // namespace Content::Themes
