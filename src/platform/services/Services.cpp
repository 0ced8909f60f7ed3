/*
 * Holds the current ads, analytics and review services in one function-local static. Each getter
 * creates a null service when its slot is empty, so callers get a usable reference without any
 * setup. The setters and Reset destroy what they replace, so a reference obtained earlier must not
 * be used after them.
 */
#include "platform/services/Services.h"

namespace Engine {

namespace {

// A missing SDK: ads are never available, events and review requests are dropped.
class NullAds : public DesktopAds {
public:
    // ShowRewarded stays inherited from DesktopAds: with no presenter set it answers false, so a
    // caller waiting for the outcome still hears back.
    void Initialize(bool, int) override {}
    void ShowInterstitial() override {}
};

class NullAnalytics : public AnalyticsService {
public:
    void Initialize() override {}
    void LogEvent(std::string_view, std::string_view, std::string_view) override {}
};

class NullReview : public ReviewService {
public:
    void RequestReview() override {}
};

struct Bindings {
    std::unique_ptr<AdsService> ads;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<ReviewService> review;
};

Bindings& Current() {
    static Bindings bindings;
    return bindings;
}

}  // namespace

AdsService& Services::Ads() {
    auto& ads = Current().ads;
    if (!ads) ads = std::make_unique<NullAds>();
    return *ads;
}

AnalyticsService& Services::Analytics() {
    auto& analytics = Current().analytics;
    if (!analytics) analytics = std::make_unique<NullAnalytics>();
    return *analytics;
}

ReviewService& Services::Review() {
    auto& review = Current().review;
    if (!review) review = std::make_unique<NullReview>();
    return *review;
}

void Services::SetAds(std::unique_ptr<AdsService> ads) { Current().ads = std::move(ads); }
void Services::SetAnalytics(std::unique_ptr<AnalyticsService> analytics) { Current().analytics = std::move(analytics); }
void Services::SetReview(std::unique_ptr<ReviewService> review) { Current().review = std::move(review); }

void Services::UseDesktopBindings() {
    SetAds(std::make_unique<DesktopAds>());
    SetAnalytics(std::make_unique<JsonLinesAnalytics>());
    SetReview(std::make_unique<DesktopReview>());
}

// Emptying the slots is enough, as the getters refill them with null services on the next call.
void Services::Reset() { Current() = Bindings{}; }

}  // namespace Engine
