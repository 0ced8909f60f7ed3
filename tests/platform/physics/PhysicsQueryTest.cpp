#include "PhysicsTestScene.h"

#include "platform/log/Log.h"

#include <cmath>

namespace PhysicsTest {
namespace {

// A column of slabs under the origin, one per layer, plus a trigger on top and a body at the
// origin: each query case names the mask and the object it must find first.
class QueryScene : public PhysicsScene {
protected:
    // The base constructor has already reset the layer names and built the runtime, so these slots
    // are free. Each slab is 1 high, which puts the tops at -0.5, -2.5, -4.5, -6.5 and -8.5 with a
    // gap of 1 between neighbours.
    QueryScene() {
        Layers::Define(8, "Ground");
        Layers::Define(9, "Obstacle");
        Layers::Define(10, "Zone");
        Layers::Define(11, "Player");
        StaticBox("Zone", {0, -1, 0}, {4, 1, 4}, 10)->GetComponent<BoxCollider>()->SetIsTrigger(true);
        StaticBox("Crate", {0, -3, 0}, {4, 1, 4}, 9);
        StaticBox("Road", {0, -5, 0}, {4, 1, 4}, 8);
        StaticBox("Hidden", {0, -7, 0}, {4, 1, 4}, Layers::IgnoreRaycast);
        StaticBox("Floor", {0, -9, 0}, {4, 1, 4}, Layers::Default);
        // The top of the car is at 0.5. It is created last although a ray from above meets it
        // first, so a list in creation order differs from one sorted by distance.
        GameObject* car = Ball("Car", {0, 0, 0}, 0.5f, 11);
        car->GetComponent<Rigidbody>()->SetUseGravity(false);
    }
};

struct RayCase {
    const char* mask;  // names joined by commas; "*" all layers; "default" the default mask
    QueryTriggerInteraction triggers;
    const char* expected;  // "" for a miss
    float distance;
};

// "Zone,Ground" gives (1 << 10) | (1 << 8) = 1280. Case matters: "default" is the default raycast
// mask, while "Default" is the name of layer 0. An empty spec adds no bit and returns 0.
int MaskOf(const std::string& spec) {
    if (spec == "*") return Physics::AllLayers;
    if (spec == "default") return Physics::DefaultRaycastLayers;
    int mask = 0;
    size_t start = 0;
    while (start <= spec.size()) {
        size_t end = spec.find(',', start);
        // Without the clamp, end + 1 would wrap from npos to 0 after the last name and the loop
        // would start over. With it, start becomes size + 1 and the loop ends.
        if (end == std::string::npos) end = spec.size();
        std::string name = spec.substr(start, end - start);
        if (!name.empty()) mask |= LayerMask::GetMask({name});
        start = end + 1;
    }
    return mask;
}

TEST_F(QueryScene, RaycastHonoursLayerMasksAndTriggers) {
    // The ray starts at y = 1, so a distance is 1 minus the top of the target: 1 - (-4.5) = 5.5
    // for the road.
    const RayCase cases[] = {
        {"*", QueryTriggerInteraction::Collide, "Car", 0.5f},  // from above, the car comes first
        {"Zone,Ground", QueryTriggerInteraction::Collide, "Zone", 1.5f},
        {"Zone,Ground", QueryTriggerInteraction::Ignore, "Road", 5.5f},
        {"Ground", QueryTriggerInteraction::UseGlobal, "Road", 5.5f},
        {"Obstacle,Ground", QueryTriggerInteraction::UseGlobal, "Crate", 3.5f},
        {"default", QueryTriggerInteraction::Ignore, "Car", 0.5f},
        {"Default", QueryTriggerInteraction::Ignore, "Floor", 9.5f},  // skips "Ignore Raycast"
        {"Ignore Raycast", QueryTriggerInteraction::Ignore, "Hidden", 7.5f},
        {"", QueryTriggerInteraction::Collide, "", 0.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        bool found = Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit, 50.0f, MaskOf(c.mask), c.triggers);
        // A wrong hit or miss ends the test here, because the checks below read hit and need the
        // expected kind of answer.
        ASSERT_EQ(found, std::string(c.expected) != "");
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.point.y, 1.0f - c.distance, 1e-3f);
    }
}

TEST_F(QueryScene, RaycastReportsBodyAndStopsAtMaxDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -2, 0}, hit, 10.0f, LayerMask::GetMask({"Player"})));
    ASSERT_NE(hit.rigidbody, nullptr);
    EXPECT_EQ(&hit.rigidbody->gameObject(), &hit.collider->gameObject());
    EXPECT_EQ(hit.transform, &hit.rigidbody->transform());
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.4f, LayerMask::GetMask({"Player"})));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, hit, 10.0f, Physics::AllLayers)) << "zero direction";

    // All six colliders lie on this line, the trigger included because Collide is passed. They
    // must come nearest first; creation order would put "Car" at the end.
    std::vector<RaycastHit> all = Physics::RaycastAll({0, 1, 0}, {0, -1, 0}, 50.0f, Physics::AllLayers,
                                                      QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const auto& h : all) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Car", "Zone", "Crate", "Road", "Hidden", "Floor"}));
}

TEST_F(QueryScene, QueriesTellThePartsOfABodyApart) {
    // One body, two parts on different layers: a mask finds the part on its layer only.
    GameObject* car = GameObject::Create("Truck");
    car->transform().SetPosition({30, 0, 0});
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* cab = GameObject::CreateChild(car->transform(), "Cab");
    cab->SetLayer(9);
    cab->transform().SetLocalPosition({0, 2, 0});
    cab->AddComponent<BoxCollider>();
    GameObject* wheel = GameObject::CreateChild(car->transform(), "Wheel");
    wheel->SetLayer(11);
    wheel->AddComponent<SphereCollider>();
    RaycastHit hit;
    // The cab is in the way at height 2 but on another layer, so the ray has to go through it and
    // reach the top of the wheel at 10 - 9.5 = 0.5.
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit, 20.0f, LayerMask::GetMask({"Player"})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wheel");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The collider tells which part was hit, while the transform is that of the object carrying
    // the Rigidbody.
    EXPECT_EQ(hit.transform, &car->transform());
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, {0, -1, 0}, hit, 20.0f, LayerMask::GetMask({"Obstacle"})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Cab");
    // Sweeping at height 0 with a half height of 0.2, the box meets the wheel and passes below the
    // cab, so the same sweep with the cab's layer finds nothing.
    ASSERT_TRUE(Physics::BoxCast({20, 0, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0}, hit, Quaternion(1, 0, 0, 0),
                                 20.0f, LayerMask::GetMask({"Player"})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wheel");
    EXPECT_FALSE(Physics::BoxCast({20, 0, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0}, hit, Quaternion(1, 0, 0, 0),
                                  20.0f, LayerMask::GetMask({"Obstacle"})));
    std::vector<Collider*> near = Physics::OverlapSphere({30, 2, 0}, 0.3f, Physics::AllLayers);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject().name(), "Cab");
}

TEST_F(QueryScene, BoxCastHonoursLayerMasks) {
    // Sweep sideways into the column from x = -10 at the height of each slab.
    struct BoxCase {
        float y, halfHeight;
        const char* mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    const BoxCase cases[] = {
        {-1, 0.4f, "*", QueryTriggerInteraction::Collide, "Zone"},
        {-1, 0.4f, "*", QueryTriggerInteraction::Ignore, ""},
        {-3, 0.4f, "Obstacle", QueryTriggerInteraction::UseGlobal, "Crate"},
        {-3, 0.4f, "Ground", QueryTriggerInteraction::UseGlobal, ""},
        {-4, 0.9f, "Ground", QueryTriggerInteraction::UseGlobal, "Road"},  // tall enough to reach both
        {-4, 0.9f, "Obstacle", QueryTriggerInteraction::UseGlobal, "Crate"},
        {0, 0.4f, "Ground,Obstacle", QueryTriggerInteraction::UseGlobal, ""},  // the car's layer is left out
        {0, 0.4f, "Player", QueryTriggerInteraction::UseGlobal, "Car"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " at y " + std::to_string(c.y));
        RaycastHit hit;
        bool found = Physics::BoxCast({-10, c.y, 0}, {0.5f, c.halfHeight, 0.5f}, {1, 0, 0}, hit,
                                      Quaternion(1, 0, 0, 0), 20.0f, MaskOf(c.mask), c.triggers);
        ASSERT_EQ(found, std::string(c.expected) != "");
        EXPECT_EQ(Physics::CheckBoxCast({-10, c.y, 0}, {0.5f, c.halfHeight, 0.5f}, {1, 0, 0},
                                        Quaternion(1, 0, 0, 0), 20.0f, MaskOf(c.mask), c.triggers),
                  found)
            << "the yes-or-no sweep";
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        float face = std::string(c.expected) == "Car" ? -0.5f : -2.0f;
        EXPECT_NEAR(hit.distance, face - 0.5f + 10.0f, 0.02f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
}

TEST_F(PhysicsScene, ADiagonalSweepMeetsWhatLiesOnItsWayAndNothingBesideIt) {
    // A bot's look-ahead along a road at 45 degrees: its bounds take in a wide square, and the
    // sweep leaves out what lies off its way before Bullet looks; what is on its way, even at the
    // very edge, it must still meet. A cube half a metre wide reaches 0.71 m across the way.
    const Vector3 along = Math::Normalize(Vector3(1, 0, 1)), across = Math::Normalize(Vector3(1, 0, -1));
    const Quaternion facing = Math::LookRotation(along, Math::Up);
    struct Case {
        float offset;  // across the way, metres from its middle
        bool met;
    };
    for (const Case c : {Case{0.0f, true}, Case{1.2f, true}, Case{-1.65f, true}, Case{1.76f, false},
                         Case{-3.0f, false}, Case{8.0f, false}}) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        GameObject* cube = StaticBox("Cube", along * 15.0f + across * c.offset, {1, 1, 1});
        RaycastHit hit;
        EXPECT_EQ(Physics::BoxCast({0, 0, 0}, {1, 0.5f, 1}, along, hit, facing, 30.0f), c.met);
        EXPECT_EQ(Physics::CheckBoxCast({0, 0, 0}, {1, 0.5f, 1}, along, facing, 30.0f), c.met);
        if (c.met) {
            EXPECT_NEAR(hit.distance, 15.0f - 1.0f - 0.71f, 0.75f);
        }
        cube->SetActive(false);
    }
}

TEST_F(QueryScene, BoxCastIgnoresWhatItStartsInsideAndTurnsWithOrientation) {
    RaycastHit hit;
    // Starting inside the crate: the crate is not reported, the road below is.
    EXPECT_FALSE(Physics::BoxCast({0, -3, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0}, hit, Quaternion(1, 0, 0, 0),
                                  20.0f, LayerMask::GetMask({"Obstacle"})));
    EXPECT_FALSE(Physics::CheckBoxCast({0, -3, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0}, Quaternion(1, 0, 0, 0),
                                       20.0f, LayerMask::GetMask({"Obstacle"})));
    // A long thin box turned upright reaches the crate from above the zone; lying flat it does not.
    Quaternion upright = Math::Euler(0, 0, 90);
    EXPECT_TRUE(Physics::BoxCast({-10, -1, 0}, {2.5f, 0.1f, 0.1f}, {1, 0, 0}, hit, upright, 20.0f,
                                 LayerMask::GetMask({"Obstacle"})));
    EXPECT_FALSE(Physics::BoxCast({-10, -1, 0}, {2.5f, 0.1f, 0.1f}, {1, 0, 0}, hit, Quaternion(1, 0, 0, 0),
                                  20.0f, LayerMask::GetMask({"Obstacle"})));
}

TEST_F(QueryScene, ASweepStartingInsideOnePartOfABodyStillMeetsItsOtherParts) {
    // A truck far from the column: a cab around the cast's start, a trailer 6 m ahead of it.
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({50, 0, 0});
    truck->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* cab = GameObject::CreateChild(truck->transform(), "Cab");
    cab->SetLayer(9);
    cab->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    GameObject* trailer = GameObject::CreateChild(truck->transform(), "Trailer");
    trailer->SetLayer(9);
    trailer->transform().SetLocalPosition({6, 0, 0});
    trailer->AddComponent<SphereCollider>()->SetRadius(1.0f);
    StaticBox("Wall", {70, 0, 0}, {1, 4, 4}, 9);
    const int obstacles = LayerMask::GetMask({"Obstacle"});
    const Quaternion turned = Math::Euler(0, 45, 0);
    struct StartCase {
        Vector3 from;
        Quaternion orientation;
        const char* expected;
        float distance;
    };
    const StartCase cases[] = {
        {{50, 0, 0}, Quaternion(1, 0, 0, 0), "Trailer", 4.5f},  // inside the cab only
        {{50, 0, 0}, turned, "Trailer", 4.5f - (0.5f * 1.41421f - 0.5f)},
        {{53, 0, 0}, Quaternion(1, 0, 0, 0), "Trailer", 1.5f},  // clear of both
        {{56, 0, 0}, Quaternion(1, 0, 0, 0), "Wall", 13.0f},    // inside the trailer: the wall beyond
        {{40, 0, 0}, Quaternion(1, 0, 0, 0), "Cab", 8.5f},      // from outside the whole truck
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from x " << c.from.x);
        RaycastHit hit;
        ASSERT_TRUE(
            Physics::BoxCast(c.from, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, hit, c.orientation, 40.0f, obstacles));
        EXPECT_TRUE(
            Physics::CheckBoxCast(c.from, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, c.orientation, 40.0f, obstacles));
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f);
    }
    // Inside both parts at once (a cast as long as the truck): nothing of the truck, the wall.
    RaycastHit hit;
    ASSERT_TRUE(Physics::BoxCast({53, 0, 0}, {3.5f, 0.5f, 0.5f}, {1, 0, 0}, hit, Quaternion(1, 0, 0, 0),
                                 40.0f, obstacles));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    EXPECT_NEAR(hit.distance, 69.5f - 3.5f - 53.0f, 0.05f);
}

// Creation, a move and deactivation must each show in the very next query, with no step in
// between. After the move the ray at the old place has to miss, so no stale collider may stay
// behind there.
TEST_F(QueryScene, QueriesSeeCollidersCreatedAndMovedSinceTheLastStep) {
    GameObject* late = StaticBox("Late", {0, 0.5f, 20}, {1, 1, 1}, 9);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 20}, {0, -1, 0}, hit, 10.0f, LayerMask::GetMask({"Obstacle"})));
    EXPECT_EQ(hit.collider->gameObject().name(), "Late");
    late->transform().SetPosition({0, 0.5f, 30});
    EXPECT_FALSE(Physics::Raycast({0, 5, 20}, {0, -1, 0}, hit, 10.0f, LayerMask::GetMask({"Obstacle"})));
    EXPECT_TRUE(Physics::Raycast({0, 5, 30}, {0, -1, 0}, hit, 10.0f, LayerMask::GetMask({"Obstacle"})));
    late->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 5, 30}, {0, -1, 0}, hit, 10.0f, LayerMask::GetMask({"Obstacle"})));
}

TEST_F(QueryScene, QueriesSeePartsMovedOrScaledThroughTheirParents) {
    // Queries refresh only the parts whose transforms moved; a part moved or grown by its
    // parent is one of them.
    GameObject* rig = GameObject::Create("Rig");
    rig->transform().SetPosition({0, 0, 20});
    GameObject* part = StaticBox("Part", {0, 0.5f, 20}, {1, 1, 1}, 9);
    part->transform().SetParent(&rig->transform());
    const int mask = LayerMask::GetMask({"Obstacle"});
    RaycastHit hit;
    ASSERT_FALSE(Physics::Raycast({0.9f, 5, 20}, {0, -1, 0}, hit, 10.0f, mask));
    rig->transform().SetLocalScale({2, 2, 2});
    ASSERT_TRUE(Physics::Raycast({0.9f, 5, 20}, {0, -1, 0}, hit, 10.0f, mask)) << "grown to 2 m wide";
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "and 2 m tall, its centre raised to 1 m";
    rig->transform().SetPosition({0, 0, 25});
    EXPECT_FALSE(Physics::Raycast({0.9f, 5, 20}, {0, -1, 0}, hit, 10.0f, mask));
    EXPECT_TRUE(Physics::Raycast({0.9f, 5, 25}, {0, -1, 0}, hit, 10.0f, mask));
}

// The centre lies in the gap between zone and crate, 0.5 from each. Radius 1.2 reaches both but
// not the car, 1.5 away, and radius 0.3 touches nothing. The zone counts although it is a trigger.
TEST_F(QueryScene, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    std::vector<Collider*> found = Physics::OverlapSphere({0, -2, 0}, 1.2f, Physics::AllLayers);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Crate"}));
    found = Physics::OverlapSphere({0, -2, 0}, 1.2f, LayerMask::GetMask({"Obstacle"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name(), "Crate");
    EXPECT_TRUE(Physics::OverlapSphere({0, -2, 0}, 0.3f, Physics::AllLayers).empty());
}

TEST_F(PhysicsScene, RaycastHitsTriangleMeshFromEitherSide) {
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(Plane(10, 0));
    RaycastHit hit;
    // The point (3, 3) lies on the diagonal that both triangles share, so either index would do
    // and the check below only asks for one that is not negative.
    ASSERT_TRUE(Physics::Raycast({3, 2, 3}, {0, -1, 0}, hit, 5.0f));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast({3, -2, 3}, {0, 1, 0}, hit, 5.0f));
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f) << "the normal faces the caster";
}

TEST_F(PhysicsScene, RaysCloseTogetherOnAMeshFindWhatBulletsOwnWalkFinds) {
    // A rolling grid of small triangles, and rays in clusters of four (a car's wheels) that
    // drive across it, as the cars' ground rays do. Raycast tests the triangles around the last
    // rays; RaycastAll walks Bullet's tree every time: the nearest hits must agree exactly.
    MeshData grid;
    const int n = 40;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            grid.positions.push_back({float(x) - 20.0f,
                                      0.6f * std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.5f),
                                      float(z) - 20.0f});
    grid.submeshes.emplace_back();
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
            grid.submeshes[0].insert(grid.submeshes[0].end(), {a, c, d, a, d, b});
        }
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(grid);
    auto drive = [&](const char* stage) {
        int hits = 0;
        for (int step = 0; step < 60; ++step) {
            const float t = float(step) * 0.55f;
            const Vector3 car{-15.0f + t, 3.0f, -12.0f + 0.7f * t};
            for (const Vector3 wheel : {Vector3(-0.9f, 0, 1.4f), Vector3(0.9f, 0, 1.4f),
                                        Vector3(-0.9f, 0, -1.4f), Vector3(0.9f, 0, -1.4f)}) {
                SCOPED_TRACE(testing::Message() << stage << ", step " << step);
                const Vector3 from = car + wheel;
                const Vector3 down = Math::Normalize(Vector3(0.05f * float(step % 3), -1.0f, 0.0f));
                RaycastHit hit;
                const bool found = Physics::Raycast(from, down, hit, 6.0f);
                const std::vector<RaycastHit> all = Physics::RaycastAll(from, down, 6.0f);
                ASSERT_EQ(found, !all.empty());
                if (!found) continue;
                ++hits;
                EXPECT_EQ(hit.distance, all[0].distance);
                EXPECT_EQ(hit.point, all[0].point);
                EXPECT_EQ(hit.normal, all[0].normal);
                EXPECT_EQ(hit.triangleIndex, all[0].triangleIndex);
            }
        }
        EXPECT_GT(hits, 200) << stage;
    };
    drive("in place");
    // Moved and turned, the mesh's old triangles must not answer for it.
    road->transform().SetPositionAndRotation({0.5f, -0.8f, 1.0f}, Math::Euler(4.0f, 20.0f, 0.0f));
    drive("moved");
    // Scaled, it is a new shape with new triangles.
    road->transform().SetLocalScale({1.0f, 1.7f, 1.0f});
    drive("scaled");
}

TEST_F(PhysicsScene, ARoadOverItsGroundSlabAnswersAsBulletsWalkWould) {
    // The race tracks: the road's mesh, and under it the ground slab that catches cars leaving
    // it. Ground rays test the slab after the road, and only when it could be as near; the hit
    // must be the one Bullet's order gives (the slab, then the road where strictly nearer), with
    // the very distance Bullet works out for it.
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshCollider>()->SetMesh(Plane(6, 0));
    StaticBox("Slab", {0, -5, 0}, {40, 10, 40});  // its top at y = 0
    for (const float roadHeight : {0.4f, 0.01f, 0.0f, -0.004f, -0.3f}) {
        SCOPED_TRACE(testing::Message() << "road at " << roadHeight);
        road->transform().SetPosition({0, roadHeight, 0});
        for (const float x : {-8.0f, -5.9f, 0.0f, 3.3f, 6.2f}) {
            for (const float tilt : {0.0f, 0.3f}) {
                const Vector3 from{x, 2.0f, 1.5f};
                const Vector3 down = Math::Normalize(Vector3(tilt, -1.0f, 0.2f));
                RaycastHit hit;
                const bool found = Physics::Raycast(from, down, hit, 3.5f);
                float roadAt = Physics::Infinity, slabAt = Physics::Infinity;
                for (const RaycastHit& h : Physics::RaycastAll(from, down, 3.5f))
                    (h.collider->gameObject().name() == "Road" ? roadAt : slabAt) = h.distance;
                ASSERT_EQ(found, roadAt < Physics::Infinity || slabAt < Physics::Infinity) << "x " << x;
                if (!found) continue;
                const bool road = roadAt < slabAt;
                EXPECT_EQ(hit.collider->gameObject().name(), road ? "Road" : "Slab") << "x " << x;
                EXPECT_EQ(hit.distance, road ? roadAt : slabAt) << "x " << x;
            }
        }
    }
}

TEST_F(PhysicsScene, ClosestPointOnBoxAndSphere) {
    GameObject* boxObject = StaticBox("Box", {10, 0, 0}, {2, 2, 2});
    boxObject->transform().SetRotation(Math::Euler(0, 90, 0));
    boxObject->transform().SetLocalScale({2, 1, 1});  // 4 along the object's x, which now points along -z
    auto* box = boxObject->GetComponent<BoxCollider>();
    GameObject* ballObject = Ball("Ball", {0, 0, 0}, 1.0f);
    auto* sphere = ballObject->GetComponent<SphereCollider>();
    sphere->SetCenter({0, 1, 0});

    struct Case {
        Collider* collider;
        Vector3 query, expected;
    };
    // The turned box spans x 9 to 11, y -1 to 1 and z -2 to 2, so (15, 5, 5) clamps to the corner
    // (11, 1, 2). The sphere has radius 1 around (0, 1, 0), so (0, 5, 0) comes down to (0, 2, 0).
    const Case cases[] = {
        {box, {10, 0, 0}, {10, 0, 0}},  // inside: itself
        {box, {10, 0, -10}, {10, 0, -2}},     {box, {15, 0, 0}, {11, 0, 0}},  {box, {15, 5, 5}, {11, 1, 2}},
        {sphere, {0, 1.5f, 0}, {0, 1.5f, 0}}, {sphere, {0, 5, 0}, {0, 2, 0}}, {sphere, {3, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        Vector3 p = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}

// Layer names and physics settings outlive a single test, and no fixture resets them here, so the
// test does it itself. EXPECT lets a failed check still reach the reset at the end.
TEST(PhysicsLayers, NamesMasksAndMatrix) {
    Layers::ResetToBuiltIn();
    Physics::ResetSettings();
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
    EXPECT_TRUE(Layers::Define(8, "Player"));
    EXPECT_TRUE(Layers::Define(12, "Road"));
    EXPECT_FALSE(Layers::Define(9, "Player")) << "a name names one layer";
    EXPECT_FALSE(Layers::Define(32, "Beyond"));
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::LayerToName(12), "Road");
    std::string log;
    Log::SetCapture(&log);
    // The unknown name adds no bit, leaving 256 + 4096 = 4352, and is reported in the log instead.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Road", "Nope"}).value, (1 << 8) | (1 << 12));
    // The capture points at a local string, so it must be turned off before the function returns.
    Log::SetCapture(nullptr);
    EXPECT_NE(log.find("Nope"), std::string::npos);

    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 12));
    Physics::IgnoreLayerCollision(8, 12);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
    EXPECT_EQ(Physics::GetLayerCollisionMask(8) & (1 << 12), 0);
    Physics::IgnoreLayerCollision(8, 12, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 12));
    Layers::ResetToBuiltIn();
    EXPECT_EQ(Layers::NameToLayer("Player"), -1);
}

}  // namespace
}  // namespace PhysicsTest
