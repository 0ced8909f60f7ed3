#pragma once
// Screens and popups as data: a JSON tree of elements in assets/layouts/, one file per
// orientation, so that both orientations come from the same binding code. A node:
//
//   { "name": "Panel", "type": "image",            element | image | text | button | toggle | pressArea
//     "anchor": "center",                           a preset, or "anchors": [minX, minY, maxX, maxY]
//     "pivot": [0.5, 0.5], "pos": [0, 0], "size": [800, 600], "scale": [1, 1], "rotation": 0,
//     "sprite": "Panel", "color": "surface", "alpha": 1,   a theme colour name or "#RRGGBB"
//     "imageType": "sliced", "fill": {"method": "radial", "origin": 2, "clockwise": true},
//     "preserveAspect": true, "raycast": false, "safeArea": true, "mask": true, "active": false,
//     "group": {"alpha": 1, "interactable": true, "blocksRaycasts": true},
//     "text": "…", "font": "title", "fontSize": 60, "bestFit": [24, 60], "align": "center",
//     "valign": "middle", "wrap": true,
//     "label": "OK", "labelSize": 48,               a button's centred label (child "Label")
//     "children": [ … ] }
//
// Anything unknown is ignored; a malformed value keeps the default and is logged once per file.

#include "platform/scene/GameObject.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine::UI {

// Called for every node after its object is built (to attach game components, e.g. a static
// localized label for a node with a "key").
using LayoutHook = std::function<void(GameObject&, const nlohmann::json&)>;

// Reads assets/layouts/<name>.json; a discarded value (and a log line) if missing or invalid.
nlohmann::json ReadLayout(std::string_view name);
// Builds the node and its children under `parent`; null for a node that is not an object.
GameObject* BuildLayout(Transform& parent, const nlohmann::json& node, const LayoutHook& hook = nullptr);
// The first object called `name` in the tree under `root` (breadth first), or null.
GameObject* FindInTree(GameObject& root, std::string_view name);
template <class T>
T* FindInTree(GameObject& root, std::string_view name) {
    GameObject* go = FindInTree(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace Engine::UI
