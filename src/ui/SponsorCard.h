#pragma once
// The desktop's rewarded ad: a short card of our own (a car showcase), with a countdown and a
// close button. Watched to the end it reports a reward; closed early it reports none. It lives
// on a canvas of its own above the popups, in the launcher scene, so every theme scene has it.

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/services/AdsService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <array>
#include <cstdint>

class SponsorCard : public Engine::Component {
public:
    static constexpr float kSeconds = 5.0f;

    struct Layout {
        Engine::Ref<Engine::GameObject> root;
        Engine::Ref<Engine::UI::Button> closeBtn;
        Engine::Ref<Engine::UI::Text> countdownTxt;
        Engine::Ref<Engine::UI::Image> timerImg;
    };
    std::array<Layout, 2> layouts;  // [0] portrait, [1] landscape

    static SponsorCard* Instance() { return instance_.Get(); }
    // Makes this process's desktop ads binding show the card for a rewarded ad.
    static void Install();

    // Shows the card; `outcome` runs exactly once. A card already up reports no reward for the
    // newcomer at once.
    void Show(Engine::AdsService::RewardedOutcome outcome);
    // The player closed the card before the end.
    void Close();
    bool showing() const { return bool(outcome_); }
    // The back key of this frame belongs to the card (it is up, or that key just closed it), so
    // the screen under it must not act on it too.
    bool TakesBackKey() const;
    float secondsLeft() const { return left_; }

    // Builds both layouts (assets/layouts/sponsor.portrait.json, sponsor.landscape.json).
    void BuildLayouts();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Finish(bool rewarded);
    void Refresh();

    static inline Engine::Ref<SponsorCard> instance_;
    Engine::AdsService::RewardedOutcome outcome_;
    float left_ = 0.0f;
    int shown_ = -1;
    uint64_t backClosedFrame_ = UINT64_MAX;
};
