/*
 * Forwards rating requests to the platform review service until the stored reviewed flag reads 1.
 * Awake keeps a single instance across scenes and listens for scene loads; the load handler checks
 * the flag and destroys the object once it is set.
 */
#include "services/ReviewRatingManager.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Services.h"
#include "platform/storage/Prefs.h"

bool ReviewRatingManager::PlayerReviewed() {
    // A missing key reads as 0, so a fresh install counts as not reviewed.
    return Engine::Prefs::GetInt(Engine::ReviewService::kReviewedKey, 0) == 1;
}

void ReviewRatingManager::Awake() {
    if (instance_ && instance_.Get() != this) {
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Engine::DontDestroyOnLoad(&gameObject());
    if (auto* rt = Engine::Runtime::Current())
        sceneLoadedSubscription_ = rt->sceneLoaded.Subscribe(this, [this](Engine::Scene& scene) { OnSceneLoaded(scene); });
}

void ReviewRatingManager::OnDestroy() {
    if (auto* rt = Engine::Runtime::Current()) rt->sceneLoaded.Unsubscribe(sceneLoadedSubscription_);
    if (instance_.Get() == this) instance_.Reset();
}

void ReviewRatingManager::OnSceneLoaded(Engine::Scene&) {
    // OnDestroy then clears the instance, so code that uses instance() must expect null after a
    // review.
    if (PlayerReviewed()) Engine::Destroy(&gameObject());
}

void ReviewRatingManager::RequestReview() {
    // Callers check too; this keeps a second request in the same scene from asking twice.
    if (PlayerReviewed()) return;
    Engine::Services::Review().RequestReview();
}
