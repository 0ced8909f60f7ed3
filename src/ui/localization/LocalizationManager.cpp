/*
 * Every choice of language goes through SelectLocale, which sets it for the text class and the
 * string tables alike. One-shot labels are written once, while live ones keep a render function
 * subscribed to the locale change, with its subscription in `live_` under the label. Awake has to
 * run first, because it settles the stored choice that later calls of SetLanguage rely on.
 */
#include "ui/localization/LocalizationManager.h"

#include "platform/localization/StringTable.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Prefs.h"

#include <algorithm>
#include <cctype>

namespace Loc = Engine::Localization;

namespace {
constexpr const char* kLangKey = "langset";
}

void LocalizationManager::Awake() {
    instance = this;
    Engine::DontDestroyOnLoad(&gameObject());
    SelectLocale(Engine::Prefs::GetInt(kLangKey, 0) != 0 ? "fr" : "en");
}

void LocalizationManager::OnDestroy() {
    // The render functions do not use the manager, so they would go on running after it if they
    // stayed subscribed.
    for (auto& [text, id] : live_) Loc::localeChanged().Unsubscribe(id);
    live_.clear();
    // A newer manager may have taken over already; its pointer must stay.
    if (instance == this) instance = nullptr;
}

void LocalizationManager::SetLanguage(const std::string& localeCode) {
    SelectLocale(localeCode);
}

std::string LocalizationManager::GetLocale() const {
    return Loc::SelectedLocale();
}

bool LocalizationManager::IsFrenchSelected() { return instance && instance->GetLocale() == "fr"; }

void LocalizationManager::SelectLocale(const std::string& requested) {
    const std::vector<std::string> available = Loc::AvailableLocales();
    std::string chosen;
    // `requested` counts only once a choice is stored. The first run ignores it and stores one, so
    // later calls take this branch; a locale that is not available becomes the fallback.
    if (Engine::Prefs::HasKey(kLangKey)) {
        chosen = std::find(available.begin(), available.end(), requested) != available.end() ? requested
                                                                                              : fallbackLocale;
    } else {
        // First run: the desktop's language, by the first two letters of its English name.
        std::string name = Loc::LanguageName(Loc::SystemLocale());
        // "French" gives "fr", which matches "fr" as well as a longer code such as "fr-CA".
        // "German" gives "ge", so a "de" locale is not found this way and the fallback is used.
        std::string two = name.substr(0, 2);
        std::transform(two.begin(), two.end(), two.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        auto match = std::find_if(available.begin(), available.end(),
                                  [&](const std::string& code) { return code.rfind(two, 0) == 0; });
        chosen = match != available.end() ? *match : fallbackLocale;
        Engine::Prefs::SetInt(kLangKey, match != available.end() && two == "fr" ? 1 : 0);
        Engine::Prefs::Save();
    }
    Engine::UI::Text::SetLanguage(chosen);
    Loc::SelectLocale(chosen);
}

std::string LocalizationManager::Lookup(const std::string& key) {
    if (auto text = Loc::Table(table).Get(key, Loc::SelectedLocale())) return *text;
    return "[" + key + "]";
}

void LocalizationManager::SetLocalizedText(Engine::UI::Text* textField, const std::string& key) {
    if (!textField) return;
    // Without this an earlier live lookup would overwrite the new text at the next change of
    // language.
    Unbind(textField);
    textField->SetText(Lookup(key));
}

void LocalizationManager::SetLocalizedTextWithValue(Engine::UI::Text* textField, const std::string& key, int price) {
    if (!textField) return;
    Bind(textField, [textField, key, price] {
        // Looked up anew on each run, so the same function yields the new language after a change.
        auto text = Loc::Table(table).Get(key, Loc::SelectedLocale());
        textField->SetText(text ? Loc::Format(*text, "price", price) : "[" + key + "]");
    });
}

void LocalizationManager::SetLocalizedTextWithString(Engine::UI::Text* textField, const std::string& key,
                                                     const std::string& stringobj) {
    if (!textField) return;
    Bind(textField, [textField, key, stringobj] {
        auto text = Loc::Table(table).Get(key, Loc::SelectedLocale());
        textField->SetText(text ? Loc::Format(*text, "stringobj", stringobj) : "[" + key + "]");
    });
}

void LocalizationManager::Bind(Engine::UI::Text* textField, std::function<void()> render) {
    Unbind(textField);
    // Must come before the subscription, which moves `render` away.
    render();
    // Tied to the label: once it is destroyed the handler is skipped and dropped.
    live_[textField] = Loc::localeChanged().Subscribe(textField, std::move(render));
}

void LocalizationManager::Unbind(Engine::UI::Text* textField) {
    auto it = live_.find(textField);
    if (it == live_.end()) return;
    Loc::localeChanged().Unsubscribe(it->second);
    live_.erase(it);
}
