#pragma once
// A choice among a few options: a caption showing the chosen one, and a list of buttons that
// opens under it on a press (or Enter) and closes when one is picked.

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace Engine::UI {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    Event<int> onValueChanged;
    // Height of one option in the open list, canvas units.
    float itemHeight = 90.0f;

    int value() const { return value_; }
    void SetValue(int value, bool notify = true);
    bool isOpen() const { return list_ != nullptr; }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEventData&) override;
    void OnSubmit() override;
    void OnDisable() override;

private:
    void RefreshCaption();
    int value_ = 0;
    GameObject* list_ = nullptr;
};

}  // namespace Engine::UI
