/*
 * Turns a JSON description into a tree of interface objects. ReadLayout parses a file into a JSON
 * object or a discarded value, and BuildLayout turns such an object and, by recursion, its
 * children into GameObjects under a parent. For a node it sets the rectangle first, then adds the
 * component its type names, then the label, group, mask and children, and only then calls the hook
 * and applies the active flag. The small Read helpers cope with a missing key or a wrong type, so
 * a node needs to state only what differs from the defaults. FindInTree looks up objects in the
 * finished tree by name.
 */
#include "platform/ui/LayoutLoader.h"

#include "platform/log/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PressArea.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIAssets.h"
#include "platform/ui/Widgets.h"

#include <fmt/format.h>

#include <deque>
#include <fstream>

namespace Engine::UI {

namespace {

using nlohmann::json;

// Leaves `out` untouched and returns false unless the value is an array of exactly two numbers. A
// missing key is silent; a present but malformed one is logged with the node's name.
bool ReadVec2(const json& node, const char* key, Vector2& out) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    Log::Warning(fmt::format("Layout: '{}' of '{}' is not [x, y]", key, node.value("name", "?")));
    return false;
}

// Integers count as numbers too, but a quoted "12" does not and gives the fallback without a log
// line.
float ReadFloat(const json& node, const char* key, float fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<float>() : fallback;
}

bool ReadBool(const json& node, const char* key, bool fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A missing key, a value of another type and an empty string all come back as "". A caller that
// must tell them apart checks contains() first, as ApplyText does for "text".
std::string ReadString(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Theme names are tried first, in exact case, and ParseColor after them. An empty name means that
// no colour was given and returns the fallback silently; an unknown one is logged.
Color ThemeColor(const std::string& name, Color fallback) {
    if (name.empty()) return fallback;
    // Holds functions rather than colours, so the table is built once but the theme is asked again
    // on each call.
    static const std::pair<const char*, Color (*)()> kNames[] = {
        {"ink", Theme::Ink},       {"surface", Theme::Surface}, {"surfaceLight", Theme::SurfaceLight},
        {"dim", Theme::Dim},       {"text", Theme::Text},       {"textMuted", Theme::TextMuted},
        {"accent", Theme::Accent}, {"go", Theme::Go},           {"stop", Theme::Stop},
        {"info", Theme::Info},     {"special", Theme::Special},
    };
    for (const auto& [n, fn] : kNames)
        if (name == n) return fn();
    Color c;
    if (ParseColor(name, c)) return c;
    Log::Warning(fmt::format("Layout: unknown colour '{}'", name));
    return fallback;
}

// Goes from general to specific: the preset sets both anchors and pivot, then "anchors" and
// "pivot" may each override their part of it.
void ApplyRect(RectTransform& rt, const json& node) {
    const std::string preset = ReadString(node, "anchor");
    AnchorPreset p;
    if (!preset.empty()) {
        if (ParseAnchorPreset(preset, p)) rt.SetPreset(p);
        else Log::Warning(fmt::format("Layout: unknown anchor preset '{}'", preset));
    }
    if (auto it = node.find("anchors"); it != node.end() && it->is_array() && it->size() == 4) {
        rt.SetAnchors({(*it)[0].get<float>(), (*it)[1].get<float>()}, {(*it)[2].get<float>(), (*it)[3].get<float>()});
    }
    Vector2 v;
    if (ReadVec2(node, "pivot", v)) rt.SetPivot(v);
    if (ReadVec2(node, "pos", v)) rt.SetAnchoredPosition(v);
    // This reads the final anchors, so it must come after them. Without a size, "full" in an 800
    // by 600 parent becomes 800 by 600, while "top-wide" becomes 800 by 0 and needs a size to get
    // any height.
    if (ReadVec2(node, "size", v)) rt.SetSizeDelta(v);
    else if (rt.anchorMin() != rt.anchorMax()) rt.SetSizeDelta({0, 0});  // stretched: fill by default
    if (ReadVec2(node, "scale", v)) rt.SetScale(v);
    if (node.contains("rotation")) rt.SetRotation(ReadFloat(node, "rotation", 0));
    rt.fitSafeArea = ReadBool(node, "safeArea", false);
}

// The current style serves as the fallback, so keys left out keep what the component already had.
void ApplyText(Text& t, const json& node) {
    FontRole role;
    if (const std::string font = ReadString(node, "font"); !font.empty() && ParseFontRole(font, role))
        t.style.font = role;
    t.style.fontSize = ReadFloat(node, "fontSize", t.style.fontSize);
    Vector2 fit;
    // The pair is minimum, then maximum, and its presence alone turns fitting on: [24, 60] sets
    // minSize 24 and maxSize 60.
    if (ReadVec2(node, "bestFit", fit)) {
        t.style.bestFit = true;
        t.style.minSize = fit.x;
        t.style.maxSize = fit.y;
    }
    const std::string align = ReadString(node, "align");
    if (align == "left") t.style.hAlign = HAlign::Left;
    if (align == "right") t.style.hAlign = HAlign::Right;
    if (align == "center") t.style.hAlign = HAlign::Center;
    const std::string valign = ReadString(node, "valign");
    if (valign == "top") t.style.vAlign = VAlign::Top;
    if (valign == "bottom") t.style.vAlign = VAlign::Bottom;
    if (valign == "middle") t.style.vAlign = VAlign::Middle;
    t.style.wrap = ReadBool(node, "wrap", t.style.wrap);
    t.style.lineSpacing = ReadFloat(node, "lineSpacing", t.style.lineSpacing);
    // The key's presence decides: "text": "" sets an empty text, while a node without the key
    // leaves the text alone.
    if (node.contains("text")) t.SetText(ReadString(node, "text"));
}

// The last rule that applies chooses the image type: a sprite with a border is sliced, "imageType"
// can override that, and a "fill" object overrides both.
void ApplyImage(Image& img, const json& node) {
    const std::string sprite = ReadString(node, "sprite");
    if (!sprite.empty() && !img.SetSprite(sprite))
        Log::Warning(fmt::format("Layout: no sprite '{}' in assets/ui/sprites", sprite));
    if (img.sprite && img.sprite->hasBorder()) img.type = ImageType::Sliced;
    const std::string type = ReadString(node, "imageType");
    if (type == "simple") img.type = ImageType::Simple;
    if (type == "sliced") img.type = ImageType::Sliced;
    if (auto it = node.find("fill"); it != node.end() && it->is_object()) {
        img.type = ImageType::Filled;
        const std::string method = ReadString(*it, "method");
        // A missing or unknown method means horizontal.
        img.fillMethod = method == "vertical" ? FillMethod::Vertical
                         : method == "radial" ? FillMethod::Radial360
                                              : FillMethod::Horizontal;
        img.fillOrigin = int(ReadFloat(*it, "origin", 0));
        img.fillClockwise = ReadBool(*it, "clockwise", true);
        img.fillAmount = ReadFloat(*it, "amount", 1);
    }
    img.preserveAspect = ReadBool(node, "preserveAspect", false);
}

}  // namespace

// Both failures give a discarded value, which is not an object, so passing it straight to
// BuildLayout returns null.
json ReadLayout(std::string_view name) {
    const auto file = AssetsRoot() / "layouts" / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error(fmt::format("Layout {} is missing", file.string()));
        return json(json::value_t::discarded);
    }
    // With exceptions turned off, bad syntax gives a discarded value. The test below also rejects
    // valid JSON of another kind, such as an array at the top.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(fmt::format("Layout {} is not a JSON object", file.string()));
        return json(json::value_t::discarded);
    }
    return j;
}

// Works depth first: the hook runs for the children before it runs for their parent, so a parent's
// hook can already search its finished subtree. An entry of "children" that is not an object is
// skipped and its siblings are still built.
GameObject* BuildLayout(Transform& parent, const json& node, const LayoutHook& hook) {
    if (!node.is_object()) return nullptr;
    const std::string name = node.value("name", "Element");
    const std::string type = node.value("type", "element");
    GameObject* go = CreateElement(parent, name);
    RectTransform& rt = *go->GetComponent<RectTransform>();
    ApplyRect(rt, node);
    // The theme's text colour is the default for images and buttons as well as for text.
    const Color color = ThemeColor(ReadString(node, "color"), Theme::Text());
    const float alpha = ReadFloat(node, "alpha", 1.0f);
    Graphic* graphic = nullptr;
    if (type == "image" || type == "button" || type == "toggle") {
        Image* img = go->AddComponent<Image>();
        ApplyImage(*img, node);
        graphic = img;
    } else if (type == "text") {
        Text* t = go->AddComponent<Text>();
        ApplyText(*t, node);
        graphic = t;
    } else if (type == "pressArea") {
        Image* img = go->AddComponent<Image>();
        // Fully transparent, but still a graphic for a press to land on. `graphic` stays null
        // here, so "color", "alpha" and "raycast" have no effect on a press area.
        img->color = Color(1, 1, 1, 0);
        go->AddComponent<PressArea>();
    } else if (type != "element") {
        Log::Warning(fmt::format("Layout: '{}' has an unknown type '{}'", name, type));
    }
    if (graphic) {
        graphic->color = color;
        // Multiplies the colour's own alpha: "#FFFFFF80" with "alpha": 0.5 gives 128/255 * 0.5,
        // about 0.25.
        graphic->color.a *= alpha;
        // Text ignores presses unless the node asks for them; the other types keep the component's
        // own default.
        graphic->raycastTarget = ReadBool(node, "raycast", type != "text" && graphic->raycastTarget);
    }
    if (type == "button") go->AddComponent<Button>();
    if (type == "toggle") go->AddComponent<Toggle>();
    if (type == "button" && node.contains("label")) {
        Text* label = CreateText(go->transform(), "Label", ReadString(node, "label"), FontRole::Heavy,
                                 ReadFloat(node, "labelSize", Theme::kButtonSize),
                                 ThemeColor(ReadString(node, "labelColor"), Theme::Text()));
        label->style.bestFit = true;
        label->style.minSize = 20.0f;
        label->style.maxSize = label->style.fontSize;
        label->style.wrap = false;
        // The delta is added to the anchor box, so negative values leave a margin: a box of 300 by
        // 100 gives a label of 252 by 80.
        label->GetComponent<RectTransform>()->SetSizeDelta({-48, -20});
        Vector2 offset;
        if (ReadVec2(node, "labelOffset", offset)) label->GetComponent<RectTransform>()->SetAnchoredPosition(offset);
        if (hook) {
            // The label has no node of its own in the layout, so the hook gets one made here, with
            // "labelKey" passed on as "key". The contains() check is required because operator[]
            // on a const json must not be given a missing key.
            json labelNode = {{"name", "Label"}};
            if (node.contains("labelKey")) labelNode["key"] = node["labelKey"];
            hook(label->gameObject(), labelNode);
        }
    }
    if (auto it = node.find("group"); it != node.end() && it->is_object()) {
        CanvasGroup* g = go->AddComponent<CanvasGroup>();
        g->alpha = ReadFloat(*it, "alpha", 1);
        g->interactable = ReadBool(*it, "interactable", true);
        g->blocksRaycasts = ReadBool(*it, "blocksRaycasts", true);
    }
    if (ReadBool(node, "mask", false)) go->AddComponent<Mask>();
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const json& child : *it) BuildLayout(go->transform(), child, hook);
    if (hook) hook(*go, node);
    // Comes last, so the children are built and the hooks have run before the object is switched
    // off.
    if (!ReadBool(node, "active", true)) go->SetActive(false);
    return go;
}

// The root itself is tested first, and a shallower match wins over a deeper one. Button labels
// share the name "Label", so search from the button to get a particular one.
GameObject* FindInTree(GameObject& root, std::string_view name) {
    std::deque<Transform*> queue{&root.transform()};
    while (!queue.empty()) {
        Transform* t = queue.front();
        queue.pop_front();
        if (t->gameObject().name() == name) return &t->gameObject();
        for (Transform* c : t->children()) queue.push_back(c);
    }
    return nullptr;
}

}  // namespace Engine::UI
