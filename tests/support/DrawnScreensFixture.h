#pragma once
// A race run drawn for real (offscreen GL) with its screens on, at one window size and in one
// language, for the tests that check the screens' texts fit their window. The settings file is
// the test's own; the session's statics are put back afterwards.

#include <gtest/gtest.h>

#include "content/visuals/RaceRun.h"
#include "core/GameplayManager.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "support/TextFitCheck.h"
#include "ui/UIManager.h"

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace VoltrixTests {

struct ShotCase {
    int width, height;
    const char* language;
};

class DrawnScreensFixture : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        const ShotCase c = GetParam();
        const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        prefs_ = std::filesystem::temp_directory_path() / fmt::format("voltrix-shots-{}-{}.json", ::getpid(), suite.substr(suite.rfind('/') + 1));
        std::filesystem::remove(prefs_);
        Engine::Prefs::UseFile(prefs_);
        Engine::Prefs::SetInt("langset", std::string(c.language) == "fr" ? 1 : 0);
        context_ = Engine::OffscreenContext::Create(c.width, c.height);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<Engine::RenderSystem>(*context_);
        Content::Visuals::RaceRunOptions o;
        o.width = c.width;
        o.height = c.height;
        o.interface = true;
        AdjustRun(o);
        run_ = std::make_unique<Content::Visuals::RaceRun>(o, renderer_.get());
    }
    void TearDown() override {
        using namespace TorvaneArcadeRacing::Singletons;
        run_.reset();
        renderer_.reset();
        context_.reset();
        Engine::Prefs::Reset();
        std::filesystem::remove(prefs_);
        GameplayManager::currentOrientation = OrientationType::Portrait;
        GameplayManager::raceStatus = RaceStatus::Idle;
        Engine::Time::SetTimeScale(1.0f);
    }
    // A test's own change to the race run before it is built.
    virtual void AdjustRun(Content::Visuals::RaceRunOptions&) {}

    TorvaneArcadeRacing::Singletons::UIManager& ui() { return *TorvaneArcadeRacing::Singletons::UIManager::Instance(); }

    // Checks the texts under `root` and saves the frame as `name`. Knob labels ride on their
    // racers and bunch up as the cars do, so they are passed over.
    void Check(const std::string& name, Engine::GameObject* root) {
        ASSERT_NE(root, nullptr) << name;
        const ShotCase c = GetParam();
        ExpectTextsFit(*root, name, fmt::format("({}x{} {})", c.width, c.height, c.language), {"KnobPos"});
        SaveShotIfAsked(fmt::format("{}-{}x{}-{}", name, c.width, c.height, c.language));
    }

    std::filesystem::path prefs_;
    std::unique_ptr<Engine::OffscreenContext> context_;
    std::unique_ptr<Engine::RenderSystem> renderer_;
    std::unique_ptr<Content::Visuals::RaceRun> run_;
};

}  // namespace VoltrixTests
