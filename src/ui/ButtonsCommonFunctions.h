#pragma once
// The click of a button: one sound per press, registered while the button's object is enabled.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

class ButtonsCommonFunctions : public Engine::Component {
public:
    bool playSound = true;
    void OnButtonClick();
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::UI::Button> button_;
    Engine::EventSubscription subscription_ = 0;
};

// The sound of a toggle switch, on every change of its value that notifies.
class TogglesCommonFunctions : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::UI::Toggle> toggle_;
    Engine::EventSubscription subscription_ = 0;
};
