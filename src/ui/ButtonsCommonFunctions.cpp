/*
 * Plays UI sounds for the button or toggle on the same object. Both components look up their
 * control and subscribe in OnEnable, then unsubscribe in OnDisable, so repeated enabling does not
 * stack handlers and double the sound. Sounds go through one helper that stays silent when there
 * is no SoundManager.
 */
#include "ui/ButtonsCommonFunctions.h"

#include "audio/SoundManager.h"
#include "platform/scene/GameObject.h"

using TorvaneArcadeRacing::Singletons::SoundManager;
using TorvaneArcadeRacing::Singletons::UISoundType;

namespace {
void Play(UISoundType type) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayUISound(type);
}
}  // namespace

void ButtonsCommonFunctions::OnEnable() {
    button_ = Engine::Ref<Engine::UI::Button>(GetComponent<Engine::UI::Button>());
    if (Engine::UI::Button* b = button_.Get()) subscription_ = b->onClick.Subscribe(this, [this] { OnButtonClick(); });
}

void ButtonsCommonFunctions::OnDisable() {
    if (Engine::UI::Button* b = button_.Get()) b->onClick.Unsubscribe(subscription_);
    // Zero is also the field's initial value, so a disabled component looks the same as one never
    // subscribed.
    subscription_ = 0;
}

void ButtonsCommonFunctions::OnButtonClick() {
    // Read at press time, so changing playSound takes effect without enabling the component again.
    if (playSound) Play(UISoundType::Button);
}

void TogglesCommonFunctions::OnEnable() {
    toggle_ = Engine::Ref<Engine::UI::Toggle>(GetComponent<Engine::UI::Toggle>());
    if (Engine::UI::Toggle* t = toggle_.Get())
        subscription_ = t->onValueChanged.Subscribe(this, [](bool) { Play(UISoundType::Toggle); });
}

void TogglesCommonFunctions::OnDisable() {
    if (Engine::UI::Toggle* t = toggle_.Get()) t->onValueChanged.Unsubscribe(subscription_);
    subscription_ = 0;
}
