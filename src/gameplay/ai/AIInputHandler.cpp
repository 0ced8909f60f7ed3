#include "gameplay/ai/AIInputHandler.h"

#include "core/GameplayManager.h"
#include "gameplay/player/SphereController.h"
#include "gameplay/spline/SplineTracker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace TorvaneArcadeRacing::Gameplay::AI {

namespace {

using Singletons::GameplayManager;
using Singletons::RaceStatus;

// The session's random source, so that a seeded race repeats; a private one without a session.
std::mt19937& RandomSource() {
    if (GameplayManager* session = GameplayManager::Instance()) return session->rng;
    static std::mt19937 fallback(7u);
    return fallback;
}

float Random01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(RandomSource());
}

}  // namespace

struct AIInputHandler::Frame {
    Engine::Vector3 position{0.0f};
    Engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vector3 forward{0.0f};
    Engine::Vector3 right{0.0f};
    Engine::Vector3 miniPoint{0.0f};  // M: the centre-line point where the car is
    Engine::Vector3 trackDirection{0.0f};  // D, unit
    float halfWidth = 0.0f;                // o
    Engine::Vector3 size{0.0f};            // w, h, l
    int n = 1;                             // lanes on each side of the centre line
    int lanes() const { return 2 * n + 1; }
    Engine::Vector3 LaneOrigin(float lanePosition) const { return miniPoint + right * (halfWidth * lanePosition); }
    Engine::Vector3 LaneHalfExtents() const { return {size.x, 3.0f * size.y, size.z}; }
};

// ---- inputs ---------------------------------------------------------------------------------

void AIInputHandler::SetSteerInput(float value) {
    _steerInput = std::isnan(value) ? 0.0f : value;
}

void AIInputHandler::SetAccelInput(float value) {
    _accelInput = std::isnan(value) ? 0.0f : value;
}

// ---- lifecycle ------------------------------------------------------------------------------

void AIInputHandler::Start() {
    sphereController = GetComponent<Player::SphereController>();
    splineTracker = GetComponent<Spline::SplineTracker>();
    boxCollider = GetComponent<Engine::BoxCollider>();
    randomSteerInterval += Random01() * 1.5f;
    // Neighbouring grid slots decide on alternate frames, which spreads the probes evenly.
    const Player::SphereController* car = sphereController.Get();
    sinceDecision_ = car && car->initialPosition % 2 != 0 ? 0.5f * decisionInterval - kDecisionSlack
                                                            : decisionInterval;
}

void AIInputHandler::Update() {
    const Player::SphereController* car = sphereController.Get();
    if (!car) return;
    if (car->botStatus == RaceStatus::Crashed || car->botStatus == RaceStatus::Recover) {
        SetSteerInput(0.0f);
        SetAccelInput(0.0f);
        return;
    }
    switch (GameplayManager::raceStatus) {
        case RaceStatus::StartLine:
            SetAccelInput(0.0f);
            SetSteerInput(car->initialPosition % 2 != 0 ? 0.5f : -0.5f);
            break;
        case RaceStatus::Race:
        // The player is over the line but this bot still races: it must go on choosing its
        // lane, and after a crash it must drive off again, which a throttle left at the zero
        // of its recovery would never do.
        case RaceStatus::FinishLine:
            CalculateAccelInput();
            // The lane is chosen decisionInterval apart, not every frame: the probes are most
            // of what a driver costs, and in a thirtieth of a second a car covers under two
            // metres of a look-ahead fifty long. The model still eases towards it every frame.
            sinceDecision_ += Engine::Time::deltaTime();
            if (sinceDecision_ + kDecisionSlack >= decisionInterval) {
                decisionElapsed_ = sinceDecision_;
                sinceDecision_ = 0.0f;
                CalculateSteerInput();
            }
            break;
        default:
            break;
    }
}

// ---- probes ---------------------------------------------------------------------------------

bool AIInputHandler::ReadFrame(Frame& f) const {
    const Spline::SplineTracker* tracker = splineTracker.Get();
    const Engine::BoxCollider* box = boxCollider.Get();
    if (!tracker || !box) return false;
    const auto& mini = tracker->SplineMiniPoints();
    const auto& anchors = tracker->SplinePointDatas();
    const auto current = static_cast<size_t>(tracker->CurrentPointIndex());
    const auto next = static_cast<size_t>(tracker->NextPointIndex());
    const auto anchor = static_cast<size_t>(tracker->NextSplineIndex());
    if (current >= mini.size() || next >= mini.size() || anchor >= anchors.size()) return false;
    const Engine::Transform& t = transform();
    f.position = t.position();
    f.rotation = t.rotation();
    f.forward = t.forward();
    f.right = t.right();
    f.miniPoint = mini[current];
    f.trackDirection = Engine::Math::Normalize(mini[next] - mini[current]);
    if (f.trackDirection == Engine::Vector3(0.0f)) f.trackDirection = f.forward;
    f.halfWidth = anchors[anchor].offsetDistance;
    f.size = box->size();
    // A road narrower than two car widths still gets a lane on each side of the centre.
    const float width = std::max(f.size.x, 0.01f);
    f.n = std::max(1, static_cast<int>(std::floor(f.halfWidth / width)));
    return true;
}

bool AIInputHandler::Probe(const Frame& f, const Engine::Vector3& origin, const Engine::Vector3& halfExtents,
                           const Engine::Vector3& direction, float distance, int mask, float* hitDistance,
                           Engine::Vector3* hitPosition) const {
    if (distance <= 0.0f || mask == 0) return false;
    ++probeCount;
    Engine::RaycastHit hit;
    // Finished cars turn their hulls into triggers to let the others through; so does the AI.
    if (!Engine::Physics::BoxCast(origin, halfExtents, direction, hit, f.rotation, distance, mask,
                                  Engine::QueryTriggerInteraction::Ignore))
        return false;
    if (hitDistance) *hitDistance = hit.distance;
    if (hitPosition) *hitPosition = hit.transform ? hit.transform->position() : hit.point;
    return true;
}

// The lane boxes sit side by side along the car's right vector, each one car wide either side
// of its lane and never more than two widths apart, so together they fill the one box that
// spans the road from edge to edge: a sweep of that box meets whatever any of them would. Only
// an object it already overlaps where it starts would slip through (a sweep skips those, while
// a neighbouring lane's box could still run into it), so that case goes lane by lane.
bool AIInputHandler::EveryLaneClear(const Frame& f, const Engine::Vector3& direction, float distance,
                                    int mask) const {
    if (distance <= 0.0f || mask == 0) return true;
    const Engine::Vector3 half{f.halfWidth + f.size.x, 3.0f * f.size.y, f.size.z};
    ++probeCount;
    if (!Engine::Physics::OverlapBox(f.miniPoint, half, f.rotation, mask, Engine::QueryTriggerInteraction::Ignore)
             .empty())
        return false;
    return !Meets(f, f.miniPoint, half, direction, distance, mask);
}

bool AIInputHandler::Meets(const Frame& f, const Engine::Vector3& origin, const Engine::Vector3& halfExtents,
                           const Engine::Vector3& direction, float distance, int mask) const {
    if (distance <= 0.0f || mask == 0) return false;
    ++probeCount;
    return Engine::Physics::CheckBoxCast(origin, halfExtents, direction, f.rotation, distance, mask,
                                         Engine::QueryTriggerInteraction::Ignore);
}

// ---- the lane choice ------------------------------------------------------------------------

void AIInputHandler::CalculateSteerInput() {
    Frame f;
    if (!ReadFrame(f)) return;
    const float d = detectionDistance;
    const Engine::Vector3 lookAhead{3.0f * f.size.x, 3.0f * f.size.y, f.size.z};
    if (!Meets(f, f.position, lookAhead, f.forward, d + 10.0f, blocksLayer)) {
        randomSteerTimer += decisionElapsed_;
        if (randomSteerTimer >= randomSteerInterval) {
            PerformRandomSteering();
            randomSteerTimer = 0.0f;
        }
        return;
    }
    randomSteerTimer = 0.0f;
    const int lanes = f.lanes();
    freePaths.assign(static_cast<size_t>(lanes), false);
    raycastDirections.assign(static_cast<size_t>(lanes), Engine::Vector3(0.0f));
    scan_.hitDistances.assign(static_cast<size_t>(lanes), 0.0f);
    int freeCount = 0;
    const bool clear = EveryLaneClear(f, f.trackDirection, d, obstacleLayer);
    for (int i = 0; i < lanes; ++i) {
        const auto lane = static_cast<size_t>(i);
        raycastDirections[lane] = f.LaneOrigin(LanePosition(i, f.n));
        float distance = 0.0f;
        if (!clear && Probe(f, raycastDirections[lane], f.LaneHalfExtents(), f.trackDirection, d, obstacleLayer,
                            &distance, nullptr)) {
            scan_.hitDistances[lane] = distance;
        } else {
            freePaths[lane] = true;
            ++freeCount;
        }
    }
    scan_.freePaths = freePaths;
    if (freeCount == lanes) {
        Engine::Vector3 blockPosition{0.0f};
        if (Probe(f, f.LaneOrigin(_steerInput), f.LaneHalfExtents(), f.trackDirection, d - 10.0f, blocksLayer,
                  nullptr, &blockPosition)) {
            const bool left = transform().InverseTransformPoint(blockPosition).x < 0.0f;
            SetSteerInput(StepAwayFromBlock(_steerInput, f.n, left));
        }
        return;
    }
    const float x = splineTracker ? splineTracker->CurrentXDistance() : 0.0f;
    SetSteerInput(ChooseFromBlockedScan(scan_, f.n, x, _steerInput));
}

float AIInputHandler::StepAwayFromBlock(float steer, int n, bool blockOnLeft) {
    const float step = 1.0f / static_cast<float>(n);
    return std::clamp(blockOnLeft ? steer + step : steer - step, -1.0f, 1.0f);
}

float AIInputHandler::ChooseFromBlockedScan(const LaneScan& scan, int n, float currentXDistance, float steer) {
    const int lanes = static_cast<int>(scan.freePaths.size());
    // The free run nearest the car; of equally near runs the leftmost, as runs are met left first.
    bool picked = false;
    float pickedCentre = 0.0f;
    float nearest = 2.0f;
    for (int a = 0; a < lanes;) {
        if (!scan.freePaths[static_cast<size_t>(a)]) {
            ++a;
            continue;
        }
        int k = 0;
        while (a + k < lanes && scan.freePaths[static_cast<size_t>(a + k)]) ++k;
        const float centre = LanePosition(a + k / 2, n);
        if (std::abs(currentXDistance - centre) < nearest) {
            nearest = std::abs(currentXDistance - centre);
            pickedCentre = centre;
            picked = true;
        }
        a += k;
    }
    if (picked && nearest < 1.0f) return pickedCentre;
    // Far from any free run: dive into the blocked lane whose obstacle is much farther than the
    // nearest, as there is time to get past before reaching it.
    float largest = 0.0f, smallest = 1000.0f;
    int farthestLane = -1;
    for (int i = 0; i < lanes; ++i) {
        const float distance = scan.freePaths[static_cast<size_t>(i)] ? 0.0f : scan.hitDistances[static_cast<size_t>(i)];
        if (distance > largest) {
            largest = distance;
            farthestLane = i;
        }
        smallest = std::min(smallest, distance);
    }
    if (largest - smallest > 8.0f) return farthestLane >= 0 ? LanePosition(farthestLane, n) : 0.0f;
    return picked ? pickedCentre : steer;
}

// ---- random lane changes --------------------------------------------------------------------

void AIInputHandler::PerformRandomSteering() {
    Frame f;
    if (!ReadFrame(f)) return;
    PickRandomFreeLane(f);
}

void AIInputHandler::PickRandomFreeLane(const Frame& f) {
    const int lanes = f.lanes();
    randomFree_.assign(static_cast<size_t>(lanes), false);
    for (int i = 0; i < lanes; ++i)
        randomFree_[static_cast<size_t>(i)] = !Probe(f, f.LaneOrigin(LanePosition(i, f.n)), f.LaneHalfExtents(),
                                                     f.forward, detectionDistance, blocksLayer, nullptr, nullptr);
    ValidFreePaths(randomFree_, _steerInput, candidates_);
    if (candidates_.empty()) return;
    std::uniform_int_distribution<size_t> draw(0, candidates_.size() - 1);
    SetSteerInput(LanePosition(candidates_[draw(RandomSource())], f.n));
}

std::vector<int> AIInputHandler::GetValidFreePaths(const std::vector<bool>& paths) const {
    std::vector<int> out;
    ValidFreePaths(paths, _steerInput, out);
    return out;
}

void AIInputHandler::ValidFreePaths(const std::vector<bool>& paths, float steer, std::vector<int>& out) {
    out.clear();
    const int lanes = static_cast<int>(paths.size());
    if (lanes == 0) return;
    // Ties go to the even lane, as the default rounding mode does.
    const int start =
        static_cast<int>(std::nearbyint((static_cast<double>(steer) + 1.0) * static_cast<double>(lanes - 1) * 0.5));
    if (start >= 0 && start < lanes)
        for (int j = start; j >= 0 && paths[static_cast<size_t>(j)]; --j) out.push_back(j);
    for (int i = std::max(start + 1, 0); i < lanes && paths[static_cast<size_t>(i)]; ++i) out.push_back(i);
}

}  // namespace TorvaneArcadeRacing::Gameplay::AI
