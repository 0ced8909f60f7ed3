// The garage glow on the virtual clock: its curve, restarts, colours and the reset when the
// model is switched off mid-glow.

#include <gtest/gtest.h>

#include "gameplay/player/CarUpgradeEffect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace {

using TorvaneArcadeRacing::Gameplay::Player::CarUpgradeEffect;

// Builds a small car by hand, with one wheel and glow colours of a single pure channel each, so a
// test can tell from one emission channel which glow is running.
class CarUpgradeEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(clock);
        skin = Engine::Material::Create();
        skin->SetColor(Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
        rim = Engine::Material::Create();
        // The scope stays open to the end of SetUp, so the references and colours below are all
        // assigned before it closes. The tests then expect a painted model without running a
        // frame.
        Engine::ConstructionScope scope;
        car = Engine::GameObject::Create("Car");
        body = car->AddComponent<Engine::MeshRenderer>(Engine::Material::Create());
        wheel = Engine::GameObject::CreateChild(car->transform(), "Wheel")
                    ->AddComponent<Engine::MeshRenderer>(
                        std::vector<Engine::MaterialPtr>{Engine::Material::Create(), Engine::Material::Create()});
        glow = car->AddComponent<CarUpgradeEffect>();
        glow->carRenderer = body;
        glow->carWheelSet = {wheel};
        glow->carRimSet = {wheel};
        glow->skinMaterial = skin;
        glow->rimMaterial = rim;
        glow->upgradeGlowColor = {1, 0, 0, 1};
        glow->unlockGlowColor = {0, 1, 0, 1};
        glow->stageGlowColor = {0, 0, 1, 1};
    }
    // Rounds to whole frames of 1/60 s: 0.25 s is 15 frames and 1.2 s is 72.
    void Seconds(double s) { rt->RunFrames(int(std::lround(s * 60.0))); }
    Engine::Color Emission() { return glow->carMaterial->GetColor("_EmissionColor"); }

    // Declared before the runtime that is built on it, so it is destroyed after it.
    Engine::VirtualClock clock;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::MaterialPtr skin, rim;
    Engine::GameObject* car = nullptr;
    Engine::MeshRenderer *body = nullptr, *wheel = nullptr;
    CarUpgradeEffect* glow = nullptr;
};

TEST_F(CarUpgradeEffectTest, PaintsTheModelWhenItFirstShows) {
    // The same two-slot renderer is in both the wheel set and the rim set, so each set has to
    // write its own slot and leave the other alone.
    EXPECT_EQ(wheel->sharedMaterials()[1], skin);
    EXPECT_EQ(wheel->sharedMaterials()[0], rim);
    ASSERT_TRUE(glow->carMaterial);
    EXPECT_NE(glow->carMaterial, skin) << "the body glows on its own copy of the paint";
    EXPECT_FLOAT_EQ(glow->originalColor.b, 0.6f);
    EXPECT_EQ(glow->noOfBlinks, 2);
}

// The waits add up to samples at 0.25, 0.75, 1.0, 1.5 and 2.1 s after the trigger.
TEST_F(CarUpgradeEffectTest, FadesInBlinksAndFadesOutInAboutTwoSeconds) {
    glow->TriggerUpgradeEffect(0);
    EXPECT_TRUE(glow->carMaterial->IsKeywordEnabled("_EMISSION"));
    // The paint takes the glow colour at once, before a frame has run.
    EXPECT_FLOAT_EQ(glow->carMaterial->color().r, 1.0f);
    Seconds(0.25);
    EXPECT_NEAR(Emission().r, 2.5f, 0.25f) << "halfway up";
    EXPECT_EQ(Emission().g, 0.0f);
    Seconds(0.5);
    EXPECT_NEAR(Emission().r, 4.0f, 0.25f) << "the low point of the blink";
    Seconds(0.25);
    EXPECT_NEAR(Emission().r, 5.0f, 0.25f) << "back up";
    Seconds(0.5);
    EXPECT_NEAR(Emission().r, 2.5f, 0.3f) << "halfway out";
    Seconds(0.6);
    EXPECT_FALSE(glow->isGlowing());
    EXPECT_FALSE(glow->carMaterial->IsKeywordEnabled("_EMISSION"));
    // Blue tells the two colours apart: 0.6 in the paint, 0 in the upgrade glow.
    EXPECT_FLOAT_EQ(glow->carMaterial->color().b, 0.6f) << "the paint is back";
}

TEST_F(CarUpgradeEffectTest, ASecondGlowStartsOverInItsColourAndUnknownIndexesGlowWhite) {
    glow->TriggerUpgradeEffect(1);
    Seconds(1.2);
    glow->TriggerUpgradeEffect(2);
    // Six frames into a half-second climb to 5 give 5 × 0.1 / 0.5 = 1.
    Seconds(0.1);
    EXPECT_NEAR(Emission().b, 1.0f, 0.3f) << "from the fade-in again";
    EXPECT_EQ(Emission().g, 0.0f);
    for (int index : {-1, 3, 99}) {
        // Each later pass triggers while the previous glow is at its peak, so the peak is met
        // again after 0.5 s only if the curve starts over.
        glow->TriggerUpgradeEffect(index);
        Seconds(0.5);
        const Engine::Color e = Emission();
        EXPECT_NEAR(e.r, 5.0f, 0.3f) << index;
        EXPECT_FLOAT_EQ(e.r, e.g);
        EXPECT_FLOAT_EQ(e.g, e.b);
    }
}

TEST_F(CarUpgradeEffectTest, SwitchingTheModelOffMidGlowLeavesNoTrace) {
    glow->TriggerUpgradeEffect(0);
    Seconds(0.6);
    // The glow is past its climb here, and no frame runs before the checks, so the reset has to
    // happen within the switch-off itself.
    car->SetActive(false);
    const Engine::Color e = Emission();
    EXPECT_EQ(e.r + e.g + e.b + e.a, 0.0f);
    EXPECT_FALSE(glow->carMaterial->IsKeywordEnabled("_EMISSION"));
    EXPECT_FLOAT_EQ(glow->carMaterial->color().r, 0.2f);
    car->SetActive(true);
    Seconds(0.5);
    EXPECT_EQ(Emission().r, 0.0f) << "the glow does not come back by itself";
}

}  // namespace
