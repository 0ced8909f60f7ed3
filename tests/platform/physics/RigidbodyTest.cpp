/*
 * Drives single bodies through the fixed step and compares velocity, position and contacts with
 * values worked out by hand. Most tests set a body up, call Steps and read it back, so the step
 * length of 0.02 s enters nearly every expected number. Velocity is updated before position: after
 * n steps of free fall a body has dropped 9.81 * 0.02 * 0.02 * n(n + 1) / 2. The later tests cover
 * sleeping, fast bodies, repeatable runs and scene loads.
 */
#include "PhysicsTestScene.h"

#include "platform/time/Time.h"

#include <cmath>

namespace PhysicsTest {
namespace {

class BodyScene : public PhysicsScene {
protected:
    // With gravity and angular drag off, speed changes come only from what the test applies. The
    // default mass of 2 makes modes that divide by mass differ from those that do not.
    Rigidbody* FreeBody(const std::string& name, const Vector3& at, float mass = 2.0f) {
        GameObject* go = Ball(name, at);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(BodyScene, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step, mass 2, push 10
    };
    // The results are 0.1, 0.2, 5 and 10. Force and Acceleration are spread over the step of 0.02
    // s, the other two act in full, and only Force and Impulse divide by the mass.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody* rb = FreeBody("Body" + std::to_string(i), {float(i) * 10, 0, 0});
        ++i;
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f) << "nothing happens before the step";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "applied once";
    }
}

TEST_F(BodyScene, VelocitySetAfterAddForceKeepsTheForce) {
    Rigidbody* rb = FreeBody("Body", {0, 0, 0});
    rb->AddForce({0, -50, 0}, ForceMode::Acceleration);
    // Replaces the velocity but must leave the pending push alone, so the step still adds -50 *
    // 0.02 = -1 on y.
    rb->SetVelocity({3, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -50.0f * kStep, 1e-4f);
}

TEST_F(BodyScene, TorqueAndDrag) {
    Rigidbody* spun = FreeBody("Spun", {0, 0, 0});
    spun->AddTorque({0, 4, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(spun->angularVelocity().y, 4.0f, 1e-4f);

    Rigidbody* slowed = FreeBody("Slowed", {10, 0, 0});
    slowed->SetDrag(5.0f);
    slowed->SetVelocity({10, 0, 0});
    Steps(1);
    // Drag takes off a linear share per step: 10 * (1 - 0.1) = 9. An exponential decay would give
    // about 9.05 and fail the tolerance.
    EXPECT_NEAR(slowed->velocity().x, 10.0f * (1.0f - 5.0f * kStep), 1e-3f);
}

TEST_F(BodyScene, GravityFollowsTheWorldSetting) {
    GameObject* go = Ball("Falling", {0, 10, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);
    // The body already exists, so the step has to read the current setting: -0.1962 from the first
    // step and -0.4 from the second make -0.5962.
    Physics::SetGravity({0, -20, 0});
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, (-9.81f - 20.0f) * kStep, 1e-4f);
    rb->SetUseGravity(false);
    float before = rb->velocity().y;
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, before, 1e-5f);
}

TEST_F(BodyScene, KinematicSwitchKeepsTheBodyWhereItIs) {
    GameObject* go = Ball("Car", {0, 10, 0});
    go->GetComponent<Rigidbody>()->SetInterpolation(RigidbodyInterpolation::Interpolate);
    auto* rb = go->GetComponent<Rigidbody>();
    // Twenty steps drop the ball by 0.003924 * 210, about 0.82, so it is at roughly 9.18 and
    // moving fast enough for a leftover velocity to show after the switch.
    Steps(20);  // falling
    Vector3 atSwitch = rb->position();
    ASSERT_LT(atSwitch.y, 9.5f);
    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vector3(0.0f));
    Steps(10);
    EXPECT_NEAR(rb->position().y, atSwitch.y, 1e-5f);
    // Interpolation shows the transform a step behind a moving body, so it too has to settle on
    // the spot where the body stopped.
    EXPECT_NEAR(go->transform().position().y, atSwitch.y, 1e-5f);

    // While kinematic it follows its transform; back to dynamic it starts from rest right there.
    go->transform().SetPosition({5, 20, 0});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 5.0f, 1e-5f);
    rb->SetVelocity({100, 0, 0});  // ignored while kinematic
    rb->SetIsKinematic(false);
    EXPECT_NEAR(rb->position().y, 20.0f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    // The new speed of 0.1962 already moves the body in the same step, by 0.003924. Moving before
    // updating the speed would leave it at exactly 20.
    EXPECT_NEAR(rb->position().y, 20.0f - 9.81f * kStep * kStep, 1e-4f);
    EXPECT_NEAR(rb->position().x, 5.0f, 1e-5f);
}

TEST_F(BodyScene, PlacingAKinematicBodyTeleportsWithoutLaunchingWhatIsThere) {
    StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 10});
    GameObject* waiting = Ball("Waiting", {150, 0.5f, 0});
    GameObject* car = Ball("Car", {0, 0.5f, 0});
    auto* rb = car->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Steps(5);
    // Read as motion, 149.4 m in one step would be 7470 m/s and would fling the ball away. The
    // centres end 0.6 apart with radii of 0.5 each, so some push out of the overlap remains, hence
    // a limit of 20 rather than 0.
    car->transform().SetPosition({149.4f, 0.5f, 0});  // overlapping the waiting ball, arriving at it
    Steps(5);
    EXPECT_LT(Math::Magnitude(waiting->GetComponent<Rigidbody>()->velocity()), 20.0f);
    EXPECT_NEAR(rb->position().x, 149.4f, 1e-4f);
}

TEST_F(BodyScene, KinematicBodyPushesDynamicOnes) {
    GameObject* pusher = StaticBox("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 10});
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    for (int i = 1; i <= 50; ++i) {
        // Moves 0.1 per step, which is 5 m/s, and ends at x = 3. The target has to be given before
        // each step, as the step carries the body there and lets it push what it meets.
        rb->MovePosition({-2.0f + 0.1f * float(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_GT(ball->transform().position().x, 2.0f);
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
}

TEST_F(BodyScene, ExcludedLayersTakeEffectOnTheNextStep) {
    Layers::Define(8, "Ground");
    Layers::Define(9, "Car");
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, 8);
    (void)ground;
    // Lies on layer 0, which is not excluded, and catches whatever falls through the ground.
    StaticBox("Pit", {0, -20.5f, 0}, {10, 1, 10}, 0);
    GameObject* car = Ball("Car", {0, 0.5f, 0}, 0.5f, 9);
    auto* rb = car->GetComponent<Rigidbody>();
    auto* log = car->AddComponent<ContactLog>();
    Steps(20);
    ASSERT_EQ(log->Count("enter:Ground"), 1);

    rb->SetExcludeLayers(LayerMask::GetMask({"Ground"}));
    Steps(1);
    EXPECT_EQ(log->Count("exit:Ground"), 1);
    // With the step above this makes 31 steps of falling: 0.003924 * 496 is about 1.95, which
    // takes the car from 0.5 to about -1.45.
    Steps(30);
    EXPECT_LT(car->transform().position().y, -1.0f);
    EXPECT_EQ(log->Count("enter:Ground"), 1) << "no contact while excluded";

    // The same through the collision matrix, for another body.
    GameObject* other = Ball("Other", {4, 0.5f, 4}, 0.5f, 9);
    rb->SetExcludeLayers(0);
    Steps(5);
    ASSERT_NEAR(other->transform().position().y, 0.5f, 0.02f);
    // The second ball never had excluded layers, so only the matrix can drop it. It is resting in
    // contact by now, so the change must also undo an existing contact.
    Physics::IgnoreLayerCollision(8, 9);
    Steps(30);
    EXPECT_LT(other->transform().position().y, -1.0f);
}

TEST_F(BodyScene, LayerChangedAtRunTimeRefilters) {
    Layers::Define(8, "Ground");
    Layers::Define(9, "Ghost");
    Physics::IgnoreLayerCollision(8, 9);
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, 8);
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(10);
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    // The ball started on layer 0, where the ignored pair did not apply. The new layer has to be
    // looked at again although the contact already exists.
    ball->SetLayer(9);
    Steps(30);
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(BodyScene, ConstraintsFreezeAxes) {
    Rigidbody* rb = FreeBody("Body", {0, 0, 0});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(rb->freezeRotation());
    rb->SetVelocity({1, 5, 0});
    rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
    Steps(5);
    // The y speed of 5 has no effect, while x still covers 5 * 0.02 = 0.1.
    EXPECT_NEAR(rb->position().y, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->position().x, 5 * kStep, 1e-4f);
    EXPECT_NEAR(Math::Magnitude(rb->angularVelocity()), 0.0f, 1e-5f);
    rb->SetFreezeRotation(false);
    EXPECT_FALSE(rb->freezeRotation());
}

TEST_F(BodyScene, InterpolationBlendsBetweenTheLastTwoSteps) {
    Rigidbody* rb = FreeBody("Body", {0, 0, 0});
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({10, 0, 0});
    Steps(3);  // three steps of 0.2 m
    // The body is at 0.6, but the transform shows the step before, 0.4, and moves towards 0.6 as
    // the frame time runs on.
    Transform& t = rb->transform();
    EXPECT_NEAR(rb->position().x, 0.6f, 1e-4f);
    // Half a step later the transform sits half-way between the last two steps.
    runtime->StepFrame(kStep * 0.5f);
    EXPECT_NEAR(rb->position().x, 0.6f, 1e-4f) << "no step ran";
    EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
    // The two halves add up to a full step: the body goes to 0.8 and the transform arrives at 0.6,
    // one step behind.
    runtime->StepFrame(kStep * 0.5f);
    EXPECT_NEAR(rb->position().x, 0.8f, 1e-4f);
    EXPECT_NEAR(t.position().x, 0.6f, 1e-3f);

    // Without interpolation the transform is the body.
    rb->SetInterpolation(RigidbodyInterpolation::None);
    Steps(1);
    EXPECT_NEAR(t.position().x, rb->position().x, 1e-5f);
}

TEST_F(BodyScene, TeleportAndMoveRotation) {
    Rigidbody* rb = FreeBody("Body", {0, 0, 0});
    rb->SetPosition({1, 2, 3});
    EXPECT_EQ(rb->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(rb->position(), Vector3(1, 2, 3));
    rb->MoveRotation(Math::Euler(0, 90, 0));
    // The position set above holds at once, but the rotation is only carried out by the step. A
    // quarter turn about y takes forward from +z to +x.
    Steps(1);
    EXPECT_NEAR(rb->transform().forward().x, 1.0f, 1e-4f);
    rb->transform().SetPosition({-4, 0, 0});  // game code moving a dynamic body teleports it
    Steps(1);
    EXPECT_NEAR(rb->position().x, -4.0f, 1e-4f);
}

TEST_F(BodyScene, SleepAndWakeUp) {
    Rigidbody* rb = FreeBody("Body", {0, 0, 0});
    rb->SetVelocity({1, 0, 0});
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // The speed was set before Sleep, yet a sleeping body must not move with it.
    Steps(3);
    EXPECT_NEAR(rb->position().x, 0.0f, 1e-6f);
    rb->WakeUp();
    rb->SetVelocity({1, 0, 0});
    Steps(3);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(rb->position().x, 3 * kStep, 1e-4f);
}

TEST_F(BodyScene, SleepingBodiesWakeWhenTheirSupportGoes) {
    GameObject* shelf = StaticBox("Shelf", {0, -0.5f, 0}, {4, 1, 4});
    GameObject* platform = StaticBox("Platform", {10, -0.5f, 0}, {4, 1, 4});
    GameObject* onShelf = Ball("OnShelf", {0, 0.5f, 0});
    GameObject* onPlatform = Ball("OnPlatform", {10, 0.5f, 0});
    Steps(200);  // long enough to fall asleep
    ASSERT_TRUE(onShelf->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_TRUE(onPlatform->GetComponent<Rigidbody>()->IsSleeping());
    shelf->SetActive(false);
    platform->transform().SetPosition({10, -5.5f, 0});
    // Twenty steps of falling cover about 0.82, from 0.5 to about -0.32. A body left asleep would
    // still hang at 0.5.
    Steps(20);
    EXPECT_LT(onShelf->transform().position().y, 0.0f);
    EXPECT_LT(onPlatform->transform().position().y, 0.0f);
}

TEST_F(BodyScene, ContinuousDetectionStopsFastBodies) {
    // Fills x from 9.9 to 10.1. A discrete body is tested at 8 and then at 16, so it never
    // overlaps the wall. The three bodies fly at z = 3, 0 and -3, clear of each other.
    StaticBox("Wall", {10, 0, 0}, {0.2f, 10, 10});
    auto launch = [&](GameObject* go, CollisionDetectionMode mode) {
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(mode);
        rb->SetVelocity({400, 0, 0});  // 8 m a step, far more than the wall is thick
        return rb;
    };
    Rigidbody* plain = launch(Ball("Plain", {0, 0, 3}, 0.1f), CollisionDetectionMode::Discrete);
    Rigidbody* sphere = launch(Ball("Sphere", {0, 0, 0}, 0.1f), CollisionDetectionMode::ContinuousDynamic);
    // A car-like body: a sphere below its origin and a hull, so Bullet sees a compound shape.
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({0, 0, -3});
    car->AddComponent<Rigidbody>();
    GameObject* wheel = GameObject::CreateChild(car->transform(), "Wheel");
    wheel->transform().SetLocalPosition({0, -0.1f, 0});
    wheel->AddComponent<SphereCollider>()->SetRadius(0.15f);
    car->AddComponent<BoxCollider>()->SetSize({0.3f, 0.1f, 0.3f});
    Rigidbody* compound = launch(car, CollisionDetectionMode::Continuous);
    Steps(5);
    EXPECT_GT(plain->position().x, 20.0f) << "without it, the wall is skipped";
    EXPECT_LT(sphere->position().x, 10.0f);
    EXPECT_LT(compound->position().x, 10.0f);
}

// The same inputs in two fresh runtimes give the same trajectory, to the bit.
std::vector<Vector3> Trajectory() {
    // Own clock, system and runtime, so nothing carries over from the run before. Global settings
    // are not reset here; the caller does that once.
    VirtualClock clock;
    PhysicsSystem system;
    Runtime rt(clock);
    rt.AddSystem(&system);
    GameObject* road = GameObject::Create("Road");
    MeshData plane;
    plane.positions = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
    plane.submeshes = {{0, 1, 2, 0, 2, 3}};
    road->AddComponent<MeshCollider>()->SetMesh(plane);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject* car = GameObject::Create("Car" + std::to_string(i));
        // i / 3 is an integer division that makes two rows of three. Body 4, for example, starts
        // at (1.1, 4.2, 0.7).
        car->transform().SetPosition({float(i % 3) * 1.1f, 0.6f + float(i) * 0.9f, float(i / 3) * 0.7f});
        auto* rb = car->AddComponent<Rigidbody>();
        car->AddComponent<SphereCollider>()->SetRadius(0.5f);
        bodies.push_back(rb);
    }
    std::vector<Vector3> out;
    for (int step = 0; step < 120; ++step) {
        // The push depends only on the step and the body's index, so both runs get the same input.
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->AddForce({std::sin(float(step + i) * 0.1f) * 20, 0, 15}, ForceMode::Acceleration);
        rt.StepFrame(0.02);
        for (Rigidbody* rb : bodies) out.push_back(rb->position());
    }
    return out;
}

TEST(PhysicsDeterminism, SameInputsSameTrajectory) {
    Physics::ResetSettings();
    std::vector<Vector3> first = Trajectory();
    std::vector<Vector3> second = Trajectory();
    ASSERT_EQ(first.size(), second.size());
    // Compares exactly, without a tolerance, and stops at the first sample that differs.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
    EXPECT_GT(first.back().z, 10.0f) << "the bodies really moved";
}

TEST_F(BodyScene, SceneLoadsAndKeptObjectsMoveBetweenWorlds) {
    runtime->RegisterScene("Track", [](Scene&) {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        GameObject* ball = GameObject::Create("Ball");
        ball->transform().SetPosition({0, 2, 0});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>();
    });
    ASSERT_TRUE(runtime->LoadSceneImmediate("Track"));
    Steps(60);
    GameObject* ball = runtime->activeScene().Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

    GameObject* kept = Ball("Kept", {20, 5, 0});
    DontDestroyOnLoad(kept);
    // The kept ball has to move from the old scene's world into the new one. The pointer to the
    // first scene's ball is not used after this.
    ASSERT_TRUE(runtime->LoadSceneImmediate("Track"));  // the old scene and its world go
    // Thirty steps drop it by about 1.83, from 5 to about 3.17. At x = 20 it is beyond the floor,
    // which ends at 5.
    Steps(30);
    EXPECT_LT(kept->transform().position().y, 4.0f) << "still simulated after the load";
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Kept");
}

}  // namespace
}  // namespace PhysicsTest
