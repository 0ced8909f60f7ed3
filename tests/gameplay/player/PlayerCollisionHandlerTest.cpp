/*
 * Checks what a trigger or a collision does to a car in the different race states. The tests call
 * the handler's callbacks directly, mostly with probe objects that carry just a tag and a box, so
 * no car has to be driven into anything. Slot 5 is the player, whose state is the global
 * GameplayManager::raceStatus; the bot in slot 0 has its own in `botStatus`.
 */
#include "content/rigs/RaceFixture.h"
#include "gameplay/player/PlayerCollisionHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"

namespace VoltrixTests {

using TorvaneArcadeRacing::Gameplay::Player::PlayerCollisionHandler;

class PlayerCollisionHandlerTest : public RaceFixture {
protected:
    PlayerCollisionHandler& handler(int slot) { return *car(slot).GetComponent<PlayerCollisionHandler>(); }

    Engine::BoxCollider& Tagged(const char* tag) {
        Engine::GameObject* go = Engine::GameObject::Create(std::string(tag) + "Probe");
        go->SetTag(tag);
        return *go->AddComponent<Engine::BoxCollider>();
    }
    // The contacts are a span over `contact_`, not a copy. The result is valid only while the
    // fixture lives, and the next call moves the contact point under any Collision still in use.
    Engine::Collision HitBy(Engine::GameObject& other) {
        contact_.point = other.transform().position();
        Engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.contacts = std::span<const Engine::ContactPoint>(&contact_, 1);
        return c;
    }

private:
    Engine::ContactPoint contact_;
};

TEST_F(PlayerCollisionHandlerTest, EveryRigCarriesTheHandler) {
    for (int slot = 0; slot < 6; ++slot) EXPECT_NE(car(slot).GetComponent<PlayerCollisionHandler>(), nullptr);
}

TEST_F(PlayerCollisionHandlerTest, TheFinishLineFinishesThePlayerOnlyWhileRacing) {
    int finished = 0;
    session().playerJustFinished.Subscribe([&] { ++finished; });
    auto& line = Tagged("FinishLine");
    // In these states the touch must leave the status exactly as it was and raise no event.
    for (RaceStatus status : {RaceStatus::StartLine, RaceStatus::Crashed, RaceStatus::Recover}) {
        GameplayManager::raceStatus = status;
        handler(5).OnTriggerEnter(line);
        EXPECT_EQ(GameplayManager::raceStatus, status);
    }
    EXPECT_EQ(finished, 0);
    GameplayManager::raceStatus = RaceStatus::Race;
    handler(5).OnTriggerEnter(line);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::FinishLine);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(car(5).boxCollider->isTrigger()) << "a finished car no longer shoves the others";
}

TEST_F(PlayerCollisionHandlerTest, ABotBeingPutBackFinishesOnlyOnALaterTouch) {
    auto& line = Tagged("FinishLine");
    car(0).botStatus = RaceStatus::Recover;
    handler(0).OnTriggerEnter(line);
    EXPECT_EQ(car(0).botStatus, RaceStatus::Recover);
    EXPECT_FALSE(car(0).boxCollider->isTrigger());
    // The same collider touches again, so an ignored touch must not be remembered as already
    // handled.
    car(0).botStatus = RaceStatus::Race;
    handler(0).OnTriggerEnter(line);
    EXPECT_EQ(car(0).botStatus, RaceStatus::FinishLine);
    EXPECT_TRUE(car(0).boxCollider->isTrigger());
}

TEST_F(PlayerCollisionHandlerTest, AnObstacleCrashesThePlayerOnceAndOnlyWhileRacing) {
    StartRace();
    Frames(2);
    auto& obstacle = Tagged("Obstacle");
    handler(5).OnCollisionEnter(HitBy(obstacle.gameObject()));
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Crashed);
    handler(5).OnCollisionEnter(HitBy(obstacle.gameObject()));  // already crashed: nothing new
    // Long enough for the crash to have passed into recovery, but not for the recovery to have
    // ended.
    Seconds(1.2);
    EXPECT_EQ(GameplayManager::raceStatus, RaceStatus::Recover) << "one crash, one recovery";
}

TEST_F(PlayerCollisionHandlerTest, KnocksCountOnlyDuringTheRace) {
    Engine::GameObject& other = car(5).gameObject();
    handler(1).OnCollisionEnter(HitBy(other));  // on the grid
    EXPECT_FALSE(car(1).isStaggering);
    StartRace();
    Frames(2);
    handler(1).OnCollisionEnter(HitBy(other));
    EXPECT_TRUE(car(1).isStaggering);
    Seconds(0.6);
    // The stagger has to end by itself. The last check also relies on this, as a leftover stagger
    // would look like a new knock.
    EXPECT_FALSE(car(1).isStaggering);
    GameplayManager::raceStatus = RaceStatus::FinishLine;
    handler(1).OnCollisionEnter(HitBy(other));
    EXPECT_FALSE(car(1).isStaggering) << "after the finish a knock does nothing";
}

}  // namespace VoltrixTests
