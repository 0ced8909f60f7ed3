#pragma once
// Building blocks for code and layout files: each makes a child object with a rect transform
// and the named widget, styled from the theme.

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>

namespace Engine::UI {

// A canvas root at the top of `scene` (or the active scene).
Canvas* CreateCanvas(std::string name, int sortingOrder, Scene* scene = nullptr);
// An empty element (a group, a layout root).
GameObject* CreateElement(Transform& parent, std::string name);
// An image of a sprite (none: a flat rectangle); sliced when the sprite has borders.
GameObject* CreateImage(Transform& parent, std::string name, std::string_view sprite, Color color);
Text* CreateText(Transform& parent, std::string name, std::string_view text, FontRole font, float size,
                 Color color);
// A button: a sliced "Button" image tinted `color` with a centred label (its child "Label").
Button* CreateButton(Transform& parent, std::string name, std::string_view label, Color color,
                     FontRole font = FontRole::Heavy);

}  // namespace Engine::UI
