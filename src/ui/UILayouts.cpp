/*
 * Gives a layout node whose "key" is a string a StaticUIText holding that key; a missing or
 * non-string key adds nothing.
 */
#include "ui/UILayouts.h"

#include "ui/localization/StaticUIText.h"

Engine::GameObject* BuildUILayout(Engine::Transform& parent, const nlohmann::json& node) {
    return Engine::UI::BuildLayout(parent, node, [](Engine::GameObject& go, const nlohmann::json& n) {
        auto key = n.find("key");
        if (key == n.end() || !key->is_string()) return;
        StaticUIText* s = go.AddComponent<StaticUIText>();
        s->localizedText.key = key->get<std::string>();
    });
}
