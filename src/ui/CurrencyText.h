#pragma once
// A price or label with an optional currency icon in front and an optional strike-through
// (an old price), with the French rendering of a few button words.

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>

class CurrencyText : public Engine::Component {
public:
    Engine::Ref<Engine::UI::Text> text;
    // The icon prefix per icon type: 0 diamond, 1 cash (type -1 draws none).
    std::array<std::string, 2> spriteName{"<sprite name=Diamond>", "<sprite name=Cash>"};
    Engine::Ref<Engine::GameObject> crossGO;

    void SetText(const std::string& _text, int iconType, bool slashText);
    void SetAlpha(float _value);
    // The label, found on this object when not set.
    Engine::UI::Text* Label();
};
