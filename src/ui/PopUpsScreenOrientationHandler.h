#pragma once
// Swaps the popup layer between its portrait and its landscape layout: shows the layout root
// of the current orientation and hands its widgets to the popup layer.

#include "platform/scene/Component.h"
#include "ui/PopupScreenVariables.h"

#include <array>

class PopupScreenHandler;

class PopUpsScreenOrientationHandler : public Engine::Component {
public:
    Engine::Ref<PopupScreenHandler> popupScreenHandler;
    std::array<Engine::Ref<Engine::GameObject>, 2> popupScreenGOs;
    std::array<PopupScreenVariables, 2> popupScreenVariables;

    void SetOrientation();
    // Builds both layouts (assets/layouts/popups.portrait.json and popups.landscape.json) under
    // this object and fills the roots and records from them.
    void BuildLayouts();
    // The record of one built layout root, found by the widgets' names.
    static PopupScreenVariables Bind(Engine::GameObject& root, float xInPos, float xOutPos);
};
