/*
 * Plays the launch logos one after another in a timed sequence started by Start, then marks itself
 * finished and tells the session. The sequence animates only the images; LateUpdate carries each
 * image's alpha over to its caption.
 */
#include "ui/SplashScreenHandler.h"

#include "core/GameplayManager.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITweens.h"

using TorvaneArcadeRacing::Singletons::GameplayManager;

// The engine's log stays on: on the desktop it is the player's and the maintainers' only
// record of what went wrong.
void SplashScreenHandler::Start() {
    for (SplashScreenItem& item : splashScreens)
        if (Engine::UI::Image* img = item.image.Get()) img->gameObject().SetActive(false);
    StartSequence(PlaySequence());
}

Engine::Sequence SplashScreenHandler::PlaySequence() {
    co_await Engine::WaitForSeconds(1.0f);
    for (size_t i = 0; i < splashScreens.size(); ++i) {
        // A copy, so nothing here refers into the vector across the waits.
        SplashScreenItem item = splashScreens[i];
        Engine::UI::Image* img = item.image.Get();
        Engine::UI::RectTransform* rect = item.placement.Get();
        if (!img || !rect) continue;
        img->gameObject().SetActive(true);
        img->color = Engine::Color(1, 1, 1, 0);
        rect->transform().SetLocalScale(Engine::Vector3(item.zoomOutScale));
        Engine::Tween fade = Engine::UI::Tweens::Fade(*img, 1.0f, item.fadeInDuration);
        Engine::Tween zoom = Engine::Tweens::Scale(rect->transform(), item.zoomInScale, item.zoomInDuration);
        // With the default times this waits 1.0 + 0.5 = 1.5 seconds, and the fade out adds 0.3.
        co_await Engine::WaitForSeconds(item.fadeInDuration + item.delayBeforeNext);
        // img is a raw pointer taken before the wait, so the reference is tested again; if the
        // image is gone, the sequence ends without setting finished_.
        if (!item.image) co_return;
        Engine::UI::Tweens::Fade(*img, 0.0f, item.fadeOutDuration);
        co_await Engine::WaitForSeconds(item.fadeOutDuration);
        if (!item.image) co_return;
        // A zoom longer than the logo's time on screen would otherwise still be running.
        fade.Kill();
        zoom.Kill();
        img->gameObject().SetActive(false);
    }
    finished_ = true;
    if (GameplayManager* session = GameplayManager::Instance()) session->splashCompleted = true;
}

void SplashScreenHandler::LateUpdate() {
    for (SplashScreenItem& item : splashScreens)
        if (Engine::UI::Image* img = item.image.Get())
            if (Engine::UI::Text* caption = item.caption.Get()) caption->SetAlpha(img->color.a);
}
