/*
 * Assembles ready-made interface objects by stacking helpers: CreateElement supplies the child and
 * its RectTransform, images and labels add a graphic to it, and a button is an image with a label
 * inside.
 */
#include "platform/ui/Widgets.h"

#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Theme.h"

namespace Engine::UI {

Canvas* CreateCanvas(std::string name, int sortingOrder, Scene* scene) {
    GameObject* go = GameObject::Create(std::move(name), scene);
    go->AddComponent<RectTransform>()->SetPreset(AnchorPreset::FullRect);
    Canvas* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

GameObject* CreateElement(Transform& parent, std::string name) {
    GameObject* go = GameObject::CreateChild(parent, std::move(name));
    go->AddComponent<RectTransform>();
    return go;
}

GameObject* CreateImage(Transform& parent, std::string name, std::string_view sprite, Color color) {
    GameObject* go = CreateElement(parent, std::move(name));
    Image* img = go->AddComponent<Image>();
    img->color = color;
    if (!sprite.empty()) {
        img->SetSprite(sprite);
        // The border is known only once the sprite has been found, so a missing sprite keeps the
        // default image type.
        if (img->sprite && img->sprite->hasBorder()) img->type = ImageType::Sliced;
    }
    return go;
}

Text* CreateText(Transform& parent, std::string name, std::string_view text, FontRole font, float size,
                 Color color) {
    GameObject* go = CreateElement(parent, std::move(name));
    go->GetComponent<RectTransform>()->SetPreset(AnchorPreset::FullRect);
    // Stretched anchors with a zero size delta make the label exactly as large as its parent.
    go->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    Text* t = go->AddComponent<Text>();
    t->style.font = font;
    t->style.fontSize = size;
    t->color = color;
    t->SetText(text);
    return t;
}

Button* CreateButton(Transform& parent, std::string name, std::string_view label, Color color, FontRole font) {
    GameObject* go = CreateImage(parent, std::move(name), "Button", color);
    Button* b = go->AddComponent<Button>();
    Text* t = CreateText(go->transform(), "Label", label, font, Theme::kButtonSize, Theme::Text());
    // Long labels shrink from the theme's button size down to 22 on a single line.
    t->style.bestFit = true;
    t->style.maxSize = Theme::kButtonSize;
    t->style.minSize = 22.0f;
    t->style.wrap = false;
    // Under stretched anchors a negative delta is a margin: a 300 by 80 button leaves 260 by 64
    // for the text.
    t->GetComponent<RectTransform>()->SetSizeDelta({-40, -16});
    return b;
}

}  // namespace Engine::UI
