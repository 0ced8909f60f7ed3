#pragma once
// Asks the platform's review service for its rating dialog at the game's two moments of
// success. Once the player has been through the review flow the manager removes itself at the
// next scene load, so no further request is possible during the run.

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace Engine {
class Scene;
}

class ReviewRatingManager : public Engine::Component {
public:
    static ReviewRatingManager* instance() { return instance_.Get(); }
    static bool PlayerReviewed();

    void RequestReview();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Engine::Scene& scene);

    static inline Engine::Ref<ReviewRatingManager> instance_;
    Engine::EventSubscription sceneLoadedSubscription_ = 0;
};
