/*
 * Builds small scenes, runs them through the physics step and checks which contact and trigger
 * callbacks arrive, on which object and how often. The tests share one pattern: place bodies,
 * attach a ContactLog, advance with Steps, then compare the log's strings. "enter", "stay" and
 * "exit" stand for solid contacts, "tenter" and "texit" for triggers, and the part after the colon
 * is the other object's name, so the names given to objects matter. A log keeps its entries for
 * the whole test, so each count is a running total. Body positions are checked as well, since they
 * show whether a pair was really held apart or let through.
 */
#include "PhysicsTestScene.h"

#include <cmath>

namespace PhysicsTest {
namespace {

// Adds nothing to PhysicsScene; GoogleTest takes the suite name from the fixture class, so the
// tests here are grouped under their own name.
class ContactScene : public PhysicsScene {};

TEST_F(ContactScene, SphereRestingOnBoxReportsContactPointsToBothSides) {
    // One metre high and centred at y = -0.5, the box has its top at y = 0. A ball of radius 0.5
    // therefore rests with its centre at 0.5, the height checked at the end.
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    // The ball starts 0.1 m above its resting height, so the enter comes from a real landing. It
    // is off centre in x and z so that a contact point given in local space, or left at zero,
    // fails the checks below.
    GameObject* ball = Ball("Ball", {1, 0.6f, 2}, 0.5f);
    auto* ballLog = ball->AddComponent<ContactLog>();

    Steps(50);
    ASSERT_EQ(ballLog->Count("enter:Ground"), 1);
    // The short fall uses up a few of the 50 steps before the first touch, and the limit of 40
    // leaves room for them.
    EXPECT_GT(ballLog->Count("stay:Ground"), 40);
    EXPECT_EQ(ballLog->Count("exit:Ground"), 0);
    EXPECT_EQ(ballLog->events.front(), "enter:Ground");
    ASSERT_FALSE(ballLog->lastContacts.empty());
    const ContactPoint& c = ballLog->lastContacts.front();
    EXPECT_NEAR(c.point.x, 1.0f, 0.02f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(c.point.z, 2.0f, 0.02f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "points from the ground towards the ball";
    EXPECT_LT(c.separation, 0.011f);
    EXPECT_EQ(c.thisCollider, ball->GetComponent<Collider>());
    EXPECT_EQ(c.otherCollider, ground->GetComponent<Collider>());
    // The ground has a collider but no Rigidbody, so the ball is told of no other body. The
    // ground's own log shows the reverse case below.
    EXPECT_EQ(ballLog->lastOtherBody, nullptr);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);

    // The same touch seen from the ground: the normal turns round to -1 while the point stays at
    // the same world height.
    ASSERT_EQ(groundLog->Count("enter:Ball"), 1);
    ASSERT_FALSE(groundLog->lastContacts.empty());
    EXPECT_NEAR(groundLog->lastContacts.front().normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(groundLog->lastContacts.front().point.y, 0.0f, 0.02f);
    EXPECT_EQ(groundLog->lastOtherBody, ball->GetComponent<Rigidbody>());
}

TEST_F(ContactScene, LandingImpulseAndRelativeVelocity) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 3, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetMass(2.0f);
    auto* log = ball->AddComponent<ContactLog>();
    Vector3 impulse{0.0f}, relative{0.0f};
    // Stepping one at a time stops the loop right after the landing, so the impulse and velocity
    // read next belong to that hit and not to the resting contact after it. The limit of 60 ends
    // the loop if the ball never lands.
    for (int i = 0; i < 60 && log->Count("enter:Ground") == 0; ++i) Steps(1);
    ASSERT_EQ(log->Count("enter:Ground"), 1);
    impulse = log->lastImpulse;
    relative = log->lastRelativeVelocity;
    // Falling about 2.5 m: some 7 m/s down, stopped by an upward push of about m × v.
    EXPECT_GT(relative.y, 5.0f);
    // With the mass set to 2, about 7 m/s gives an impulse near 14. A mass of 1 would give only
    // about 7, so the limit of 8 also shows that the mass is counted.
    EXPECT_GT(impulse.y, 8.0f);
}

// The same landing as on a box, now against flat triangles: the normal must still point straight
// up and both sides must hear one enter.
TEST_F(ContactScene, SphereRestingOnTriangleMesh) {
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(Plane(20, 0));
    auto* roadLog = road->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {2, 0.7f, -3}, 0.5f);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(60);
    EXPECT_EQ(log->Count("enter:Road"), 1);
    EXPECT_EQ(log->Count("exit:Road"), 0);
    ASSERT_FALSE(log->lastContacts.empty());
    EXPECT_NEAR(log->lastContacts.front().point.y, 0.0f, 0.02f);
    EXPECT_NEAR(log->lastContacts.front().normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(roadLog->Count("enter:Ball"), 1);
}

// Puts its body back on one place before every step, as a pinned prop does.
class HoldInPlace final : public Component {
public:
    // World position of the body. It has to be set before the first step, or the body is held at
    // the origin.
    Vector3 place{0.0f};
    // Cleared to hand the body back to the simulation; from then on FixedUpdate leaves it alone.
    bool holding = true;
    void FixedUpdate() override {
        if (!holding) return;
        auto* body = GetComponent<Rigidbody>();
        body->SetPosition(place);
        // Without clearing both velocities, the speed gained from gravity and from the road's push
        // would carry over from one step to the next, although the position is put back.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
};

// Held at one pose, its narrow phase against the road soon repeats itself and is left out; what
// it reports must not show it.
TEST_F(ContactScene, BodyHeldStillOnAMeshKeepsItsContactsAndMovesThemWhenItMoves) {
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(Plane(20, 0));
    GameObject* crate = GameObject::Create("Crate");
    crate->transform().SetPosition({1, -0.01f, 1});  // pressed 1 cm into the road
    crate->AddComponent<Rigidbody>();
    auto* box = crate->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    // Raising the centre by half the height puts the box's bottom at the object's origin. The
    // crate's y is thus the height of its underside: -0.01 is 1 cm deep and 0 is resting.
    box->SetCenter({0, 0.5f, 0});
    auto* hold = crate->AddComponent<HoldInPlace>();
    hold->place = {1, -0.01f, 1};
    auto* log = crate->AddComponent<ContactLog>();
    Steps(30);
    EXPECT_EQ(log->Count("enter:Road"), 1);
    // The enter takes one of the 30 steps, which leaves 29 for stays; the limit allows one fewer.
    EXPECT_GE(log->Count("stay:Road"), 28) << "reported every step while it is held still";
    ASSERT_FALSE(log->lastContacts.empty());
    // The box reaches 0.5 m to each side of x = 1, so its contacts must lie there, with 5 cm to
    // spare.
    for (const ContactPoint& p : log->lastContacts) EXPECT_NEAR(p.point.x, 1.0f, 0.55f);

    // Held somewhere else, the contacts come with it at once.
    hold->place = {6, -0.01f, 1};
    // The crate has jumped 5 m, so a contact kept from the old pose would still be near x = 1 and
    // miss the range around 6 by far.
    Steps(2);
    ASSERT_FALSE(log->lastContacts.empty());
    for (const ContactPoint& p : log->lastContacts) EXPECT_NEAR(p.point.x, 6.0f, 0.55f);

    // Let go, it settles on the road instead of sinking through it.
    hold->holding = false;
    Steps(60);
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.03f);
    // The count also covers the jump to x = 6: moving along the same road must not break the pair.
    EXPECT_EQ(log->Count("exit:Road"), 0);
}

TEST_F(ContactScene, BallRollsOverTriangleEdgesWithoutBeingKickedUp) {
    // A road of 1 m strips, two triangles each: at 30 m/s the ball crosses a dozen edges a step.
    MeshData road;
    // 401 rows of two vertices bound the 400 strips. Row i holds the left vertex at index 2i and
    // the right one at 2i + 1.
    for (int i = 0; i <= 400; ++i) {
        road.positions.push_back({-8, 0, float(i)});
        road.positions.push_back({8, 0, float(i)});
    }
    std::vector<uint32_t> triangles;
    for (uint32_t i = 0; i < 400; ++i) {
        // For i = 3 this gives l0 = 6, r0 = 7, l1 = 8 and r1 = 9, hence the triangles 6-8-9 and
        // 6-9-7, which share the diagonal from 6 to 9. Both are wound the same way, so that the
        // cross product of their edges points up. The last strip ends at index 801, the last
        // vertex.
        uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        triangles.insert(triangles.end(), {l0, l1, r1, l0, r1, r0});
    }
    road.submeshes.push_back(triangles);
    GameObject* roadObject = GameObject::Create("Road");
    roadObject->AddComponent<MeshCollider>()->SetMesh(road);
    struct Run {
        bool extraGravity;
        // Height the ball's centre must stay above. At rest it is 0.5, so the free run may sink by
        // 1 cm and the pressed one by 8 cm.
        float lowest;
    };
    // The runs use separate lanes, x = -4 and x = 4, and the second presses the ball down with 15
    // times 9.81 m/s² on top of gravity.
    for (Run run : {Run{false, 0.49f}, Run{true, 0.42f}}) {
        GameObject* ball =
            Ball(run.extraGravity ? "Pressed" : "Free", {run.extraGravity ? 4.0f : -4.0f, 0.5f, 2});
        auto* rb = ball->GetComponent<Rigidbody>();
        // Lets the ball settle before heights are recorded, so its first contact does not count as
        // a kick.
        Steps(5);
        float highest = 0.0f, lowest = 1.0f;
        // From z = 2 to 380 at 30 m/s takes about 12.6 s. The limit of 700 steps ends a run in
        // which the ball is held back, and the check on z after the loop then fails it.
        for (int i = 0; i < 700 && rb->position().z < 380; ++i) {
            if (run.extraGravity) rb->AddForce({0, -15 * 9.81f, 0}, ForceMode::Acceleration);
            // Forward speed is renewed and sideways drift removed before each step, but the
            // vertical speed is kept. Resetting that too would hide a kick from an edge.
            rb->SetVelocity({0, rb->velocity().y, 30});
            Steps(1);
            highest = std::max(highest, rb->position().y);
            lowest = std::min(lowest, rb->position().y);
        }
        EXPECT_GT(rb->position().z, 370.0f);
        EXPECT_LT(highest, 0.505f) << (run.extraGravity ? "pressed" : "free");
        EXPECT_GT(lowest, run.lowest) << (run.extraGravity ? "pressed" : "free");
        Destroy(ball);
        // Destroy takes effect at the end of a frame, so one more step clears the ball away before
        // the next run.
        Steps(1);
    }
}

TEST_F(ContactScene, CollisionsGoToTheBodyObjectWhenTheColliderIsAChild) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({0, 1, 0});
    car->AddComponent<Rigidbody>();
    auto* carLog = car->AddComponent<ContactLog>();
    // The sphere carries the collider but no Rigidbody of its own, so it becomes part of the car's
    // body. The car and the sphere each get the enter, and the car comes to rest at the sphere's
    // radius, 0.5.
    GameObject* sphere = GameObject::CreateChild(car->transform(), "Sphere");
    sphere->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* sphereLog = sphere->AddComponent<ContactLog>();
    Steps(40);
    EXPECT_EQ(carLog->Count("enter:Ground"), 1);
    EXPECT_EQ(sphereLog->Count("enter:Ground"), 1);
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(sphere->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(ContactScene, TriggerEntersAndExitsOncePerCrossing) {
    GameObject* gate = StaticBox("Gate", {0, 0, 0}, {1, 4, 4});
    gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    GameObject* car = Ball("Car", {-5, 0, 0}, 0.5f);
    auto* rb = car->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* carLog = car->AddComponent<ContactLog>();

    // Two crossings, there and back, slow enough that the car is inside for many steps.
    for (int pass = 0; pass < 2; ++pass) {
        float from = pass == 0 ? -5.0f : 5.0f, to = -from;
        for (int i = 1; i <= 100; ++i) {
            // Each step moves the car 0.1 m. Ball and gate overlap while |x| is below 1, about 20
            // steps per crossing. At i = 100 the car is exactly at the end point, where the next
            // pass begins.
            rb->MovePosition({from + (to - from) * float(i) / 100.0f, 0, 0});
            Steps(1);
        }
    }
    // Comparing the whole list checks the order too, and fails on a repeated entry or on any solid
    // contact.
    EXPECT_EQ(gateLog->events,
              (std::vector<std::string>{"tenter:Car", "texit:Car", "tenter:Car", "texit:Car"}));
    EXPECT_EQ(carLog->events,
              (std::vector<std::string>{"tenter:Gate", "texit:Gate", "tenter:Gate", "texit:Gate"}));
    EXPECT_NEAR(car->transform().position().x, -5.0f, 1e-4f) << "MovePosition moved the kinematic body";
}

TEST_F(ContactScene, FallingBodyThroughTriggerAndNoSolidResponse) {
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 1, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The ground's top is at y = -5, so the ball can only come to rest at -4.5 if it has passed
    // through the zone, which spans -0.5 to 0.5.
    StaticBox("Ground", {0, -5.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 3, 0});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(150);
    EXPECT_EQ(log->Count("tenter:Zone"), 1);
    EXPECT_EQ(log->Count("texit:Zone"), 1);
    EXPECT_EQ(log->Count("enter:Zone"), 0) << "a trigger never reports a collision";
    EXPECT_EQ(log->Count("enter:Ground"), 1);
    EXPECT_NEAR(ball->transform().position().y, -4.5f, 0.03f);
}

// A trigger pair nobody listens to is not worked out (a headless race's underbody triggers on
// the road); a listener that wakes up later still hears what its trigger is in, and leaves.
TEST_F(ContactScene, TriggerNobodyHearsIsHeardOnceItsListenerWakes) {
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(Plane(20, 0));
    GameObject* base = GameObject::Create("Base");
    base->transform().SetPosition({1, 0.1f, 2});
    auto* body = base->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* box = base->AddComponent<BoxCollider>();
    // Centred at y = 0.1 and 0.4 high, the box spans -0.1 to 0.3 and so cuts the road at y = 0
    // from the start.
    box->SetSize({1, 0.4f, 2});
    box->SetIsTrigger(true);
    auto* log = base->AddComponent<ContactLog>();
    // Disabled before the first step, so the overlap begins while the log cannot hear it.
    log->SetEnabled(false);
    Steps(5);
    ASSERT_TRUE(log->events.empty());

    log->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"tenter:Road"}));
    // At y = 3 the underside is at 2.8, well clear of the road.
    body->MovePosition({1, 3, 2});
    Steps(2);
    EXPECT_EQ(log->events, (std::vector<std::string>{"tenter:Road", "texit:Road"}));
}

TEST_F(ContactScene, IsTriggerSwitchedAtRunTime) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorBox = floor->GetComponent<BoxCollider>();
    // Catches the ball after it has dropped through the floor; it would come to rest at -9.5, far
    // below the -5 checked later.
    StaticBox("Pit", {0, -10.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(20);
    ASSERT_EQ(log->Count("enter:Floor"), 1);

    floorBox->SetIsTrigger(true);
    // A single step must bring both changes: the solid contact ends and the trigger overlap
    // begins, although the ball has hardly moved.
    Steps(1);
    EXPECT_EQ(log->Count("exit:Floor"), 1);
    EXPECT_EQ(log->Count("tenter:Floor"), 1);
    Steps(100);
    EXPECT_LT(ball->transform().position().y, -5.0f) << "fell through the trigger";
    EXPECT_EQ(log->Count("texit:Floor"), 1);

    // Solid again: it now stops a body dropped onto it.
    floorBox->SetIsTrigger(false);
    // Dropped from half a metre above its resting height and off to the side, while the first ball
    // is already far below.
    GameObject* second = Ball("Second", {3, 1.0f, 3});
    Steps(60);
    EXPECT_NEAR(second->transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContactScene, TriggerGrownAtRunTimeReachesARestingBody) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* prop = StaticBox("Prop", {0, 0.5f, 0}, {1, 1, 1});
    auto* volume = prop->GetComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    auto* log = prop->AddComponent<ContactLog>();
    Ball("Car", {4, 0.5f, 0});
    Steps(5);
    // The prop's box stands on the ground with its underside at y = 0, yet nothing is logged: both
    // are static, and the car is still out of reach.
    ASSERT_TRUE(log->events.empty());
    float width = 1.0f;
    for (int i = 0; i < 40 && log->events.empty(); ++i) {
        // The near side at 3.5 is reached at a width of 7, after (7 - 1) / 0.25 = 24 rounds. The
        // limit of 40 rounds would take the width to 11.
        width += 0.25f;
        volume->SetSize({width, 1, 1});
        Steps(1);
    }
    ASSERT_EQ(log->events, (std::vector<std::string>{"tenter:Car"}));
    EXPECT_NEAR(width, 7.0f, 0.3f) << "half of it reaches the ball's near side at x = 3.5";
    volume->SetSize({1, 1, 1});
    Steps(1);
    EXPECT_EQ(log->Count("texit:Car"), 1);
}

TEST_F(ContactScene, TriggerExcludingALayerIgnoresItButStillMeetsTheRest) {
    // The name must exist before GetMask looks it up below, or the exclusion mask would not
    // contain the ground's layer.
    Layers::Define(8, "Ground");
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20}, 8);
    // A resting prop whose trigger reaches into the ground, as the breakable props' do.
    GameObject* prop = Ball("Prop", {0, 0.5f, 0});
    GameObject* volume = GameObject::CreateChild(prop->transform(), "Volume");
    auto* trigger = volume->AddComponent<BoxCollider>();
    // Centred on the prop at y = 0.5 and 1.4 high, the volume spans -0.2 to 1.2 and reaches 0.2 m
    // into the ground. Only the exclusion keeps that overlap out of the log.
    trigger->SetSize({3, 1.4f, 3});
    trigger->SetIsTrigger(true);
    trigger->SetExcludeLayers(LayerMask::GetMask({"Ground"}));
    auto* log = volume->AddComponent<ContactLog>();
    Steps(10);
    EXPECT_EQ(log->Count("tenter:Ground"), 0) << "the excluded ground is never reported";
    EXPECT_NEAR(prop->transform().position().y, 0.5f, 0.02f) << "the body itself still rests on it";
    // The ball's underside starts at y = 2, above the volume's top at 1.2, so it enters by
    // falling.
    Ball("Car", {1.0f, 2.5f, 0});
    Steps(40);
    EXPECT_EQ(log->Count("tenter:Car"), 1) << "a ball on the default layer still enters";

    // Lifted again at run time, the ground is reported from the next step.
    trigger->SetExcludeLayers(0);
    // Nothing has moved into the ground here: the overlap was there all along, and changing the
    // mask alone must be enough to report it.
    Steps(1);
    EXPECT_EQ(log->Count("tenter:Ground"), 1);
}

TEST_F(ContactScene, HullTurnedTriggerLetsCarsPassWhileTheSphereStillRolls) {
    Layers::Define(8, "Car");
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 10});
    // Each car is one body with two colliders: a sphere that rests on the ground and a hull
    // spanning y = 0.6 to 1.4 that never reaches it. With rotation frozen the hull stays level.
    auto makeCar = [&](const std::string& name, float x) {
        GameObject* car = GameObject::Create(name);
        car->SetLayer(8);
        car->transform().SetPosition({x, 0.5f, 0});
        car->AddComponent<Rigidbody>()->SetFreezeRotation(true);
        car->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* hull = car->AddComponent<BoxCollider>();
        hull->SetSize({2, 0.8f, 2});
        hull->SetCenter({0, 0.5f, 0});
        return car;
    };
    GameObject* a = makeCar("A", -1.5f);
    GameObject* b = makeCar("B", 1.5f);
    auto* logA = a->AddComponent<ContactLog>();
    a->GetComponent<BoxCollider>()->SetIsTrigger(true);
    b->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(5);
    // The centres start 3 m apart and end 1.5 m apart. Hulls meet below 2 m and spheres only below
    // 1 m, so the cars finish between the two.
    for (int i = 0; i < 15; ++i) {
        a->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
        Steps(1);
    }
    // 1.5 m on: the hulls (2 wide) overlap, the spheres (1 wide) are still apart.
    EXPECT_EQ(logA->Count("tenter:B"), 1);
    EXPECT_EQ(logA->Count("enter:B"), 0);
    EXPECT_EQ(logA->Count("tenter:A"), 0) << "a body's own parts never trigger each other";
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f) << "the sphere still rests on the ground";
}

TEST_F(ContactScene, ContactsNameThePartOfTheBodyThatTouched) {
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 10});
    GameObject* wall = StaticBox("Wall", {4, 1.5f, 0}, {1, 1, 4});
    wall->SetTag("Obstacle");
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({0, 0.5f, 0});
    car->AddComponent<Rigidbody>()->SetFreezeRotation(true);
    auto* log = car->AddComponent<ContactLog>();
    GameObject* sphere = GameObject::CreateChild(car->transform(), "Sphere");
    auto* wheel = sphere->AddComponent<SphereCollider>();
    auto* hull = car->AddComponent<BoxCollider>();
    // The hull spans y = 1.2 to 1.8 in the world, within the wall's 1 to 2, and its front is 0.75
    // m ahead of the car's centre. The wall's face at x = 3.5 therefore stops the car near x =
    // 2.75.
    hull->SetSize({1.5f, 0.6f, 1.5f});
    hull->SetCenter({0, 1.0f, 0});  // the hull rides above the ground, at the wall's height
    class Recorder final : public Component {
    public:
        Collider* part = nullptr;
        bool tagged = false;
        void OnCollisionEnter(const Collision& c) override {
            // The ground also sends an enter to the car, and without this test it would overwrite
            // the part recorded for the wall.
            if (c.gameObject->name() != "Wall") return;
            part = c.GetContact(0).thisCollider;
            tagged = c.gameObject->CompareTag("Obstacle");
        }
    };
    auto* recorder = car->AddComponent<Recorder>();
    Steps(5);
    // At 5 m/s these steps would carry the car well past x = 3 if nothing stopped it. The speed is
    // renewed each time so that friction cannot end the run short of the wall.
    for (int i = 0; i < 40; ++i) {
        car->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
        Steps(1);
    }
    EXPECT_GE(log->Count("enter:Ground"), 1);
    EXPECT_EQ(log->Count("enter:Wall"), 1);
    EXPECT_EQ(recorder->part, hull);
    EXPECT_NE(recorder->part, wheel);
    EXPECT_TRUE(recorder->tagged);
    EXPECT_LT(car->transform().position().x, 3.0f) << "the hull stopped the car at the wall";
}

TEST_F(ContactScene, DestroyingABodyMidContactGivesExitAndNoCrash) {
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* zone = StaticBox("Zone", {5, 0.5f, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    GameObject* inside = Ball("Inside", {5, 0.5f, 0});
    Steps(10);
    // Both pairs must be touching before the destroys, or the exits counted below would prove
    // nothing.
    ASSERT_EQ(groundLog->Count("enter:Ball"), 1);
    ASSERT_EQ(zoneLog->Count("tenter:Inside"), 1);

    Destroy(ball);
    Destroy(inside);
    Steps(1);  // the destroys run at the end of this frame
    EXPECT_EQ(groundLog->Count("exit:Ball"), 1);
    EXPECT_EQ(zoneLog->Count("texit:Inside"), 1);
    // Taken after the exit; if it grows in the next ten steps, the destroyed ball is still being
    // reported.
    int staysAtExit = groundLog->Count("stay:Ball");
    Steps(10);
    EXPECT_EQ(groundLog->Count("exit:Ball"), 1) << "exactly once";
    EXPECT_EQ(zoneLog->Count("texit:Inside"), 1);
    EXPECT_EQ(groundLog->Count("stay:Ball"), staysAtExit);

    // The static side going away: the body on it hears it and falls.
    GameObject* rider = Ball("Rider", {-3, 0.5f, 0});
    auto* riderLog = rider->AddComponent<ContactLog>();
    Steps(10);
    ASSERT_EQ(riderLog->Count("enter:Ground"), 1);
    // The ground's log goes with its object, so groundLog must not be read from here on.
    Destroy(ground);
    Steps(20);
    EXPECT_EQ(riderLog->Count("exit:Ground"), 1);
    EXPECT_LT(rider->transform().position().y, 0.0f);
}

TEST_F(ContactScene, DisablingAColliderGivesExitToTheOtherSide) {
    GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(10);
    ASSERT_EQ(log->Count("enter:Ground"), 1);
    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step lies between the call and this check, so the exit has to be sent from within
    // SetEnabled itself. The steps after it show that it is not sent a second time.
    EXPECT_EQ(log->Count("exit:Ground"), 1) << "at once, while both still exist";
    Steps(5);
    EXPECT_EQ(log->Count("exit:Ground"), 1);
    EXPECT_LT(ball->transform().position().y, 0.45f);
}

TEST_F(ContactScene, ContactOrderIsStableAcrossPairs) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // This object has no collider, so its log must stay empty: contacts of other objects are not
    // broadcast.
    auto* log = GameObject::Create("Listener")->AddComponent<ContactLog>();
    std::vector<std::string> order;
    class Relay final : public Component {
    public:
        // Has to be set before the first step, because the callback writes through it unchecked,
        // and the vector must outlive the steps.
        std::vector<std::string>* out = nullptr;
        void OnCollisionEnter(const Collision& c) override {
            out->push_back(gameObject().name() + ">" + c.gameObject->name());
        }
    };
    const char* names[] = {"B0", "B1", "B2", "B3"};
    for (int i = 0; i < 4; ++i) {
        // The balls stand at x = -3, -1, 1 and 3, too far apart to touch each other. All start at
        // resting height, so their enters are due together and the list shows the order among
        // pairs, which must follow creation.
        GameObject* b = Ball(names[i], {float(i) * 2 - 3, 0.5f, 0});
        b->AddComponent<Relay>()->out = &order;
    }
    Steps(5);
    EXPECT_EQ(order, (std::vector<std::string>{"B0>Ground", "B1>Ground", "B2>Ground", "B3>Ground"}));
    EXPECT_TRUE(log->events.empty());
}

}  // namespace
}  // namespace PhysicsTest
