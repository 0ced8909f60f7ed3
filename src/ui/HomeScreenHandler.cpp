/*
 * Runs the home screen: its entry and exit slides, idle animations, balances, buttons and the
 * start of a race. OnEnable first has the orientation handler copy the current layout's widgets
 * and values into this object, and the animations then work on those fields. ShowScreen subscribes
 * to the start area and HideScreen unsubscribes; the subscription id doubles as the flag that a
 * start is accepted. A press or a drive key leads to StartRace, which announces the race and asks
 * the UI manager for the HUD. Shared managers are looked up at each use and may be absent.
 */
#include "ui/HomeScreenHandler.h"

#include "core/Analytics.h"
#include "core/GameDataManager.h"
#include "core/GameplayManager.h"
#include "core/TrackManager.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITweens.h"
#include "services/AdMobAdsManager.h"
#include "ui/HomeScreenOrientationHandler.h"
#include "ui/PopupScreenHandler.h"
#include "ui/SponsorCard.h"
#include "ui/UIManager.h"
#include "ui/localization/LocalizationManager.h"

#include <charconv>

using TorvaneArcadeRacing::Singletons::GameDataManager;
using TorvaneArcadeRacing::Singletons::GameplayManager;
using TorvaneArcadeRacing::Singletons::RaceStatus;
using TorvaneArcadeRacing::Singletons::TrackManager;
using TorvaneArcadeRacing::Singletons::UIManager;
namespace UITweens = Engine::UI::Tweens;

namespace {

// Serves both as the length of the slides and as the time of their completion callback, so the
// callback comes when the panels have arrived.
constexpr float kSlideSeconds = 0.5f;
// The longest parts of the hint press for 0.5 s and release for 0.4 s, which adds up to this
// cycle. Changing those times means changing this value too.
constexpr float kHoldCycleSeconds = 0.9f;
constexpr float kCounterSeconds = 1.0f;
// From this visual level on the daily chest shows and every entry asks for an interstitial.
constexpr int kFirstLevelWithExtras = 3;

// Without a track manager the level counts as 1, which is below kFirstLevelWithExtras, so neither
// the chest nor the interstitial appears.
int VisualLevel() {
    TrackManager* levels = TrackManager::Instance();
    return levels ? levels->currentVisualLevel : 1;
}

// Null when there is no session or it has no popup screen; callers test the result.
PopupScreenHandler* Popups() {
    GameplayManager* session = GameplayManager::Instance();
    return session ? session->popupScreen.Get() : nullptr;
}

// The labels only ever hold integers this screen wrote; anything else counts from 0.
int ShownInteger(const Engine::UI::Text& label) {
    // The whole text has to parse. "150" gives 150, while "1,200", "12 x", an empty label or a
    // number too large for int gives 0.
    const std::string& s = label.text();
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() ? value : 0;
}

void SetScale(Engine::UI::RectTransform* rt, float s) {
    if (rt) rt->transform().SetLocalScale({s, s, 1.0f});
}
void SetX(Engine::UI::RectTransform* rt, float x) {
    if (rt) rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
}
void SetY(Engine::UI::RectTransform* rt, float y) {
    if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
}
void SetAlpha(Engine::UI::Image* img, float a) {
    if (img) img->color.a = a;
}

}  // namespace

// The order matters: SetOrientation replaces the layout fields, including the widgets that
// StartIdleAnimations is about to animate. Started the other way round, the loops would run on the
// widgets of the previous record.
void HomeScreenHandler::OnEnable() {
    if (!orientationHandler)
        orientationHandler = Engine::Ref<HomeScreenOrientationHandler>(GetComponent<HomeScreenOrientationHandler>());
    if (HomeScreenOrientationHandler* o = orientationHandler.Get()) o->SetOrientation();
    StartIdleAnimations();
    if (GameplayManager* session = GameplayManager::Instance())
        raceStartSubscription_ = session->raceJustStarted.Subscribe(this, [this] {
            // A race started by something else than the start area (a scripted run) still
            // takes the player from this screen to the HUD.
            if (startingRace_ || !acceptsStart()) return;
            if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(ScreenName::HUD, nullptr, {});
        });
}

// Undoes what OnEnable and ShowScreen set up, also when the screen is switched off without
// HideScreen. The start area has to be released here, while startTrigger still names the one
// subscribed to: the next OnEnable may put the other layout's area in that field.
void HomeScreenHandler::OnDisable() {
    StopAnimations();
    if (GameplayManager* session = GameplayManager::Instance())
        session->raceJustStarted.Unsubscribe(raceStartSubscription_);
    raceStartSubscription_ = 0;
    if (Engine::UI::PressArea* area = startTrigger.Get()) area->onDown.Unsubscribe(startBinding_);
    // Zero makes acceptsStart() false, which also silences the drive keys in Update.
    startBinding_ = 0;
}

void HomeScreenHandler::OnDestroy() {
    StopAnimations();
}

void HomeScreenHandler::StopAnimations() {
    // The list holds addresses, so Kill acts on the members themselves; handles with no tween are
    // passed over.
    for (Engine::Tween* t : {&inOutAnim, &holdHintAnim, &settingsPulseAnim, &shopGarageBobAnim, &cashCounter,
                             &diamondCounter, &nitroCounter})
        if (*t) t->Kill();
}

// Stops the previous loops, puts each part in its rest pose and builds three endless sequences:
// the hold hint, the settings pulse and the bobbing shop and garage buttons. Each sequence ends in
// the pose it began with, so the restart of a loop shows no jump. Parts the layout lacks are left
// out.
void HomeScreenHandler::StartIdleAnimations() {
    for (Engine::Tween* t : {&holdHintAnim, &settingsPulseAnim, &shopGarageBobAnim})
        if (*t) t->Kill();
    // Hold hint: every part starts released, then presses in and lets go once per cycle.
    SetScale(handRect.Get(), handReleaseSize);
    SetX(leftArrowRect.Get(), leftArrowReleasePos);
    SetX(rightArrowRect.Get(), rightArrowReleasePos);
    SetScale(dotRect.Get(), dotReleaseSize);
    SetAlpha(firstRingImg.Get(), firstRingReleaseAlpha);
    SetAlpha(secondRingImg.Get(), secondRingReleaseAlpha);
    Engine::TweenSequence hint = Engine::Tweens::CreateSequence();
    if (auto* hand = handRect.Get()) {
        // Insert places a tween at an absolute time, so the parts move together: pressing from 0
        // to 0.5 s, releasing from 0.5 to 0.9 s.
        hint.Insert(0.0f, Engine::Tweens::Scale(hand->transform(), handHoldSize, 0.5f));
        hint.Insert(0.5f, Engine::Tweens::Scale(hand->transform(), handReleaseSize, 0.4f));
    }
    if (auto* left = leftArrowRect.Get()) {
        hint.Insert(0.0f, UITweens::AnchorPosX(*left, leftArrowHoldPos, 0.5f));
        hint.Insert(0.5f, UITweens::AnchorPosX(*left, leftArrowReleasePos, 0.4f));
    }
    if (auto* right = rightArrowRect.Get()) {
        hint.Insert(0.0f, UITweens::AnchorPosX(*right, rightArrowHoldPos, 0.5f));
        hint.Insert(0.5f, UITweens::AnchorPosX(*right, rightArrowReleasePos, 0.4f));
    }
    if (auto* dot = dotRect.Get()) {
        hint.Insert(0.0f, Engine::Tweens::Scale(dot->transform(), dotHoldSize, 0.5f));
        hint.Insert(0.5f, Engine::Tweens::Scale(dot->transform(), dotReleaseSize, 0.4f));
    }
    if (auto* ring = firstRingImg.Get()) {
        // The first ring reaches its hold alpha at 0.25 s, halfway through the press, and stays
        // there until the release at 0.5 s.
        hint.Insert(0.0f, UITweens::Fade(*ring, firstRingHoldAlpha, 0.25f));
        hint.Insert(0.5f, UITweens::Fade(*ring, firstRingReleaseAlpha, 0.4f));
    }
    if (auto* ring = secondRingImg.Get()) {
        hint.Insert(0.0f, UITweens::Fade(*ring, secondRingHoldAlpha, 0.5f));
        // The second ring is back at its release alpha by 0.7 s, then rests until the cycle ends
        // at 0.9 s.
        hint.Insert(0.5f, UITweens::Fade(*ring, secondRingReleaseAlpha, 0.2f));
    }
    // Every cycle lasts the same, whichever parts the layout has.
    hint.InsertCallback(kHoldCycleSeconds, [] {});
    hint.SetLoops(-1).SetTarget(this);
    holdHintAnim = hint;

    SetScale(settingsBtnRect.Get(), anim1MinSize);
    if (auto* settings = settingsBtnRect.Get()) {
        Engine::TweenSequence pulse = Engine::Tweens::CreateSequence();
        // Append runs the steps one after another: the wait, half a second of growing, half a
        // second of shrinking. With anim1Delay 2 a cycle lasts 3 s.
        pulse.AppendInterval(anim1Delay);
        pulse.Append(Engine::Tweens::Scale(settings->transform(), anim1MaxSize, 0.5f));
        pulse.Append(Engine::Tweens::Scale(settings->transform(), anim1MinSize, 0.5f));
        pulse.SetLoops(-1).SetTarget(this);
        settingsPulseAnim = pulse;
    }

    SetY(shopBtnRect.Get(), anim2YLow);
    SetY(garageBtnRect.Get(), anim2YLow);
    Engine::TweenSequence bob = Engine::Tweens::CreateSequence();
    bob.AppendInterval(anim2Delay);
    // Both buttons rise for 0.8 s and sink for 1.2 s. With anim2Delay 1 they rise from 1 to 1.8 s
    // and sink until 3 s.
    const float up = anim2Delay, down = anim2Delay + 0.8f;
    for (auto* rect : {shopBtnRect.Get(), garageBtnRect.Get()}) {
        if (!rect) continue;
        bob.Insert(up, UITweens::AnchorPosY(*rect, anim2YTop, 0.8f));
        bob.Insert(down, UITweens::AnchorPosY(*rect, anim2YLow, 1.2f));
    }
    // Marks the end of the sinking, delay + 0.8 + 1.2, so the cycle keeps its length even when
    // neither button exists.
    bob.InsertCallback(anim2Delay + 2.0f, [] {});
    bob.SetLoops(-1).SetTarget(this);
    shopGarageBobAnim = bob;
}

// Accepts starts from the first moment of the entry, without waiting for the slide. The texts are
// filled in right after the slide is set up, so they are current while the panels move in.
void HomeScreenHandler::ShowScreen(std::function<void()> onComplete) {
    if (Engine::UI::PressArea* area = startTrigger.Get()) {
        // Drops an earlier subscription first; otherwise showing the screen twice in a row would
        // make one press call StartRace twice.
        area->onDown.Unsubscribe(startBinding_);
        startBinding_ = area->onDown.Subscribe([this] { StartRace(); });
    }
    // Entry and exit share this handle, so a new slide replaces the one still running and the two
    // never pull the same panels in opposite directions.
    if (inOutAnim) inOutAnim.Kill();
    Engine::TweenSequence in = Engine::Tweens::CreateSequence();
    if (auto* bg = bgImg.Get()) in.Insert(0.0f, UITweens::Fade(*bg, inAlpha, kSlideSeconds));
    if (auto* top = topPanel.Get()) in.Insert(0.0f, UITweens::AnchorPosY(*top, topInYPos, kSlideSeconds));
    if (auto* bottom = bottomPanel.Get())
        in.Insert(0.0f, UITweens::AnchorPosY(*bottom, bottomInYPos, kSlideSeconds));
    // Hung on the sequence and not on a panel's tween, so the caller is told even when the layout
    // has no background or panels.
    in.InsertCallback(kSlideSeconds, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
    in.SetTarget(this);
    inOutAnim = in;

    if (Engine::UI::Text* level = levelCountTxt.Get()) {
        const bool french = LocalizationManager::IsFrenchSelected();
        // Word and number are joined directly, so a space between them has to be part of
        // LevelWord's result.
        level->SetText(LocalizationManager::LevelWord(french) + std::to_string(VisualLevel()));
    }
    UpdateCurrencyBalance(false);
    // The facade decides whether one is due; asking on every entry is what lets it count.
    if (VisualLevel() >= kFirstLevelWithExtras)
        if (AdMobAdsManager* ads = AdMobAdsManager::instance()) ads->ShowInterstitial();
}

void HomeScreenHandler::HideScreen(std::function<void()> onComplete) {
    // At once, so a second press during the exit cannot start the race twice.
    if (Engine::UI::PressArea* area = startTrigger.Get()) area->onDown.Unsubscribe(startBinding_);
    startBinding_ = 0;
    if (inOutAnim) inOutAnim.Kill();
    Engine::TweenSequence out = Engine::Tweens::CreateSequence();
    if (auto* bg = bgImg.Get()) out.Insert(0.0f, UITweens::Fade(*bg, 0.0f, kSlideSeconds));
    if (auto* top = topPanel.Get()) out.Insert(0.0f, UITweens::AnchorPosY(*top, topOutYPos, kSlideSeconds));
    if (auto* bottom = bottomPanel.Get())
        out.Insert(0.0f, UITweens::AnchorPosY(*bottom, bottomOutYPos, kSlideSeconds));
    // The caller hears of the exit after the slide, whereas starts are refused from the top of
    // this function.
    out.InsertCallback(kSlideSeconds, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
    out.SetTarget(this);
    inOutAnim = out;
}

// Reached from the start area's press and from Update. The race status is set before the event is
// raised, so that listeners already find the race running, and the HUD is requested after they
// have been told.
void HomeScreenHandler::StartRace() {
    // The finger that pressed the start area keeps holding: it drives the car from here on.
    if (Engine::UI::UISystem* ui = Engine::UI::UISystem::Current()) ui->HandOver(startTrigger.Get());
    TrackManager* levels = TrackManager::Instance();
    LogAnalyticsEvent("Race", "Status", "Started");
    LogAnalyticsEvent("Race", "Level", std::to_string(levels ? levels->currentLevel : 0));
    LogAnalyticsEvent("Race", "VisualLevel", std::to_string(VisualLevel()));
    GameplayManager::raceStatus = RaceStatus::Race;
    // This screen listens to the same event. The flag makes its own listener in OnEnable return,
    // so the HUD is requested once, at the end of this function.
    startingRace_ = true;
    if (GameplayManager* session = GameplayManager::Instance()) session->raceJustStarted.Raise();
    startingRace_ = false;
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(ScreenName::HUD, nullptr, {});
}

// Writes the saved cash, diamonds and nitro to their labels, at once or by counting, and refreshes
// the chest's visibility. Without a data manager the values of a default GameConsumablesData are
// shown.
void HomeScreenHandler::UpdateCurrencyBalance(bool shouldAnimate) {
    GameDataManager* data = GameDataManager::Instance();
    const auto saved = data ? data->gameConsumablesData : GameConsumablesData{};
    const std::pair<Engine::UI::Text*, std::pair<Engine::Tween*, int>> labels[] = {
        {cashBalance.Get(), {&cashCounter, saved.cash}},
        {diamondBalance.Get(), {&diamondCounter, saved.diamond}},
        {nitroBalance.Get(), {&nitroCounter, saved.nitro}},
    };
    for (const auto& [label, counter] : labels) {
        if (!label) continue;
        auto [tween, value] = counter;
        // A count still running would go on writing its old target over the new text, so it is
        // stopped in both cases.
        if (*tween) tween->Kill();
        if (shouldAnimate) {
            *tween = UITweens::Counter(*label, ShownInteger(*label), value, kCounterSeconds);
            // Counting starts from what the label shows now: with "120" on screen and 150 saved it
            // runs from 120 to 150 in one second. Linear easing keeps the pace even.
            tween->SetEase(Engine::Ease::Linear).SetTarget(this);
        } else {
            label->SetText(std::to_string(value));
        }
    }
    if (Engine::GameObject* chest = dailyRewardsBtnGO.Get()) chest->SetActive(VisualLevel() >= kFirstLevelWithExtras);
}

void HomeScreenHandler::OnClickGarage() {
    LogAnalyticsEvent("HomeScr", "Garage", "Tap");
    UIManager* ui = UIManager::Instance();
    // Opens the garage only if the UI manager has such a screen; otherwise, or without a manager,
    // the player gets the notice. OnClickShop works the same way.
    if (ui && ui->Screen(ScreenName::Garage)) ui->ShowScreen(ScreenName::Garage, nullptr, {});
    else NoticeUntilScreenExists("desc.garagesoon");
}

void HomeScreenHandler::OnClickShop() {
    LogAnalyticsEvent("HomeScr", "Store", "Tap");
    UIManager* ui = UIManager::Instance();
    if (ui && ui->Screen(ScreenName::Shop)) ui->ShowScreen(ScreenName::Shop, nullptr, {});
    else NoticeUntilScreenExists("desc.shopsoon");
}

void HomeScreenHandler::NoticeUntilScreenExists(const std::string& contentKey) {
    if (PopupScreenHandler* popups = Popups())
        popups->ShowPopup(contentKey, "button.ok", -1, "title.soon", false, nullptr, nullptr);
}

void HomeScreenHandler::OnClickDailyReward() {
    // The chest's timer and payout come with the daily rewards; until then it says so.
    NoticeUntilScreenExists("desc.chestsoon");
}

void HomeScreenHandler::OnClickSettings() {
    LogAnalyticsEvent("HomeScr", "Settings", "Tap");
    if (UIManager* ui = UIManager::Instance()) ui->ShowScreen(ScreenName::Settings, nullptr, {});
}

void HomeScreenHandler::WatchAdToGetNitro() {
    LogAnalyticsEvent("HomeScr", "NitroAd", "Tap");
    AdMobAdsManager* ads = AdMobAdsManager::instance();
    if (!ads) return;
    // The ad's result may arrive after this screen is gone, so the callback holds a reference it
    // can test instead of a bare this.
    Engine::Ref<HomeScreenHandler> self(this);
    ads->ShowRewarded([self](bool rewarded) {
        if (!rewarded) return;
        LogAnalyticsEvent("HomeScr", "NitroAd", "Rewarded");
        // The reward goes to the saved data, not to this screen, so it is granted and stored even
        // if the screen no longer exists. It is saved before the popup appears and does not depend
        // on the player's answer.
        if (GameDataManager* data = GameDataManager::Instance()) {
            data->gameConsumablesData.nitro += 1;
            data->gameConsumablesData.adsWatched += 1;
            data->SaveData();
        }
        if (PopupScreenHandler* popups = Popups())
            popups->ShowPopup("desc.gotonenitro", "desc.gotit", -1, "title.congrats", false,
                              [self] {
                                  // With a popup the balance label is refreshed from the popup's
                                  // callback; without one it is refreshed straight away.
                                  if (HomeScreenHandler* home = self.Get()) home->UpdateCurrencyBalance(false);
                              },
                              nullptr);
        else if (HomeScreenHandler* home = self.Get())
            home->UpdateCurrencyBalance(false);
    });
}

void HomeScreenHandler::OnClickBack() {
    // An open sponsor card gets the back key first; the quit question appears only if the card
    // does not take it.
    if (SponsorCard* card = SponsorCard::Instance(); card && card->TakesBackKey()) return;
    if (PopupScreenHandler* popups = Popups())
        popups->ShowPopup("title.quit", "button.yes", -1, "button.confirm", true, [] { Engine::Device::Quit(); },
                          nullptr);
}

// The trigger is an axis and counts as pressed while it is beyond half its travel, so this can be
// true for many frames in a row.
bool HomeScreenHandler::DriveKeyPressed() {
    using Engine::Input;
    // Not the pad's east button: on the menus that is the back key.
    return Input::GetKeyDown(Engine::Key::W) || Input::GetKeyDown(Engine::Key::Space) ||
           Input::GetGamepadButtonDown(Engine::GamepadButton::Start) ||
           Input::GetGamepadAxis(Engine::GamepadAxis::RightTrigger) > 0.5f;
}

void HomeScreenHandler::Update() {
    // Keys obey the same window as the start area, from ShowScreen until HideScreen or OnDisable.
    if (!acceptsStart() || !DriveKeyPressed()) return;
    // An open popup leaves the start subscription in place, so it has to be checked separately, or
    // a key pressed at the popup would start a race behind it.
    if (PopupScreenHandler* popups = Popups(); popups && popups->IsAnyPopupActive()) return;
    StartRace();
}
