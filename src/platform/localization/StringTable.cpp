/*
 * Parses CSV text into per-key rows of translations, caches each table by name for the life of the
 * process, and keeps the one selected locale. A lookup goes from Table, which loads a file on
 * first request, to Get, whose result a caller can pass through Format to fill in a named
 * argument. Rows and the locale list share one column order, so a locale's position in the header
 * is the index of its text in each row. The selected locale is separate state: Get takes its
 * locale as a parameter and does not consult it.
 */
#include "platform/localization/StringTable.h"

#include "platform/log/Log.h"
#include "platform/ui/UIAssets.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace Engine::Localization {

namespace {

// One CSV record (RFC 4180 quoting); false at the end of the text.
bool ReadRecord(std::string_view text, size_t& pos, std::vector<std::string>& cells) {
    cells.clear();
    // Only exhausted text ends the reading. A blank line still returns true, with one empty cell,
    // so callers must skip it themselves.
    if (pos >= text.size()) return false;
    std::string cell;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote: "say ""hi""" reads as say
                // "hi". A single one closes the quoting, and until then commas and line breaks are
                // plain text.
                if (pos < text.size() && text[pos] == '"') {
                    cell += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n' || c == '\r') {
            // CR, LF and CRLF each end one record; without the extra step, CRLF would yield a
            // blank record after each line.
            if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
            break;
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it, so it is stored here; "a," therefore gives two cells,
    // the second empty.
    cells.push_back(std::move(cell));
    return true;
}

// Only a backslash followed by n is replaced; any other backslash, including one at the very end,
// is kept.
std::string Unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string& Selected() {
    static std::string code;
    return code;
}

}  // namespace

bool StringTable::LoadCsvText(std::string_view text, std::string_view origin) {
    // Cleared before parsing, so a rejected header leaves the table empty rather than holding its
    // former contents.
    locales_.clear();
    rows_.clear();
    // A UTF-8 byte order mark, as spreadsheet programs write it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t pos = 0;
    std::vector<std::string> cells;
    if (!ReadRecord(text, pos, cells) || cells.size() < 2 || cells[0] != "key") {
        Log::Error(fmt::format("String table {}: the first line must be 'key,<locale>,…'", origin));
        return false;
    }
    locales_.assign(cells.begin() + 1, cells.end());
    while (ReadRecord(text, pos, cells)) {
        if (cells.empty() || cells[0].empty()) continue;
        // Sized by the header, not by the row, because Get indexes it by locale position. With two
        // locales, "k,a" stores "a" and an empty text, and a fourth cell would be dropped.
        std::vector<std::string> texts(locales_.size());
        for (size_t i = 1; i < cells.size() && i - 1 < texts.size(); ++i) texts[i - 1] = Unescape(cells[i]);
        if (rows_.count(cells[0])) Log::Warning(fmt::format("String table {}: key '{}' twice; the last wins", origin, cells[0]));
        // A repeated key replaces the whole row, so an empty cell in the later row also hides the
        // earlier text.
        rows_[cells[0]] = std::move(texts);
    }
    return true;
}

bool StringTable::LoadCsv(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("String table {} is missing; texts show their keys", file.string()));
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadCsvText(ss.str(), file.string());
}

std::vector<std::string> StringTable::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : rows_) out.push_back(k);
    return out;
}

std::optional<std::string> StringTable::Get(std::string_view key, std::string_view locale) const {
    auto row = rows_.find(key);
    if (row == rows_.end()) return std::nullopt;
    for (size_t i = 0; i < locales_.size(); ++i)
        if (locales_[i] == locale) {
            // An untranslated cell counts as missing, so the caller can tell it from a real text.
            if (row->second[i].empty()) return std::nullopt;
            return row->second[i];
        }
    return std::nullopt;
}

const StringTable& Table(std::string_view name) {
    static std::unordered_map<std::string, StringTable> tables;
    auto it = tables.find(std::string(name));
    if (it != tables.end()) return it->second;
    // The entry is created before loading, so a failed load stays cached as an empty table and is
    // neither retried nor logged again. References to unordered_map elements survive rehashing, so
    // returned tables stay valid as others are added.
    StringTable& t = tables[std::string(name)];
    t.LoadCsv(UI::AssetsRoot() / "texts" / (std::string(name) + ".csv"));
    return t;
}

std::string Format(std::string_view text, std::string_view argName, std::string_view value) {
    try {
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        // The store keeps its own copies of the name and the string, so these temporaries may end
        // with the statement.
        args.push_back(fmt::arg(std::string(argName).c_str(), std::string(value)));
        return fmt::vformat(text, args);
    } catch (const fmt::format_error& e) {
        Log::Warning(fmt::format("Text '{}' does not format: {}", text, e.what()));
        return std::string(text);
    }
}

// Keeps the number an integer, so numeric format specs work: "{n:03}" with 7 gives "007".
std::string Format(std::string_view text, std::string_view argName, int value) {
    try {
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        args.push_back(fmt::arg(std::string(argName).c_str(), value));
        return fmt::vformat(text, args);
    } catch (const fmt::format_error& e) {
        Log::Warning(fmt::format("Text '{}' does not format: {}", text, e.what()));
        return std::string(text);
    }
}

const std::string& SelectedLocale() {
    return Selected();
}

Event<>& localeChanged() {
    static Event<> event;
    return event;
}

void SelectLocale(std::string_view code) {
    if (Selected() == code) return;
    // Assigned before raising, so a listener that reads SelectedLocale sees the new code.
    Selected().assign(code);
    localeChanged().Raise();
}

std::vector<std::string> AvailableLocales() {
    return Table("GameTexts").locales();
}

std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "C";
}

std::string LanguageName(std::string_view posix) {
    struct Name {
        std::string_view code, name;
    };
    static constexpr std::array<Name, 14> kNames = {{{"en", "English"}, {"fr", "French"}, {"de", "German"},
                                                     {"es", "Spanish"}, {"it", "Italian"}, {"pt", "Portuguese"},
                                                     {"nl", "Dutch"}, {"sv", "Swedish"}, {"pl", "Polish"},
                                                     {"ru", "Russian"}, {"ja", "Japanese"}, {"zh", "Chinese"},
                                                     {"ar", "Arabic"}, {"tr", "Turkish"}}};
    std::string code;
    for (char c : posix) {
        // Stops at the first non-letter, so "pt_BR" is looked up as "pt". The cast matters because
        // the cctype functions are undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const Name& n : kNames)
        if (n.code == code) return std::string(n.name);
    return "Unknown";
}

}  // namespace Engine::Localization
