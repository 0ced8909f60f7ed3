#pragma once
// The game's two languages. At creation it selects the stored choice ("langset": 0 English,
// 1 French) or, on the first run, the desktop's language (LANG / LC_MESSAGES / LC_ALL), and
// stores that choice. Labels are filled from the "GameTexts" table by key, optionally with one
// named argument; the live lookups follow a later change of language.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>
#include <unordered_map>

class LocalizationManager : public Engine::Component {
public:
    // The latest instance (a newer one simply takes over).
    static inline LocalizationManager* instance = nullptr;
    static inline const char* table = "GameTexts";
    std::string fallbackLocale = "en";

    void SetLanguage(const std::string& localeCode);
    std::string GetLocale() const;
    // One-shot lookup: the label shows the text, or "[key]" when the table lacks it.
    void SetLocalizedText(Engine::UI::Text* textField, const std::string& key);
    // Live lookups with one named argument, set again after every change of language.
    void SetLocalizedTextWithValue(Engine::UI::Text* textField, const std::string& key, int price);
    void SetLocalizedTextWithString(Engine::UI::Text* textField, const std::string& key, const std::string& stringobj);

    // The text of `key` in the selected locale, "[key]" when missing.
    static std::string Lookup(const std::string& key);
    // French is the selected language (false while no manager exists).
    static bool IsFrenchSelected();
    // The word before a level number on the screens: "LEVEL " or "Niveau ".
    static const char* LevelWord(bool french) { return french ? "Niveau " : "LEVEL "; }

    void Awake() override;
    void OnDestroy() override;

private:
    void SelectLocale(const std::string& requested);
    // A label follows one live lookup at a time: a new lookup into it replaces the old one, so a
    // later change of language cannot bring back a text the label no longer shows.
    void Bind(Engine::UI::Text* textField, std::function<void()> render);
    void Unbind(Engine::UI::Text* textField);

    std::unordered_map<Engine::UI::Text*, Engine::EventSubscription> live_;
};
