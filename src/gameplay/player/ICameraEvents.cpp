/*
 * Finds the first active component that implements ICameraEvents by walking the current runtime's
 * components, and lets each car's link remember the result.
 */
#include "gameplay/player/ICameraEvents.h"

#include "platform/scene/Runtime.h"
#include "platform/time/Time.h"

namespace TorvaneArcadeRacing::Gameplay::Player {

namespace {
constexpr double kSearchInterval = 0.5;

Engine::Component* FindCameraComponent() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    for (Engine::Component* c : rt->components()) {
        if (!c || c->destroyed() || !c->gameObject().activeInHierarchy()) continue;
        if (dynamic_cast<ICameraEvents*>(c)) return c;
    }
    return nullptr;
}
}  // namespace

ICameraEvents* ICameraEvents::Find() {
    return dynamic_cast<ICameraEvents*>(FindCameraComponent());
}

ICameraEvents* CameraEventsLink::Get() {
    if (component_) return camera_;
    camera_ = nullptr;
    const double now = Engine::Time::unscaledTimeAsDouble();
    if (now < nextSearchTime_) return nullptr;
    // Set before searching, so a miss at 10.0 s returns null without another walk until 10.5 s.
    // Unscaled time keeps that interval the same during slow motion.
    nextSearchTime_ = now + kSearchInterval;
    if (Engine::Component* found = FindCameraComponent()) {
        component_ = found;
        camera_ = dynamic_cast<ICameraEvents*>(found);
    }
    return camera_;
}

}  // namespace TorvaneArcadeRacing::Gameplay::Player
