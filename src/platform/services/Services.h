#pragma once
// Where the game's facades find the outside services. Until the application installs the
// desktop bindings (UseDesktopBindings), every service is a null one that drops what it is
// given, as a missing SDK would: a test scene never writes the player's analytics file. Tests
// install scripted bindings with the Set calls, and Reset goes back to the null ones.

#include "platform/services/AdsService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ReviewService.h"

#include <memory>

namespace Engine {

class Services {
public:
    static AdsService& Ads();
    static AnalyticsService& Analytics();
    static ReviewService& Review();

    static void SetAds(std::unique_ptr<AdsService> ads);
    static void SetAnalytics(std::unique_ptr<AnalyticsService> analytics);
    static void SetReview(std::unique_ptr<ReviewService> review);
    // The desktop bindings: counted ads with the sponsor card, analytics.jsonl, logged review.
    static void UseDesktopBindings();
    // Back to the null bindings.
    static void Reset();
};

}  // namespace Engine
