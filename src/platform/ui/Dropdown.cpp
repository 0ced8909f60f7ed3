/*
 * Keeps a chosen index into a list of strings and builds the pop-up of buttons on demand. Click
 * and submit both go through OnSubmit, which toggles between Show and Hide; list_ being non-null
 * is the sole record of the open state. A picked button goes through SetValue and then Hide.
 */
#include "platform/ui/Dropdown.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Widgets.h"

#include <algorithm>

namespace Engine::UI {

void Dropdown::SetValue(int value, bool notify) {
    if (options.empty()) return;
    value = std::clamp(value, 0, int(options.size()) - 1);
    const bool changed = value != value_;
    value_ = value;
    // Refreshed even when the index is unchanged, since the text behind it may have been edited.
    RefreshCaption();
    if (changed && notify) onValueChanged.Raise(value_);
}

void Dropdown::RefreshCaption() {
    if (Text* t = captionText.Get(); t && value_ < int(options.size())) t->SetText(options[size_t(value_)]);
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    OnSubmit();
}

void Dropdown::OnSubmit() {
    if (!IsInteractable()) return;
    isOpen() ? Hide() : Show();
}

void Dropdown::Show() {
    if (list_ || options.empty()) return;
    RefreshCaption();
    RectTransform& self = *GetComponent<RectTransform>();
    const float width = self.rect().width;
    list_ = CreateImage(transform(), "List", "Panel", Theme::Surface());
    RectTransform& lr = *list_->GetComponent<RectTransform>();
    lr.SetAnchors({0, 0}, {1, 0});
    // Top pivot on bottom anchors hangs the list below the caption.
    lr.SetPivot({0.5f, 1.0f});
    // Three options of 90 give 286: 8 above the first row, three rows of 90 and 8 below.
    lr.SetSizeDelta({0, itemHeight * float(options.size()) + 16.0f});
    lr.SetAnchoredPosition({0, -8});
    for (size_t i = 0; i < options.size(); ++i) {
        Button* b = CreateButton(list_->transform(), "Option" + std::to_string(i), options[i],
                                 int(i) == value_ ? Theme::Accent() : Theme::SurfaceLight(), FontRole::Body);
        RectTransform& br = *b->GetComponent<RectTransform>();
        br.SetAnchors({0, 1}, {1, 1});
        br.SetPivot({0.5f, 1.0f});
        br.SetSizeDelta({-16, itemHeight - 8});
        br.SetAnchoredPosition({0, -8 - itemHeight * float(i)});
        // Captured by value, so the button keeps its own index after the loop moves on.
        const int index = int(i);
        b->onClick.Subscribe(this, [this, index] {
            SetValue(index);
            Hide();
        });
    }
    (void)width;
}

void Dropdown::Hide() {
    if (!list_) return;
    Destroy(list_);
    list_ = nullptr;
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace Engine::UI
