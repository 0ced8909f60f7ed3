/*
 * Turns JSON text into a checked level catalogue, or falls back to a built-in one with a single
 * level. Load reads the whole file and hands it to FromJsonText, which parses it and passes the
 * root to Read. Read checks the theme lists before the play order, because their length and track
 * counts set the limits for its entries. A failure at any stage comes back as a message, which
 * Load logs before it returns the fallback.
 */
#include "core/LevelCatalogue.h"

#include "core/CatalogueReader.h"
#include "platform/log/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TorvaneArcadeRacing::Singletons {

namespace {

constexpr size_t kMaxThemes = 64;
constexpr size_t kMaxOrder = 10000;
constexpr int32_t kMaxTracksInTheme = 1000;
constexpr size_t kMaxNameLength = 64;

// Names are appended as they pass, so after a failure `out` may hold the ones before the bad
// entry. Read then drops the whole catalogue, so a partial list does not get out.
bool ReadNames(const nlohmann::json& root, const char* key, std::vector<std::string>& out,
               std::string& error) {
    if (!root.contains(key) || !root[key].is_array() || root[key].empty() || root[key].size() > kMaxThemes) {
        error = fmt::format("\"{}\" must be a list of 1 to {} names", key, kMaxThemes);
        return false;
    }
    for (size_t i = 0; i < root[key].size(); ++i) {
        const auto& name = root[key][i];
        if (!name.is_string() || name.get<std::string>().empty() ||
            name.get<std::string>().size() > kMaxNameLength) {
            error = fmt::format("{}[{}] must be a name of 1 to {} characters", key, i, kMaxNameLength);
            return false;
        }
        out.push_back(name.get<std::string>());
    }
    return true;
}

// Scene names become resource paths and file names: letters and digits only.
bool PlainName(const std::string& name) {
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::optional<LevelCatalogue> Read(const nlohmann::json& root, std::string& error) {
    if (!root.is_object()) {
        error = "the file must hold one JSON object";
        return std::nullopt;
    }
    LevelCatalogue c;
    if (!ReadNames(root, "themeNames", c.themeNames, error) ||
        !ReadNames(root, "sceneNames", c.sceneNames, error))
        return std::nullopt;
    const size_t themes = c.themeNames.size();
    // A theme index is used on both name lists, so they must be equally long.
    if (c.sceneNames.size() != themes) {
        error = fmt::format("\"sceneNames\" has {} entries for {} themes", c.sceneNames.size(), themes);
        return std::nullopt;
    }
    for (size_t i = 0; i < themes; ++i)
        if (!PlainName(c.sceneNames[i])) {
            error = fmt::format("sceneNames[{}] \"{}\" may hold only letters and digits", i, c.sceneNames[i]);
            return std::nullopt;
        }
    CatalogueReader reader(root, "levels");
    reader.IntList("tracksInTheme", c.tracksInTheme, themes, 1, kMaxTracksInTheme);
    // The play order below indexes tracksInTheme by theme, so a list that failed its check must
    // stop the read here.
    if (!reader.ok()) {
        error = reader.error();
        return std::nullopt;
    }
    const nlohmann::json* order = root.contains("levelOrder") ? &root["levelOrder"] : nullptr;
    if (!order || !order->is_array() || order->empty() || order->size() > kMaxOrder) {
        error = fmt::format("\"levelOrder\" must be a list of 1 to {} levels", kMaxOrder);
        return std::nullopt;
    }
    for (size_t i = 0; i < order->size(); ++i) {
        LevelDetail level;
        const std::string where = fmt::format("levelOrder[{}]", i);
        if (!(*order)[i].is_object()) {
            error = where + " must be an object with \"themeCount\" and \"levelCount\"";
            return std::nullopt;
        }
        CatalogueReader entry((*order)[i], where);
        // Theme indexes start at 0: two themes allow 0 and 1. ReadNames requires at least one
        // name, so the upper bound is never negative.
        entry.Int("themeCount", level.themeCount, 0, int64_t(themes) - 1);
        if (entry.ok())
            entry.Int("levelCount", level.levelCount, 1, c.tracksInTheme[size_t(level.themeCount)]);
        // The track limit is looked up by theme, hence the ok() test between the two reads: a bad
        // theme index would read outside the list. With tracksInTheme {3, 5}, theme 1 allows
        // tracks 1 to 5.
        if (!entry.ok()) {
            error = entry.error();
            return std::nullopt;
        }
        c.levelOrder.push_back(level);
    }
    for (const char* key : {"spawnBots", "overrideLevel"}) {
        // Both switches are optional; an absent one keeps the default from the struct, which is
        // true.
        if (!root.contains(key)) continue;
        if (!root[key].is_boolean()) {
            error = fmt::format("\"{}\" must be true or false", key);
            return std::nullopt;
        }
        (std::string_view(key) == "spawnBots" ? c.spawnBots : c.overrideLevel) = root[key].get<bool>();
    }
    return c;
}

}  // namespace

std::filesystem::path LevelCatalogue::DefaultPath() {
    // A variable that is set but empty counts as unset. Whether the file exists is left for Load
    // to find out.
    const char* dir = std::getenv("VX_ASSETS_DIR");
    const std::filesystem::path root =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(VX_SOURCE_ASSETS);
    return root / "catalogue" / "levels.json";
}

// `source` only prefixes the message. On success `error` keeps whatever the caller had in it, so
// test the returned optional and not the text.
std::optional<LevelCatalogue> LevelCatalogue::FromJsonText(std::string_view text, std::string_view source,
                                                           std::string& error) {
    // The last argument turns parse exceptions off; malformed text gives a discarded value
    // instead.
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    std::optional<LevelCatalogue> catalogue;
    if (root.is_discarded())
        error = "not valid JSON";
    else
        catalogue = Read(root, error);
    if (!catalogue) error = fmt::format("{}: {}", source, error);
    return catalogue;
}

LevelCatalogue LevelCatalogue::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Preset for a file that does not open; FromJsonText replaces it when the content is at fault.
    // An empty file opens but is not valid JSON, so it ends in the fallback too.
    std::string error = fmt::format("{}: cannot be opened", path.string());
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto catalogue = FromJsonText(text.str(), path.string(), error)) return *catalogue;
    }
    Engine::Log::Error(fmt::format("Level catalogue {}; only the proving ground can be played", error));
    return Fallback();
}

// Built by hand without passing through Read, so it must keep the same rules itself: lists of
// equal length, and an order entry that names theme 0 and its only track, 1.
LevelCatalogue LevelCatalogue::Fallback() {
    LevelCatalogue c;
    c.themeNames = {"Proving Ground"};
    c.sceneNames = {"TestScene"};
    c.tracksInTheme = {1};
    c.levelOrder = {LevelDetail{0, 1}};
    c.spawnBots = true;
    c.overrideLevel = false;
    return c;
}

std::string LevelCatalogue::TrackPath(size_t orderIndex) const {
    if (orderIndex >= levelOrder.size()) return {};
    // The theme index is not checked here; it relies on Read having done so. With scene names
    // {"A", "B"}, the entry {1, 3} gives "Track/B/Track_3".
    const LevelDetail& level = levelOrder[orderIndex];
    return fmt::format("Track/{}/Track_{}", sceneNames[size_t(level.themeCount)], level.levelCount);
}

}  // namespace TorvaneArcadeRacing::Singletons
