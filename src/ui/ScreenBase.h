#pragma once
// The base of the six full screens. Each screen plays its own entry and exit animations and
// reacts to the back key its own way; the base versions do nothing and never report
// completion, so a switch that relies on a screen that does not override them stops there.

#include "platform/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

class ScreenBase : public Engine::Component {
public:
    virtual void OnClickBack() {}
    virtual void ShowScreen(std::function<void()> /*onComplete*/) {}
    virtual void HideScreen(std::function<void()> /*onComplete*/) {}
    virtual void ShowScreen(std::function<void()> /*onComplete*/, const std::vector<std::string>& /*values*/) {}
    virtual void HideScreen(std::function<void()> /*onComplete*/, const std::vector<std::string>& /*values*/) {}
};
