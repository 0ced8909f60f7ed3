/*
 * Start finds the label, subscribes to the locale change and fills the text once; each later
 * change runs Refresh again, until OnDestroy unsubscribes.
 */
#include "ui/localization/StaticUIText.h"

#include "platform/localization/StringTable.h"
#include "platform/scene/GameObject.h"

void StaticUIText::Start() {
    if (!textField) textField = Engine::Ref<Engine::UI::Text>(GetComponent<Engine::UI::Text>());
    subscription_ = Engine::Localization::localeChanged().Subscribe(this, [this] { Refresh(); });
    Refresh();
}

void StaticUIText::Refresh() {
    Engine::UI::Text* t = textField.Get();
    // With no label or no key the text stays as it is.
    if (!t || localizedText.key.empty()) return;
    auto text = Engine::Localization::Table(localizedText.table).Get(localizedText.key,
                                                                    Engine::Localization::SelectedLocale());
    // A missing entry shows its key in brackets.
    t->SetText(text ? *text : "[" + localizedText.key + "]");
}

void StaticUIText::OnDestroy() {
    Engine::Localization::localeChanged().Unsubscribe(subscription_);
}
