#pragma once
// Local notifications have no use in the game yet; the controller only keeps its place
// across scene loads so a later notification feature has a home.

#include "platform/scene/Component.h"

class NotificationController : public Engine::Component {
public:
    void Awake() override;
};
