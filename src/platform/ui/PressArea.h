#pragma once
// A region that reports the finger going down, coming up and clicking, with the press held in
// between (the home screen's start area). It takes the press, so the race never sees it.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Engine::UI {

class PressArea : public Component, public IPointerHandler {
public:
    Event<> onDown, onUp, onClick;
    bool held() const { return held_; }

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&, bool cancelled) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override { held_ = false; }

private:
    bool held_ = false;
};

}  // namespace Engine::UI
