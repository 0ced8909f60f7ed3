#pragma once
// A component that writes every lifecycle hook it receives into a shared log, so a test can
// compare the order of hooks across objects with one expected list.

#include "platform/scene/Runtime.h"

#include <functional>
#include <string>
#include <vector>

namespace EngineTest {

using HookLog = std::vector<std::string>;

class HookRecorder : public Engine::Component {
public:
    HookRecorder(HookLog& log, std::string label) : log_(log), label_(std::move(label)) {}

    // Optional actions run inside a hook, to test changes made from callbacks.
    std::function<void()> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", nullptr); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", nullptr); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

    const std::string& label() const { return label_; }

private:
    void Note(const char* hook, const std::function<void()>& action) {
        log_.push_back(label_ + "." + hook);
        if (action) action();
    }
    HookLog& log_;
    std::string label_;
};

// Only the entries of one hook kind, to keep expectations short.
inline HookLog Only(const HookLog& log, const std::string& hook) {
    HookLog out;
    for (const auto& e : log)
        if (e.size() > hook.size() && e.compare(e.size() - hook.size(), hook.size(), hook) == 0 &&
            e[e.size() - hook.size() - 1] == '.')
            out.push_back(e);
    return out;
}

}  // namespace EngineTest
