#pragma once
// Small builders shared by the spline and tracker tests.

#include "gameplay/spline/ITrackedCar.h"
#include "gameplay/spline/SplineController.h"
#include "platform/scene/Component.h"

#include <vector>

namespace SplineTest {

using namespace TorvaneArcadeRacing::Gameplay::Spline;
using Engine::Vector3;

// An anchor whose handles sit a third of the way towards its neighbours, so each segment is a
// straight line traversed at constant speed (t maps linearly onto distance).
inline SplinePointData Anchor(const Vector3& at, const Vector3& towardsNext, const Vector3& fromPrevious,
                              float halfWidth = 8.0f, bool fromAir = false) {
    SplinePointData d;
    d.point = Placement::At(at);
    d.forwardPoint = Placement::At(at + towardsNext / 3.0f);
    d.backwardPoint = Placement::At(at - fromPrevious / 3.0f);
    d.offsetDistance = halfWidth;
    d.fromAir = fromAir;
    return d;
}

// Anchors on the z axis at the given distances, each segment straight.
inline std::vector<SplinePointData> StraightAnchors(const std::vector<float>& zs, float halfWidth = 8.0f) {
    std::vector<SplinePointData> out;
    for (size_t i = 0; i < zs.size(); ++i) {
        const float toNext = i + 1 < zs.size() ? zs[i + 1] - zs[i] : 0.0f;
        const float fromPrev = i > 0 ? zs[i] - zs[i - 1] : 0.0f;
        out.push_back(Anchor({0, 0, zs[i]}, {0, 0, toNext}, {0, 0, fromPrev}, halfWidth));
    }
    return out;
}

// A checkpoint across the z axis, facing +z.
inline Placement CheckpointAt(float z) {
    return Placement::At({0, 0, z});
}

// Stands in for the car's physics controller.
class FakeCar : public Engine::Component, public ITrackedCar {
public:
    TorvaneArcadeRacing::Singletons::PlayerType playerType =
        TorvaneArcadeRacing::Singletons::PlayerType::Player;
    int32_t initialPosition = 5;
    TorvaneArcadeRacing::Singletons::RaceStatus botStatus = TorvaneArcadeRacing::Singletons::RaceStatus::Race;

    TorvaneArcadeRacing::Singletons::PlayerType TrackedPlayerType() const override { return playerType; }
    int32_t TrackedInitialPosition() const override { return initialPosition; }
    TorvaneArcadeRacing::Singletons::RaceStatus TrackedBotStatus() const override { return botStatus; }
};

}  // namespace SplineTest
