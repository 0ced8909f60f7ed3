#pragma once
// Dresses the race's car rigs once they stand on the grid: in each rig's follower slot it builds
// the visual car (follower, effects, whole body with the wheels) and attaches a body template,
// the player's chosen "Cars/Car_n" and five different "Bots/BotCar_n" drawn with a seeded
// random source, then announces the body to the follower and the chase camera.

#include "platform/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}
namespace TorvaneArcadeRacing::Gameplay::Player {
class SphereFollower;
}

namespace Content::Visuals {

class RaceCarBodies : public Engine::Component {
public:
    int playerCarNumber = 1;  // 1 to 10
    uint32_t seed = 7;
    // Bodies given to the bots in slot order (drawn once, on the first dressed frame).
    std::vector<int> botCarNumbers;

    void Update() override;
    bool dressed() const { return dressed_; }

    // The visual car in `rig`'s follower slot: effects, whole body with the wheels, follower.
    // nullptr when the rig has no slot.
    static TorvaneArcadeRacing::Gameplay::Player::SphereFollower* BuildFollower(Engine::GameObject& rig);
    // Instantiates `bodyPath` under the follower's whole body and announces it.
    static Engine::GameObject* AttachBody(TorvaneArcadeRacing::Gameplay::Player::SphereFollower& follower,
                                          const std::string& bodyPath, int carIndex, bool bot);

private:
    void DrawBotBodies();
    bool dressed_ = false;
};

}  // namespace Content::Visuals
