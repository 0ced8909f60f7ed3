#pragma once
// A fixed label of a screen in the selected language, following every change of language.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>

struct LocalizedStringReference {
    std::string table = "GameTexts";
    std::string key;
};

class StaticUIText : public Engine::Component {
public:
    LocalizedStringReference localizedText;
    Engine::Ref<Engine::UI::Text> textField;  // the label on this object when not set

    void Start() override;
    void OnDestroy() override;
    void Refresh();

private:
    Engine::EventSubscription subscription_ = 0;
};
