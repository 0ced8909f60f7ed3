#pragma once
// A component that writes down the application's pause and focus calls, in order.

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace WindowTest {

class ApplicationEventProbe : public Engine::Component {
public:
    std::vector<std::string>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { calls->push_back(focused ? "focus" : "blur"); }
};

}  // namespace WindowTest
