#pragma once
// The localization facility: string tables by name, one text per key and locale, read from
// "assets/texts/<Table>.csv" (a header "key,<locale>,<locale>…", one row per key; "\n" in a
// cell is a line break) — a format translators' spreadsheet tools open as it is. Texts may hold
// fmt named arguments ("{price}", "{stringobj}"), filled in by Format.
//
// The selected locale lives here; changing it raises `localeChanged`, which live labels follow.

#include "platform/core/Event.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Localization {

class StringTable {
public:
    // False (and a log line) if the file is missing or has no header; rows with fewer cells
    // than the header keep what they have.
    bool LoadCsv(const std::filesystem::path& file);
    bool LoadCsvText(std::string_view text, std::string_view origin = "table");

    const std::vector<std::string>& locales() const { return locales_; }
    std::vector<std::string> keys() const;
    // The text of `key` in `locale`; none when the key or its text is missing.
    std::optional<std::string> Get(std::string_view key, std::string_view locale) const;

private:
    std::vector<std::string> locales_;
    std::map<std::string, std::vector<std::string>, std::less<>> rows_;
};

// The table called `name`, loaded from the assets on first use.
const StringTable& Table(std::string_view name);
// Named arguments through fmt; a text whose placeholders do not parse is returned as written.
std::string Format(std::string_view text, std::string_view argName, std::string_view value);
std::string Format(std::string_view text, std::string_view argName, int value);

// Selected locale ("en", "fr"); empty until something selects one.
const std::string& SelectedLocale();
void SelectLocale(std::string_view code);
// Raised after the selected locale changed.
Event<>& localeChanged();
// The locales the game's tables provide, in table order.
std::vector<std::string> AvailableLocales();

// The desktop's language as a POSIX locale: LC_ALL, else LC_MESSAGES, else LANG (an empty
// variable counts as unset); "C" when none is set.
std::string SystemLocale();
// The English name of the language of a POSIX locale ("fr_CA.UTF-8" -> "French"); "Unknown" for
// "C", "POSIX" and codes we do not name.
std::string LanguageName(std::string_view posixLocale);

}  // namespace Engine::Localization
