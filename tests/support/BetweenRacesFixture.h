#pragma once
// A theme scene with the home and settings screens on the virtual clock, the level manager
// (outside the catalogue's scenes, so it never switches scenes by itself), scripted ads and
// the analytics events written down as "event/parameter/value".

#include "support/UISessionFixture.h"

#include "core/GameDataManager.h"
#include "core/TrackManager.h"
#include "platform/services/Services.h"
#include "services/AdMobAdsInitializer.h"
#include "services/AdMobAdsManager.h"
#include "services/ScriptedAds.h"
#include "ui/HomeScreenHandler.h"
#include "ui/SettingsScreenHandler.h"
#include "ui/HomeScreenOrientationHandler.h"
#include "ui/SettingsScreenOrientationHandler.h"
#include "platform/ui/LayoutLoader.h"

#include <string>
#include <vector>

namespace VoltrixTests {

class EventsRecorder : public Engine::AnalyticsService {
public:
    explicit EventsRecorder(std::vector<std::string>* sink) : sink_(sink) {}
    void Initialize() override {}
    void LogEvent(std::string_view e, std::string_view p, std::string_view v) override {
        sink_->push_back(std::string(e) + "/" + std::string(p) + "/" + std::string(v));
    }

private:
    std::vector<std::string>* sink_;
};

class BetweenRacesFixture : public UISessionFixture {
protected:
    using UIManager = TorvaneArcadeRacing::Singletons::UIManager;
    using TrackManager = TorvaneArcadeRacing::Singletons::TrackManager;
    using GameDataManager = TorvaneArcadeRacing::Singletons::GameDataManager;

    void SetUp() override {
        auto scripted = std::make_unique<ScriptedAds>();
        ads = scripted.get();
        Engine::Services::SetAds(std::move(scripted));
        Engine::Services::SetAnalytics(std::make_unique<EventsRecorder>(&events));
        UISessionFixture::SetUp();
        Engine::GameObject::Create("TrackManager")->AddComponent<TrackManager>();
        Frame();
        // Every request shows, so a count of shown interstitials is a count of requests.
        AdMobAdsManager::instance()->adMobAdsInitializer->EnableTimedInterstitalAds = false;
    }
    void TearDown() override {
        UISessionFixture::TearDown();
        Engine::Services::Reset();
    }
    // Loads the theme scene and lets the home screen finish its entry.
    void EnterTheme() {
        rt->LoadSceneImmediate("Theme");
        Seconds(1.0);
    }
    UIManager& ui() { return *UIManager::Instance(); }
    Engine::UI::UISystem& ui_system() { return UISessionFixture::ui; }
    HomeScreenHandler& home() { return *static_cast<HomeScreenHandler*>(ui().Screen(ScreenName::Home)); }
    SettingsScreenHandler& settings() {
        return *static_cast<SettingsScreenHandler*>(ui().Screen(ScreenName::Settings));
    }
    TrackManager& levels() { return *TrackManager::Instance(); }
    GameDataManager& data() { return *GameDataManager::Instance(); }
    void Press(Engine::Key key) {
        Engine::InputFeed::SetKey(key, true);
        Frame();
        Engine::InputFeed::SetKey(key, false);
        Frame();
    }
    // The events logged since the last call.
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    ScriptedAds* ads = nullptr;
    std::vector<std::string> events;
};

}  // namespace VoltrixTests
