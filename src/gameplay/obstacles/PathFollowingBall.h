#pragma once
// A ball sent down its own cubic Bezier path (p1, r1, r2, p2) at constant speed, rolling visibly
// and pressed to the road, hidden at the end and sent again after `respawnDelay`. It waits for
// its start trigger, and freezes where it is once the player finishes.
//
// The component sits on the path's root; the ball is a child object so that hiding it does not
// stop the run. The ball reports its road contacts through a PathBallRoadContact.

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Engine {
class Rigidbody;
}

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

class ObstacleSound;

class PathFollowingBall : public Engine::Component {
public:
    static constexpr float splineDivider = 6.0f;  // metres of chord per sample

    bool alwaysAnimate = false;
    Engine::Ref<Engine::Rigidbody> ballRB;
    Engine::Ref<Engine::Transform> ballTrans;
    Engine::Ref<Engine::Transform> p1Trans;
    Engine::Ref<Engine::Transform> p2Trans;
    Engine::Ref<Engine::Transform> r1Trans;
    Engine::Ref<Engine::Transform> r2Trans;
    Engine::Ref<Engine::GameObject> startTrigger;
    float moveSpeed = 10.0f;
    float respawnDelay = 1.0f;
    Engine::Ref<ObstacleSound> obsSound;
    float obsSoundPlayDistance = 100.0f;
    std::vector<Engine::Vector3> splinePoints;
    Engine::Vector3 groundNormal{0.0f, 1.0f, 0.0f};
    Engine::Vector3 gravity{0.0f};
    Engine::Vector3 startPoint{0.0f};
    Engine::Vector3 endPoint{0.0f};
    Engine::Vector3 direction{0.0f};

    // Rebuilds `splinePoints`: one sample about every `splineDivider` metres of chord; the end
    // point is included only when the steps land on it.
    void SetPointsUsingBezierCurve();
    // The ball touched an object tagged "Road" or "Ramp" with this contact normal.
    void OnRoadContact(const Engine::Vector3& normal) { groundNormal = normal; }
    bool isRunning() const { return run_.IsRunning(); }
    int segmentIndex() const { return segment_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool Frozen() const;
    Engine::Sequence Run();
    void PlaceOnStart();
    void StopBall();
    void RollTowards();

    Engine::SequenceHandle run_;
    int segment_ = 0;
};

// On the ball: hands its contacts with the road to the path it follows.
class PathBallRoadContact : public Engine::Component {
public:
    Engine::Ref<PathFollowingBall> path;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
};

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
