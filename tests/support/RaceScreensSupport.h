#pragma once
// The theme scene's screens on the virtual clock with scripted outside services: analytics
// recorded in order, review requests counted, rewarded ads held open until the test ends them.

#include "core/GameDataManager.h"
#include "core/TrackManager.h"
#include "platform/services/Services.h"
#include "platform/storage/Prefs.h"
#include "services/ScriptedAds.h"
#include "support/UISessionFixture.h"
#include "ui/GameHUDHandler.h"
#include "ui/ResultScreenHandler.h"
#include "ui/UIManager.h"

#include <memory>
#include <string>
#include <vector>

namespace VoltrixTests {

class RecordedAnalytics : public Engine::AnalyticsService {
public:
    explicit RecordedAnalytics(std::vector<std::string>* sink) : sink_(sink) {}
    void Initialize() override {}
    void LogEvent(std::string_view e, std::string_view p, std::string_view v) override {
        sink_->push_back(std::string(e) + "/" + std::string(p) + "/" + std::string(v));
    }

private:
    std::vector<std::string>* sink_;
};

class CountedReview : public Engine::ReviewService {
public:
    explicit CountedReview(int* count) : count_(count) {}
    void RequestReview() override { ++*count_; }

private:
    int* count_;
};

class RaceScreensFixture : public UISessionFixture {
protected:
    using UIManager = TorvaneArcadeRacing::Singletons::UIManager;
    using TrackManager = TorvaneArcadeRacing::Singletons::TrackManager;

    void SetUp() override {
        auto scripted = std::make_unique<ScriptedAds>();
        ads = scripted.get();
        Engine::Services::SetAds(std::move(scripted));
        Engine::Services::SetAnalytics(std::make_unique<RecordedAnalytics>(&events));
        Engine::Services::SetReview(std::make_unique<CountedReview>(&reviews));
        UISessionFixture::SetUp();
        // The level manager, kept across loads; the test scenes are outside its catalogue, so it
        // leaves them alone.
        Engine::GameObject::Create("TrackManager")->AddComponent<TrackManager>();
        rt->LoadSceneImmediate("Theme");
        Frame();
        // Home leaves first, as when a race starts, so the race screens show at once.
        ui().HideScreen(nullptr, {});
        Seconds(0.6);
    }
    void TearDown() override {
        UISessionFixture::TearDown();
        Engine::Services::Reset();
    }
    UIManager& ui() { return *UIManager::Instance(); }
    GameHUDHandler& hud() { return *ui().gameHUDHandler.Get(); }
    ResultScreenHandler& result() { return *static_cast<ResultScreenHandler*>(ui().Screen(ScreenName::Result)); }
    TrackManager& levels() { return *TrackManager::Instance(); }
    TorvaneArcadeRacing::Singletons::GameDataManager& data() {
        return *TorvaneArcadeRacing::Singletons::GameDataManager::Instance();
    }
    void ShowHUD() {
        ui().ShowScreen(ScreenName::HUD, nullptr, {});
        Frame();
    }
    // Events that start with `prefix`, in order.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    ScriptedAds* ads = nullptr;
    std::vector<std::string> events;
    int reviews = 0;
};

}  // namespace VoltrixTests
