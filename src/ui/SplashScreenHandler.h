#pragma once
// The launch scene's logo sequence: each logo zooms and fades in, stays, fades out; when the
// last one is gone the session may leave the launch scene (`splashCompleted`). No skip.

#include "platform/scene/Component.h"
#include "platform/time/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include <vector>

struct SplashScreenItem {
    Engine::Ref<Engine::UI::Image> image;
    Engine::Ref<Engine::UI::RectTransform> placement;
    // A caption under the logo that fades with it (optional).
    Engine::Ref<Engine::UI::Text> caption;
    float zoomOutScale = 0.8f;
    float zoomInScale = 1.2f;
    float zoomInDuration = 1.0f;
    float fadeInDuration = 1.0f;
    float fadeOutDuration = 0.3f;
    float delayBeforeNext = 0.5f;
};

class SplashScreenHandler : public Engine::Component {
public:
    std::vector<SplashScreenItem> splashScreens;

    void Start() override;
    void LateUpdate() override;
    bool finished() const { return finished_; }

private:
    Engine::Sequence PlaySequence();
    bool finished_ = false;
};
