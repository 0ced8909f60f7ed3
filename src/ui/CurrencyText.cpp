/*
 * Writes a price or status word into a text label, with optional icon, strike-through and French
 * wording. SetText builds the default text first and then overwrites it when French is selected
 * and the word is a known one. Both setters reach the label through Label(), which looks it up
 * once and keeps it.
 */
#include "ui/CurrencyText.h"

#include "core/GameDataManager.h"
#include "platform/scene/GameObject.h"
#include "ui/localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string s) {
    // The unsigned char parameter matters: passing a negative char, such as a byte of an accented
    // UTF-8 letter, to tolower is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

int RandomBuyPrice() {
    // The rim colours' random-buy price, from the catalogue the progress owner holds.
    if (auto* data = TorvaneArcadeRacing::Singletons::GameDataManager::Instance())
        return data->customizationData.carRimColorData.randomBuyPrice;
    return 0;
}
}  // namespace

Engine::UI::Text* CurrencyText::Label() {
    if (!text) text = Engine::Ref<Engine::UI::Text>(GetComponent<Engine::UI::Text>());
    return text.Get();
}

void CurrencyText::SetText(const std::string& _text, int iconType, bool slashText) {
    if (Engine::GameObject* cross = crossGO.Get()) cross->SetActive(slashText);
    Engine::UI::Text* label = Label();
    if (!label) return;
    const std::string t = _text.empty() ? "BUY" : _text;
    // An index outside the array means no icon: with two sprites, 1 puts the cash sprite before
    // "500", while -1 and 2 leave plain "500".
    const bool icon = iconType >= 0 && iconType < int(spriteName.size());
    label->SetText(icon ? spriteName[size_t(iconType)] + t : t);
    if (LocalizationManager::IsFrenchSelected()) {
        // Matching uses the text without its icon and ignores case, but the whole word must match;
        // other texts keep what was written above.
        const std::string lower = Lower(t);
        if (lower == "equipped") label->SetText("Équipé");
        else if (lower == "locked") label->SetText("Verrouillé");
        else if (lower == "equip") label->SetText("Équiper");
        else if (lower == "purchased") label->SetText("Acheté");
        else if (t.find("BUY NOW") != std::string::npos)
            LocalizationManager::instance->SetLocalizedTextWithValue(label, "info.buynowcash", RandomBuyPrice());
    }
}

void CurrencyText::SetAlpha(float _value) {
    if (Engine::UI::Text* label = Label()) label->SetAlpha(_value);
}
