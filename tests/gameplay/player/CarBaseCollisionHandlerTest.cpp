// Scrape sparks from the underbody trigger of a car body.

#include "content/rigs/RaceFixture.h"
#include "content/visuals/CarTemplates.h"
#include "gameplay/player/CarBaseCollisionHandler.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "gameplay/player/SphereFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace VoltrixTests {
namespace {

using TorvaneArcadeRacing::Gameplay::Player::CarBaseCollisionHandler;
using TorvaneArcadeRacing::Gameplay::Player::SphereFollower;

// Checks when the underbody trigger of a car sets off its scrape sparks. One test hands tagged
// colliders straight to the handler for a table of race states, and the other drives a real race
// and waits for sparks to appear by themselves. Both read the sparks through the car's sphere
// follower, not through the handler.
class CarBaseCollisionHandlerTest : public RaceFixture {
protected:
    void SetUp() override {
        // Cleared before the base setup, so that the car templates can be registered first and
        // LoadRace() called after them.
        loadRaceScene = false;
        RaceFixture::SetUp();
        Content::Visuals::RegisterCarTemplates(*rt);
        LoadRace();
        Frames(2);  // the bodies arrive and start
    }
    // Searches from the root of the car's hierarchy and dereferences the result, so it may be
    // called only once the body is in place, after the two frames in SetUp.
    CarBaseCollisionHandler& base(int slot) {
        return *car(slot).transform().root()->gameObject().GetComponentInChildren<CarBaseCollisionHandler>();
    }
    Engine::ParticleSystem& scrapeSparks(int slot) {
        const SphereFollower* follower = session().playersSphereFollowers.at(static_cast<size_t>(slot)).Get();
        return *follower->particlesController->hitSpark.Get();
    }
    // The probe carries only a tag and a box. The test passes it to the handler itself, so it need
    // not touch the car.
    Engine::BoxCollider& Tagged(const char* tag) {
        Engine::GameObject* go = Engine::GameObject::Create(std::string(tag) + "Probe");
        go->SetTag(tag);
        return *go->AddComponent<Engine::BoxCollider>();
    }
};

TEST_F(CarBaseCollisionHandlerTest, TheRoadOrARampScrapesOnlyWhileTheRaceRuns) {
    struct Case {
        RaceStatus status;
        const char* tag;
        bool sparks;
    };
    // Race, Crashed and Recover all allow sparks; Idle and the start and finish lines do not. The
    // obstacle row shows that a running race is not enough without the right tag.
    const Case cases[] = {
        {RaceStatus::Idle, "Road", false},      {RaceStatus::StartLine, "Road", false},
        {RaceStatus::FinishLine, "Ramp", false}, {RaceStatus::Race, "Obstacle", false},
        {RaceStatus::Race, "Road", true},        {RaceStatus::Race, "Ramp", true},
        {RaceStatus::Crashed, "Road", true},     {RaceStatus::Recover, "Ramp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " in status " + std::to_string(static_cast<int>(c.status)));
        for (int slot : {2, 5}) {
            // Sparks left from an earlier case would make a later one pass without the handler
            // doing anything. No frame runs between the call and the check, so the handler must
            // act at once.
            GameplayManager::StopParticles(&scrapeSparks(slot));
            GameplayManager::raceStatus = c.status;
            base(slot).OnTriggerEnter(Tagged(c.tag));
            EXPECT_EQ(scrapeSparks(slot).isPlaying(), c.sparks) << "slot " << slot;
        }
    }
}

TEST_F(CarBaseCollisionHandlerTest, ARaceOverTheRampsThrowsScrapeSparks) {
    StartRace();
    FingerDown();
    int scrapingFrames = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Frame();
        // Adds one for each car sparking in this frame, so the total counts car-frames over 30 s
        // and a single one is enough to pass.
        for (int slot = 0; slot < 6; ++slot) scrapingFrames += scrapeSparks(slot).isPlaying();
    }
    EXPECT_GT(scrapingFrames, 0) << "the underbody trigger meets the road when a car lands";
}

}  // namespace
}  // namespace VoltrixTests
