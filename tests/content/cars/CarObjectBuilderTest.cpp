/*
 * Checks that a car model becomes a tree of game objects with the same names, parents, order and
 * placement. One test builds under a moved and turned parent and compares world positions with
 * those the model computes; the other records the nodes through the builder's callback. The
 * fixture gives each test a fresh runtime on a virtual clock.
 */
#include "content/cars/CarModelLibrary.h"
#include "content/cars/CarObjectBuilder.h"
#include "core/GameplayManager.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace Content::Cars;
using TorvaneArcadeRacing::Singletons::GameplayManager;

class CarObjectBuilderTest : public ::testing::Test {
protected:
    // Members are constructed in the order declared, so the clock must stand before the runtime
    // that takes it.
    Engine::VirtualClock clock;
    Engine::Runtime rt{clock};
};

TEST_F(CarObjectBuilderTest, TheTreeAnswersEveryNameLookupWithTheModelsPlacement) {
    for (const CarModel& model : {*CarModelLibrary::PlayerCar(4), *CarModelLibrary::BotCar(7)}) {
        SCOPED_TRACE(model.name);
        Engine::GameObject* rig = Engine::GameObject::Create("WholeBody");
        // An offset plus a quarter turn makes local and world positions differ; under an unmoved
        // parent, a mix-up of the two would go unnoticed.
        rig->transform().SetPosition({10.0f, 2.0f, -3.0f});
        rig->transform().SetRotation(Engine::Math::Euler(0.0f, 90.0f, 0.0f));
        Engine::GameObject* car = CarObjectBuilder::BuildCarObject(model, &rig->transform());
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->name(), model.name);
        for (std::string_view name : CarModel::RequiredNodeNames(model.bot)) {
            Engine::Transform* found =
                GameplayManager::FindChildRecursive(&car->transform(), std::string(name));
            ASSERT_NE(found, nullptr) << name;
            // The model gives the node's place relative to the car, and the rig's transform
            // carries it into the world.
            const Engine::Vector3 expected =
                rig->transform().TransformPoint(model.ModelPosition(model.FindNode(name)));
            EXPECT_NEAR(glm::distance(found->position(), expected), 0.0f, 1e-4f) << name;
        }
        // The spinning part is each wheel's first child.
        Engine::Transform* wheel = GameplayManager::FindChildRecursive(&car->transform(), "RearRightWheel");
        ASSERT_NE(wheel, nullptr);
        ASSERT_GT(wheel->childCount(), 0u);
        EXPECT_EQ(wheel->GetChild(0)->gameObject().name(), "RearRightWheel_Spin");
    }
}

TEST_F(CarObjectBuilderTest, EveryNodeIsAttachedOnceParentsFirst) {
    const CarModel model = *CarModelLibrary::PlayerCar(1);
    std::vector<std::string> seen;
    Engine::GameObject* car = CarObjectBuilder::BuildCarObject(
        model, nullptr, [&](Engine::GameObject& object, const CarModel&, const CarNode& node) {
            EXPECT_EQ(object.name(), node.name);
            // A root has a negative parent index and therefore no parent name to compare.
            if (node.parent >= 0) {
                ASSERT_NE(object.transform().parent(), nullptr);
                EXPECT_EQ(object.transform().parent()->gameObject().name(),
                          model.nodes[static_cast<size_t>(node.parent)].name);
            }
            // A failed ASSERT above leaves only this lambda, before the name is recorded, so the
            // size check after the build fails as well.
            seen.push_back(node.name);
        });
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(seen.size(), model.nodes.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], model.nodes[i].name);
}

}  // namespace
