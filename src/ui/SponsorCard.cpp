/*
 * Presents a rewarded ad as a timed card and reports the result through a callback. Install routes
 * the desktop ads service to the kept instance, Show stores the callback and starts the countdown,
 * and Update runs it down. The stored callback doubles as the "card is up" state, and each ending
 * goes through Finish, which clears it.
 */
#include "ui/SponsorCard.h"

#include "core/GameplayManager.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Services.h"
#include "platform/time/Time.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/UISystem.h"
#include "ui/ButtonsCommonFunctions.h"
#include "ui/UILayouts.h"

#include <cmath>

using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::OrientationType;

// Does nothing when the ads service isn't the desktop one. The card is looked up at each request
// rather than captured, so Install may run before a card exists.
void SponsorCard::Install() {
    auto* desktop = dynamic_cast<Engine::DesktopAds*>(&Engine::Services::Ads());
    if (!desktop) return;
    desktop->SetRewardedPresenter([](Engine::AdsService::RewardedOutcome outcome) {
        if (SponsorCard* card = Instance()) {
            card->Show(std::move(outcome));
            return;
        }
        Engine::Log::Info("ads: no sponsor card in this scene; the rewarded ad is not available");
        if (outcome) outcome(false);
    });
}

void SponsorCard::Awake() {
    // The launcher scene is loaded again on a relaunch; the card already kept stays the one.
    if (instance_ && instance_.Get() != this) {
        // The duplicate holds no callback, so its OnDestroy reports nothing.
        Engine::Destroy(&gameObject());
        return;
    }
    instance_ = Engine::Ref<SponsorCard>(this);
    Engine::DontDestroyOnLoad(&gameObject());
}

void SponsorCard::OnDestroy() {
    // Whoever waits for the card hears of it even if the card goes first.
    if (outcome_) Finish(false);
}

void SponsorCard::BuildLayouts() {
    static constexpr const char* kFiles[2] = {"sponsor.portrait", "sponsor.landscape"};
    for (size_t o = 0; o < 2; ++o) {
        const nlohmann::json layout = Engine::UI::ReadLayout(kFiles[o]);
        Engine::GameObject* root = layout.is_discarded() ? nullptr : BuildUILayout(transform(), layout);
        if (!root) continue;
        Layout& l = layouts[o];
        l.root = Engine::Ref<Engine::GameObject>(root);
        l.closeBtn = Engine::Ref<Engine::UI::Button>(Engine::UI::FindInTree<Engine::UI::Button>(*root, "SponsorClose"));
        l.countdownTxt =
            Engine::Ref<Engine::UI::Text>(Engine::UI::FindInTree<Engine::UI::Text>(*root, "SponsorCountdown"));
        l.timerImg = Engine::Ref<Engine::UI::Image>(Engine::UI::FindInTree<Engine::UI::Image>(*root, "SponsorTimer"));
        if (Engine::UI::Button* close = l.closeBtn.Get()) {
            close->gameObject().AddComponent<ButtonsCommonFunctions>();
            close->onClick.Subscribe([this] { Close(); });
        }
        root->SetActive(false);
    }
}

// An empty callback is ignored, since without one the card would never count as showing.
void SponsorCard::Show(Engine::AdsService::RewardedOutcome outcome) {
    if (!outcome) return;
    if (outcome_) {
        outcome(false);
        return;
    }
    outcome_ = std::move(outcome);
    left_ = kSeconds;
    shown_ = GameplayManager::currentOrientation == OrientationType::Landscape ? 1 : 0;
    for (size_t o = 0; o < 2; ++o)
        if (Engine::GameObject* root = layouts[o].root.Get()) root->SetActive(int(o) == shown_);
    // Keys and pads land on the one thing to press.
    if (Engine::UI::UISystem* ui = Engine::UI::UISystem::Current())
        if (Engine::UI::Button* close = layouts[size_t(shown_)].closeBtn.Get()) ui->SetFocus(close);
    // Draws the full countdown at once instead of leaving the previous card's last values until
    // the next Update.
    Refresh();
}

void SponsorCard::Close() {
    if (outcome_) Finish(false);
}

// Shared ending for the close button, the back key, the timer and destruction.
void SponsorCard::Finish(bool rewarded) {
    for (Layout& l : layouts)
        if (Engine::GameObject* root = l.root.Get()) root->SetActive(false);
    shown_ = -1;
    // The callback is moved out and the member cleared before the call, so it can't run twice and
    // may itself call Show for another card.
    auto outcome = std::move(outcome_);
    outcome_ = nullptr;
    if (outcome) outcome(rewarded);
}

// Closing by the back key clears the callback within the same frame, so the stamped frame number
// keeps the answer true until that frame ends. The initial UINT64_MAX stands for no such frame.
bool SponsorCard::TakesBackKey() const {
    return showing() || backClosedFrame_ == Engine::Time::frameCount();
}

void SponsorCard::Refresh() {
    if (shown_ < 0) return;
    const Layout& l = layouts[size_t(shown_)];
    // Rounds up, so the number reaches 0 only when the time is gone: 4.2 seconds left shows 5,
    // with the ring at 4.2 / 5 = 0.84.
    if (Engine::UI::Text* t = l.countdownTxt.Get()) t->SetText(std::to_string(int(std::ceil(std::max(0.0f, left_)))));
    if (Engine::UI::Image* ring = l.timerImg.Get()) ring->fillAmount = std::clamp(left_ / kSeconds, 0.0f, 1.0f);
}

void SponsorCard::Update() {
    if (!outcome_) return;
    // Real time: an ad watched over a paused race still ends.
    left_ -= float(Engine::Time::unscaledDeltaTime());
    // Tested before the timer, so a back press in the very frame the time runs out still counts as
    // closing early.
    if (Engine::Input::BackKeyDown()) {
        backClosedFrame_ = Engine::Time::frameCount();
        Close();
        return;
    }
    if (left_ <= 0.0f) {
        Finish(true);
        return;
    }
    Refresh();
}
