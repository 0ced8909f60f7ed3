#pragma once
// The advertising SDK behind the game's ads facade. The facade only ever calls these
// operations; which SDK serves them is this binding's business. On desktop no network ad is
// ever shown: interstitials are counted and logged, and a rewarded ad is a short in-game
// sponsor card that a presenter (the interface layer) shows.

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class AdsService {
public:
    using RewardedOutcome = std::function<void(bool rewarded)>;
    virtual ~AdsService() = default;

    virtual void Initialize(bool askForConsent, int interstitialIntervalSeconds) = 0;
    virtual void LoadBanner(const std::string& unitId) = 0;
    virtual void DestroyBanner() = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewarded(const std::string& unitId) = 0;
    // Must call `outcome` exactly once: true only when the player watched to the reward.
    virtual void ShowRewarded(RewardedOutcome outcome) = 0;
    virtual void LoadAppOpen(const std::string& unitId) = 0;
    virtual void ShowAppOpen() = 0;
    virtual void OnFocusChanged(bool focused) = 0;
};

// The desktop binding. A rewarded ad goes to the presenter if one is set (the sponsor card);
// without one the ad is "not available" and reports no reward at once.
class DesktopAds : public AdsService {
public:
    // The presenter shows the card and calls the outcome once: true when watched to the end.
    using RewardedPresenter = std::function<void(RewardedOutcome)>;

    void Initialize(bool askForConsent, int interstitialIntervalSeconds) override;
    void LoadBanner(const std::string& unitId) override;
    void DestroyBanner() override;
    void LoadInterstitial(const std::string& unitId) override;
    void ShowInterstitial() override;
    void LoadRewarded(const std::string& unitId) override;
    void ShowRewarded(RewardedOutcome outcome) override;
    void LoadAppOpen(const std::string& unitId) override;
    void ShowAppOpen() override;
    void OnFocusChanged(bool focused) override;

    void SetRewardedPresenter(RewardedPresenter presenter) { presenter_ = std::move(presenter); }
    int interstitialsShown() const { return interstitialsShown_; }
    int rewardedShown() const { return rewardedShown_; }
    int appOpensShown() const { return appOpensShown_; }

private:
    RewardedPresenter presenter_;
    int interstitialsShown_ = 0;
    int rewardedShown_ = 0;
    int appOpensShown_ = 0;
};

}  // namespace Engine
