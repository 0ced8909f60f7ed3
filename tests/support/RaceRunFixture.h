#pragma once
// A dressed race on the virtual clock (RaceRun), with the session's static state and a settings
// file of the test's own set up and cleared around every test.

#include "content/visuals/RaceRun.h"
#include "core/ReferenceHolder.h"
#include "gameplay/player/SphereController.h"
#include "platform/storage/Prefs.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace VoltrixTests {

class RaceRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSessionStatics();
        std::filesystem::remove(TestPrefsFile());
        Engine::Prefs::UseFile(TestPrefsFile());
    }
    void TearDown() override {
        run.reset();
        Engine::Prefs::Reset();
        std::filesystem::remove(TestPrefsFile());
        ResetSessionStatics();
    }

    TorvaneArcadeRacing::Gameplay::Player::SphereController& player() {
        return *TorvaneArcadeRacing::Singletons::ReferenceHolder::Instance()->playerSphereController.Get();
    }

    std::unique_ptr<Content::Visuals::RaceRun> run;
};

}  // namespace VoltrixTests
