/*
 * Start samples a curve into splinePoints, and FixedUpdate pulls the ball towards the ground and
 * keeps one Run sequence going. Run sets the ball's velocity through RollTowards on each physics
 * step, segment by segment, then hides the ball and waits. When it ends, FixedUpdate starts the
 * next lap.
 */
#include "gameplay/obstacles/PathFollowingBall.h"

#include "core/GameplayManager.h"
#include "gameplay/obstacles/ObstacleRules.h"
#include "gameplay/obstacles/ObstacleSound.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace TorvaneArcadeRacing::Gameplay::Obstacles {

namespace Math = Engine::Math;
using Engine::Vector3;
using Singletons::GameplayManager;
using Singletons::RaceStatus;

namespace {
// The curve starts at p1 and ends at p2, while r1 and r2 only bend it: at t = 0.5 the weights are
// 1/8, 3/8, 3/8 and 1/8.
Vector3 Bezier(float t, const Vector3& p1, const Vector3& r1, const Vector3& r2, const Vector3& p2) {
    const float u = 1.0f - t;
    return u * u * u * p1 + 3.0f * u * u * t * r1 + 3.0f * u * t * t * r2 + t * t * t * p2;
}
}  // namespace

void PathFollowingBall::SetPointsUsingBezierCurve() {
    splinePoints.clear();
    // A missing control point leaves the list empty, and Run then skips its loop.
    if (!p1Trans || !p2Trans || !r1Trans || !r2Trans) return;
    const Vector3 p1 = p1Trans->position(), p2 = p2Trans->position();
    const Vector3 r1 = r1Trans->position(), r2 = r2Trans->position();
    const float chord = Math::Distance(p1, p2);
    // A chord shorter than one sample spacing gives a step above 1: the start point only.
    const float step = chord > 0.0f ? 1.0f / (chord / splineDivider) : 2.0f;
    // A chord of 100 with a divider of 5 gives a step of 0.05, about 20 segments. They are even in
    // t, not in length along the curve.
    for (float t = 0.0f; t <= 1.0f; t += step) splinePoints.push_back(Bezier(t, p1, r1, r2, p2));
}

void PathFollowingBall::Start() {
    if (p1Trans) groundNormal = p1Trans->up();
    SetPointsUsingBezierCurve();
    PlaceOnStart();
}

bool PathFollowingBall::Frozen() const {
    return GameplayManager::raceStatus == RaceStatus::FinishLine && !alwaysAnimate;
}

void PathFollowingBall::FixedUpdate() {
    if (Frozen() || ObstacleRules::IsWaitingFor(startTrigger)) return;
    if (Engine::Rigidbody* body = ballRB.Get()) {
        gravity = -groundNormal * body->mass() * Math::Magnitude(Engine::Physics::gravity());
        body->AddForce(gravity, Engine::ForceMode::Acceleration);
    }
    // Run also counts as running during its closing delay, so laps never overlap.
    if (!run_.IsRunning()) run_ = StartSequence(Run());
}

void PathFollowingBall::Update() {
    if (Frozen()) return;
    if (ObstacleRules::IsLive(obsSound)) ObstacleRules::ProximitySwitch(*obsSound.Get(), obsSoundPlayDistance);
}

void PathFollowingBall::PlaceOnStart() {
    Engine::Transform* ball = ballTrans.Get();
    if (!ball || !p1Trans) return;
    ball->SetPosition(p1Trans->position());
    // The rigid body is moved along with the transform so that physics does not continue from the
    // old place.
    if (Engine::Rigidbody* body = ballRB.Get()) body->SetPosition(p1Trans->position());
    StopBall();
}

void PathFollowingBall::StopBall() {
    if (Engine::Rigidbody* body = ballRB.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
}

void PathFollowingBall::RollTowards() {
    Engine::Rigidbody* body = ballRB.Get();
    const Engine::Transform* ball = ballTrans.Get();
    if (!body || !ball) return;
    const Vector3 velocity = direction * moveSpeed;
    body->SetVelocity(velocity);
    const float radius = ball->localScale().x;
    // Angular speed is speed over the x scale: 10 over 2 gives 5 rad/s. The order of the cross
    // product makes the top of the ball move forwards; swapped, it would spin backwards.
    if (radius > 0.0f) body->SetAngularVelocity(Math::Cross(groundNormal, direction) * (Math::Magnitude(velocity) / radius));
}

Engine::Sequence PathFollowingBall::Run() {
    Engine::Transform* ball = ballTrans.Get();
    if (!ball) co_return;
    ball->gameObject().SetActive(true);
    PlaceOnStart();
    segment_ = 0;
    // The cast comes before the subtraction, so an empty list gives -1 rather than a huge unsigned
    // number.
    const int last = int(splinePoints.size()) - 1;
    while (segment_ < last) {
        startPoint = splinePoints[size_t(segment_)];
        endPoint = splinePoints[size_t(segment_) + 1];
        // Aimed from where the ball really is, so drift from one segment is corrected at the next.
        direction = Math::Normalize(endPoint - ball->position());
        // Holds this heading until the ball has passed the segment's start.
        for (;;) {
            const Vector3 fromStart = Math::Normalize(ball->position() - startPoint);
            // Positive once the ball lies ahead of the segment's start, measured along the
            // segment.
            if (Math::Dot(fromStart, Math::Normalize(endPoint - startPoint)) > 0.0f) break;
            // This sequence keeps running when FixedUpdate returns early, so it must check for
            // itself. The segment is kept, and the ball can go on from there.
            if (Frozen()) {
                StopBall();
            } else {
                RollTowards();
            }
            co_await Engine::NextFixedStep();
        }
        ++segment_;
    }
    StopBall();
    ball->gameObject().SetActive(false);
    co_await Engine::WaitForSeconds(respawnDelay);
}

void PathBallRoadContact::OnCollisionEnter(const Engine::Collision& collision) {
    OnCollisionStay(collision);
}

void PathBallRoadContact::OnCollisionStay(const Engine::Collision& collision) {
    PathFollowingBall* owner = path.Get();
    // GetContact(0) below needs at least one contact.
    if (!owner || !collision.gameObject || collision.contactCount() == 0) return;
    if (collision.gameObject->CompareTag("Road") || collision.gameObject->CompareTag("Ramp"))
        owner->OnRoadContact(collision.GetContact(0).normal);
}

}  // namespace TorvaneArcadeRacing::Gameplay::Obstacles
