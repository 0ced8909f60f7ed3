/*
 * Gives each physics test a fresh world and a way to watch it. A test builds objects with the
 * helpers, advances time with Steps and then reads bodies, transforms or a ContactLog that it
 * added to an object. Settings and layer names are global, so the fixture resets them on both
 * sides of every test.
 */
#pragma once
// A runtime with the physics system on the virtual clock, one fixed step per frame, and helpers
// that build the few shapes the physics tests need.

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest {

using namespace Engine;

// Records every contact and trigger call, in order, as "kind:otherName".
class ContactLog final : public Component {
public:
    std::vector<std::string> events;
    std::vector<ContactPoint> lastContacts;
    // These hold the latest collision call only. Stay and exit overwrite them too, while trigger
    // calls leave them alone.
    Vector3 lastImpulse{0.0f};
    Vector3 lastRelativeVelocity{0.0f};
    Rigidbody* lastOtherBody = nullptr;

    // Compares the whole text, so "enter:Ground" does not count a trigger's "tenter:Ground".
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }
    void OnCollisionEnter(const Collision& c) override { Record("enter", c); }
    void OnCollisionStay(const Collision& c) override { Record("stay", c); }
    void OnCollisionExit(const Collision& c) override { Record("exit", c); }
    void OnTriggerEnter(Collider& other) override { events.push_back("tenter:" + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("texit:" + other.gameObject().name()); }

private:
    void Record(const char* kind, const Collision& c) {
        events.push_back(std::string(kind) + ":" + c.gameObject->name());
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        lastImpulse = c.impulse;
        lastRelativeVelocity = c.relativeVelocity;
        lastOtherBody = c.rigidbody;
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    // The resets come before the runtime is built, so it starts from default settings whatever ran
    // earlier.
    PhysicsScene() {
        Physics::ResetSettings();
        Layers::ResetToBuiltIn();
        runtime = std::make_unique<Runtime>(clock);
        runtime->AddSystem(&system);
    }
    // The runtime goes first, while the clock and the system it was given still exist and the
    // test's settings still hold.
    ~PhysicsScene() override {
        runtime.reset();
        Physics::ResetSettings();
        Layers::ResetToBuiltIn();
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) runtime->StepFrame(kStep);
    }

    // Has no Rigidbody, which makes it static. A test can add one later to get a moving box.
    GameObject* StaticBox(const std::string& name, const Vector3& position, const Vector3& size,
                          int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    // Gravity stays on, so a test that needs the ball to hover must turn it off.
    GameObject* Ball(const std::string& name, const Vector3& position, float radius = 0.5f, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        go->AddComponent<Rigidbody>();
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }

    // A flat square of two triangles at height y, facing up.
    static MeshData Plane(float halfSize, float y) {
        MeshData m;
        m.positions = {{-halfSize, y, -halfSize},
                       {-halfSize, y, halfSize},
                       {halfSize, y, halfSize},
                       {halfSize, y, -halfSize}};
        // For both triangles the cross product of the first two edges from corner 0 points to +y.
        // Reversing the order would turn the square face down.
        m.submeshes = {{0, 1, 2, 0, 2, 3}};
        return m;
    }

    // The clock and the system are declared before the runtime that uses them, so they are
    // destroyed after it.
    VirtualClock clock;
    PhysicsSystem system;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace PhysicsTest
