/*
 * Runs the end of a race: books the reward, plays the entry, offers an ad bonus and leaves for the
 * next scene. ShowScreen builds a 1.7 second entry sequence and, without waiting for it, has
 * UpdateResult advance the level, add the reward and save. CompleteEntry then unlocks the two
 * buttons and starts the swinging marker, the effects and the counters, which only display amounts
 * already booked. DoubleRewards freezes the marker and reads the bonus factor from its position;
 * Continue starts the exit, and HideScreen's sequence loads the scene. Badge and rewards follow
 * from Rank.
 */
#include "ui/ResultScreenHandler.h"

#include "audio/SoundManager.h"
#include "core/Analytics.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/ReferenceHolder.h"
#include "core/TrackManager.h"
#include "gameplay/track/FinishLineHandler.h"
#include "platform/scene/Runtime.h"
#include "platform/services/ReviewService.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UITweens.h"
#include "services/AdMobAdsManager.h"
#include "services/ReviewRatingManager.h"
#include "ui/PopupScreenHandler.h"
#include "ui/ResultScreenOrientationHandler.h"
#include "ui/UIManager.h"
#include "ui/UIParticles.h"

#include <algorithm>
#include <cmath>

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::SoundManager;
using TorvaneArcadeRacing::Singletons::UISoundType;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::ReferenceHolder;
using TorvaneArcadeRacing::Singletons::TrackManager;
using TorvaneArcadeRacing::Singletons::UIManager;
namespace UT = Engine::UI::Tweens;
namespace ET = Engine::Tweens;

namespace {
// Taken from the review service so both use the same key. CompleteEntry asks for a review only
// while the stored value is 0, which is also the default when nothing is stored.
constexpr std::string_view kReviewedKey = Engine::ReviewService::kReviewedKey;
// The visual level (after this race's advance) from which a win asks for a review.
constexpr int32_t kReviewAfterLevel = 3;

// Null is accepted here and in the two effect helpers because a layout may lack a widget, in which
// case its reference stays empty.
void SetScale(Engine::UI::RectTransform* rt, float s) {
    if (rt) rt->SetScale({s, s});
}
void PlayEffect(UIParticles* p) {
    if (p) p->Play();
}
void StopEffect(UIParticles* p) {
    if (p) p->Stop();
}
}  // namespace

// ---- lifecycle -------------------------------------------------------------------------------

void ResultScreenHandler::OnEnable() {
    if (!orientationHandler)
        orientationHandler = Engine::Ref<ResultScreenOrientationHandler>(GetComponent<ResultScreenOrientationHandler>());
    // Applied on each enable, so the inherited layout record matches the current orientation
    // before ShowScreen reads widgets from it.
    if (ResultScreenOrientationHandler* o = orientationHandler.Get()) o->SetOrientation();
}

void ResultScreenHandler::OnDisable() {
    KillAnimations();
}

void ResultScreenHandler::OnDestroy() {
    KillAnimations();
}

void ResultScreenHandler::KillAnimations() {
    // A tween added to this class belongs in this list too, or it would keep running on widgets
    // after the screen is disabled or destroyed.
    for (Engine::Tween* t : {&inOutAnim_, &multiplierAnim_, &sliderAnim_, &cashCounter_, &diamondCounter_})
        if (*t) t->Kill();
}

// Zero-based: 0 is the winner, 5 the last place. Without a gameplay manager the result is 5, and
// the clamp keeps the rank within 0 to 5 for the reward lookups and the badge.
int32_t ResultScreenHandler::Rank() const {
    const GameplayManager* gm = GameplayManager::Instance();
    return std::clamp(gm ? gm->currentPlayerRank : 5, 0, 5);
}

// Looked up by rank in the reward table; a missing data manager or a table too short for the rank
// pays 0. The amount does not depend on the level, so it stays the same after UpdateResult has
// advanced it.
int32_t ResultScreenHandler::CashReward() const {
    const GameDataManager* data = GameDataManager::Instance();
    const size_t r = size_t(Rank());
    return data && r < data->raceRewards.size() ? data->raceRewards[r] : 0;
}

int32_t ResultScreenHandler::DiamondReward() const {
    const GameDataManager* data = GameDataManager::Instance();
    const size_t r = size_t(Rank());
    return data && r < data->raceDiamondReward.size() ? data->raceDiamondReward[r] : 0;
}

// ---- entry -----------------------------------------------------------------------------------

void ResultScreenHandler::ShowScreen(std::function<void()> onComplete) {
    const int32_t rank = Rank();
    LogAnalyticsEvent("Race", "Status", "Completed");
    LogAnalyticsEvent("Race", "Position", std::to_string(rank + 1));

    // Three sprites serve six ranks: ranks 0 and 1 have their own, ranks 2 to 5 share the last
    // one.
    if (Image* badge = posShieldImg.Get()) badge->sprite = posShieldSprites[size_t(std::min(rank, 2))];
    if (Text* number = posNumImg.Get()) number->SetText(std::to_string(rank + 1));
    if (ReferenceHolder* refs = ReferenceHolder::Instance())
        if (auto* finish = refs->finishLineHandler.Get()) finish->StopCelebration();
    // The marker starts at the first stop because CompleteEntry swings it from where it stands to
    // the last stop and back.
    if (Rect* slider = adSlider.Get()) slider->SetAnchoredPosition({sliderXPos[0], slider->anchoredPosition().y});
    // The buttons wait for the entry to end.
    if (Button* b = adClaimButton.Get()) b->interactable = false;
    if (Button* b = continueButton.Get()) b->interactable = false;
    SetAdButtonAlpha(0.5f);

    // An earlier sequence has to be gone before the starting scales are set, or it could overwrite
    // them.
    KillAnimations();
    SetScale(shield.Get(), shieldMinSize);
    SetScale(posTxtRect.Get(), 0.0f);
    auto seq = ET::CreateSequence();
    const std::pair<Image*, float> fades[] = {{bgImg.Get(), inAlpha},
                                              {bgLinesImg.Get(), inLinesAlpha},
                                              {bgGlowImg.Get(), inGlowAlpha},
                                              {shieldGlowImg.Get(), inShieldGlowAlpha}};
    for (const auto& [img, alpha] : fades)
        if (img) seq.Insert(0.0f, UT::Fade(*img, alpha, 0.2f));
    if (Rect* top = topPanel.Get()) seq.Insert(0.2f, UT::AnchorPosY(*top, topInYPos, 0.2f));
    if (Rect* s = shield.Get()) seq.Insert(0.4f, ET::Scale(s->transform(), shieldMaxSize, 0.4f).SetEase(Engine::Ease::OutBack));
    // The number stays at scale 0 until 0.8 s, when the shield has finished growing (0.4 + 0.4).
    // It then appears at its maximum size and shrinks to its minimum within 0.2 s, by default from
    // 1.4 to 1.0.
    if (Rect* p = posTxtRect.Get()) {
        seq.InsertCallback(0.8f, [this] { SetScale(posTxtRect.Get(), posTxtMaxSize); });
        seq.Insert(0.8f, ET::Scale(p->transform(), posTxtMinSize, 0.2f));
    }
    if (Rect* bottom = bottomPanel.Get()) seq.Insert(1.5f, UT::AnchorPosY(*bottom, bottomInYPos, 0.2f));
    // 1.7 s is the moment the bottom panel arrives (1.5 + 0.2), so the buttons on offer are
    // unlocked only once the panel is in place.
    seq.InsertCallback(1.7f, [this, onComplete = std::move(onComplete)] { CompleteEntry(onComplete); });
    seq.SetTarget(this);
    inOutAnim_ = seq;

    UpdateResult();
}

// Books the result at once, while the entry is still playing. Each call advances the level and
// pays again, so it must run once per race; ShowScreen already calls it.
void ResultScreenHandler::UpdateResult() {
    if (TrackManager* levels = TrackManager::Instance()) levels->SwitchLevel();
    GameDataManager* data = GameDataManager::Instance();
    if (data) {
        data->gameConsumablesData.cash += CashReward();
        if (const int32_t d = DiamondReward(); d > 0) data->gameConsumablesData.diamond += d;
    }
    // The labels start at zero and are counted up by CompleteEntry, although the balance already
    // holds the full reward.
    if (Text* t = raceRewardTxt.Get()) t->SetText("0");
    if (Text* t = raceDiamondRewardTxt.Get()) t->SetText("0");
    // Saved before anything counts up: closing the game on this screen keeps the reward.
    if (data) data->SaveData();
}

void ResultScreenHandler::CompleteEntry(const std::function<void()>& onComplete) {
    const int32_t rank = Rank();
    const TrackManager* levels = TrackManager::Instance();
    const int32_t visualLevel = levels ? levels->currentVisualLevel : 0;
    // Asks only after a win that was not reviewed yet. UpdateResult has already advanced the
    // level, so with a threshold of 3 the first request comes when the new visual level is 4.
    if (Engine::Prefs::GetInt(kReviewedKey, 0) == 0 && rank == 0 && visualLevel > kReviewAfterLevel)
        if (ReviewRatingManager* review = ReviewRatingManager::instance()) review->RequestReview();

    SetAdButtonAlpha(1.0f);
    if (Button* b = adClaimButton.Get()) b->interactable = true;
    if (Button* b = continueButton.Get()) b->interactable = true;

    // One pulse lasts 2 s, 1.2 s up and 0.8 s down, and repeats until DoubleRewards or
    // KillAnimations ends it.
    if (Rect* m = adMultiplierRect.Get()) {
        auto pulse = ET::CreateSequence();
        pulse.Append(ET::Scale(m->transform(), adMultiplierMaxSize, 1.2f));
        pulse.Append(ET::Scale(m->transform(), adMultiplierMinSize, 0.8f));
        pulse.SetLoops(-1).SetTarget(this);
        multiplierAnim_ = pulse;
    }
    // Yoyo makes the marker travel back along the same path, so its x stays between the first and
    // the last stop, the range MultiplierAt expects.
    if (Rect* slider = adSlider.Get())
        sliderAnim_ = UT::AnchorPosX(*slider, sliderXPos[5], adSliderDuration)
                          .SetEase(Engine::Ease::InOutSine)
                          .SetLoops(-1, Engine::LoopType::Yoyo);

    // The effects take the reference widgets' positions as they are at the end of the entry. If
    // either widget of a pair is missing, that effect stays where it is.
    if (Rect* f = fireworkRect.Get(); f && fireworkRefRect) f->transform().SetPosition(fireworkRefRect->transform().position());
    if (Rect* c = confettiRect.Get(); c && confettiRefRect) c->transform().SetPosition(confettiRefRect->transform().position());
    // Fireworks and the result sound are for the first three places; the confetti below plays for
    // every rank.
    if (rank <= 2) {
        PlayEffect(fireworkParticle.Get());
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayUISound(UISoundType::ResultScreen);
    }
    PlayEffect(confettiParticle.Get());

    if (Text* t = raceRewardTxt.Get()) cashCounter_ = UT::Counter(*t, 0, CashReward(), 1.5f);
    if (Text* t = raceDiamondRewardTxt.Get()) diamondCounter_ = UT::Counter(*t, 0, DiamondReward(), 0.5f);
    if (onComplete) onComplete();
}

// ---- the bonus -------------------------------------------------------------------------------

float ResultScreenHandler::MultiplierAt(float x, const std::array<float, 6>& p) {
    // The zones are symmetric and an edge falls to the lower factor. With stops -300, -200, -100,
    // 100, 200, 300, a marker at 0 gives 2, at -100 or 150 gives 1, and at 200 or -250 gives 0.5.
    // The outermost stops are not compared, so a marker beyond them also gives 0.5.
    if (p[2] < x && x < p[3]) return 2.0f;
    if ((p[1] < x && x <= p[2]) || (p[3] <= x && x < p[4])) return 1.0f;
    return 0.5f;
}

void ResultScreenHandler::SetAdButtonAlpha(float alpha) {
    if (Image* icon = adBtnIcon.Get()) icon->SetAlpha(alpha);
    if (Text* text = adBtnText.Get()) text->SetAlpha(alpha);
}

void ResultScreenHandler::DoubleRewards() {
    Button* button = adClaimButton.Get();
    // Once per result, and not before the entry has handed the button over.
    if (button && !button->interactable) return;
    LogAnalyticsEvent("ResultScr", "AdReward", "Tap");
    if (button) button->interactable = false;
    SetAdButtonAlpha(0.5f);
    // Paused rather than killed, and before the position is read below, so the marker visibly
    // rests on the spot that sets the factor. The pulse is killed first so it cannot overwrite the
    // scale set after it.
    if (sliderAnim_) sliderAnim_.Pause();
    if (multiplierAnim_) multiplierAnim_.Kill();
    SetScale(adMultiplierRect.Get(), adMultiplierMinSize);

    const float x = adSlider ? adSlider->anchoredPosition().x : sliderXPos[0];
    rewardedAdMultiplier = MultiplierAt(x, sliderXPos);

    AdMobAdsManager* ads = AdMobAdsManager::instance();
    if (!ads) return;
    // The ad reports back later, when the screen may be gone, so the callback holds a reference it
    // can check instead of the raw pointer.
    Engine::Ref<ResultScreenHandler> self(this);
    ads->ShowRewarded([self](bool earned) {
        ResultScreenHandler* screen = self.Get();
        if (!screen || !earned) return;
        LogAnalyticsEvent("ResultScr", "AdReward", "Rewarded");
        const int32_t base = screen->CashReward();
        // Rounded down to whole cash and paid on top of the base already booked: a base of 250
        // with factor 0.5 gives 125, and the counter then runs from 250 to 375.
        const int32_t bonus = int32_t(std::floor(screen->rewardedAdMultiplier * float(base)));
        if (GameDataManager* data = GameDataManager::Instance()) {
            data->gameConsumablesData.adsWatched += 1;
            data->gameConsumablesData.cash += bonus;
            // Saved before the popup opens, so the bonus does not depend on the popup being
            // answered.
            data->SaveData();
        }
        GameplayManager* gm = GameplayManager::Instance();
        PopupScreenHandler* popups = gm ? gm->popupScreen.Get() : nullptr;
        // Only moves the label. It goes to the popup as its completion callback, or runs directly
        // when there is no popup layer. The entry's counter is killed first so that two counters
        // do not write to the same text.
        auto countUp = [self, base, bonus] {
            ResultScreenHandler* s = self.Get();
            if (!s) return;
            if (Text* t = s->raceRewardTxt.Get()) {
                if (s->cashCounter_) s->cashCounter_.Kill();
                s->cashCounter_ = Engine::UI::Tweens::Counter(*t, base, base + bonus, 1.5f);
            }
        };
        if (popups) popups->ShowPopup("desc.bonus", "popup.title", -1, "title.rewarded", false, countUp, nullptr);
        else countUp();
    });
}

// ---- leaving ---------------------------------------------------------------------------------

void ResultScreenHandler::Continue() {
    Button* button = continueButton.Get();
    // A second tap, or one before the entry has ended, is ignored; the button is locked right
    // after this check.
    if (button && !button->interactable) return;
    if (button) button->interactable = false;
    const int32_t base = CashReward();
    LogAnalyticsEvent("ResultScr", "Reward", std::to_string(base + int32_t(std::floor(rewardedAdMultiplier * float(base)))));
    StopEffect(fireworkParticle.Get());
    StopEffect(confettiParticle.Get());
    if (UIManager* ui = UIManager::Instance()) ui->HideScreen(nullptr, {});
    else HideScreen(nullptr);
}

// The callback is ignored because the sequence ends by loading a scene. The shield shrinks until
// 0.2 s, panels and glows leave until 0.4 s, and then the scene is switched.
void ResultScreenHandler::HideScreen(std::function<void()>) {
    KillAnimations();
    auto seq = ET::CreateSequence();
    // Without a shield an empty interval of the same length takes its place and keeps the timing.
    if (Rect* s = shield.Get()) seq.Append(ET::Scale(s->transform(), 0.0f, 0.2f));
    else seq.AppendInterval(0.2f);
    seq.AppendInterval(0.0f);
    if (Rect* top = topPanel.Get()) seq.Insert(0.2f, UT::AnchorPosY(*top, topOutYPos, 0.2f));
    if (Image* g = bgGlowImg.Get()) seq.Insert(0.2f, UT::Fade(*g, 0.0f, 0.2f));
    if (Image* g = shieldGlowImg.Get()) seq.Insert(0.2f, UT::Fade(*g, 0.0f, 0.2f));
    if (Rect* bottom = bottomPanel.Get()) seq.Insert(0.2f, UT::AnchorPosY(*bottom, bottomOutYPos, 0.2f));
    // The next scene replaces every screen: the switch is not reported as complete.
    seq.InsertCallback(0.4f, [] {
        // Stopped explicitly before the scene switch, since the sound is played through the sound
        // manager and not by this screen.
        if (SoundManager* sound = SoundManager::Instance()) sound->StopUISound(UISoundType::ResultScreen);
        GameplayManager* gm = GameplayManager::Instance();
        TrackManager* levels = TrackManager::Instance();
        if (!gm) return;
        // SwitchLevel ran on entry, so this is already the advanced level's scene. With no level
        // manager or an empty name the active scene is loaded again.
        if (levels && !levels->CurrentSceneName().empty()) gm->SwitchScene(levels->CurrentSceneName());
        else gm->SwitchScene(Engine::SceneManager::GetActiveScene().name());
    });
    seq.SetTarget(this);
    inOutAnim_ = seq;
}
