/*
 * Moves a trail's object through simulated frames and checks which points the trail holds. Each
 * driven frame translates the object first and then steps the runtime, so the newest point can be
 * compared with the final position. Time comes from a virtual clock, so expiry depends on the
 * number of frames and not on machine speed.
 */
#include <gtest/gtest.h>

#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

using namespace Engine;

namespace {

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        trail_ = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
        trail_->time = 0.5f;
        trail_->minVertexDistance = 0.5f;
    }
    // Moves `step` metres along z per 0.02 s frame.
    void Drive(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            trail_->transform().Translate({0, 0, step});
            runtime_.StepFrame(0.02);
        }
    }
    VirtualClock clock_;
    Runtime runtime_{clock_};
    TrailRenderer* trail_ = nullptr;
};

TEST_F(TrailRendererTest, LaysPointsWhileEmittingAndDropsThemAfterItsTime) {
    Drive(10, 1.0f);
    EXPECT_EQ(trail_->positionCount(), 10);
    EXPECT_EQ(trail_->GetPosition(9), trail_->transform().position()) << "newest point last";
    // Ten moves of 0.1 m cover 1 m, which at 0.5 m spacing adds 2 points to the first 10. Only 0.4
    // s has passed, less than the 0.5 s lifetime, so none has expired yet.
    Drive(10, 0.1f);
    EXPECT_EQ(trail_->positionCount(), 12) << "short moves lay a point only every 0.5 m";
    trail_->emitting = false;
    Drive(10, 1.0f);
    EXPECT_LT(trail_->positionCount(), 12) << "no new points, old ones expire";
    Drive(20, 1.0f);
    EXPECT_EQ(trail_->positionCount(), 0);
}

TEST_F(TrailRendererTest, ClearDisableAndPoolLimit) {
    trail_->time = 100.0f;
    // A lifetime of 100 s spans 5000 frames of 0.02 s, so the cap, not age, drops the 40 surplus
    // points.
    Drive(TrailRenderer::kMaxPoints + 40, 1.0f);
    EXPECT_EQ(trail_->positionCount(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(trail_->GetPosition(TrailRenderer::kMaxPoints - 1), trail_->transform().position());
    trail_->Clear();
    EXPECT_EQ(trail_->positionCount(), 0);
    Drive(3, 1.0f);
    trail_->gameObject().SetActive(false);
    EXPECT_EQ(trail_->positionCount(), 0) << "a hidden trail leaves no ribbon to reappear";
}

TEST(TrailWidth, RunsFromStartToEnd) {
    VirtualClock clock;
    Runtime rt(clock);
    auto* t = GameObject::Create("T")->AddComponent<TrailRenderer>();
    t->startWidth = 0.4f;
    t->endWidth = 0.1f;
    EXPECT_FLOAT_EQ(t->WidthAt(0.0f), 0.4f);
    // Halfway along, the width is the mean of both ends: (0.4 + 0.1) / 2 = 0.25.
    EXPECT_FLOAT_EQ(t->WidthAt(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(t->WidthAt(1.0f), 0.1f);
    EXPECT_EQ(t->colorGradient.Evaluate(1.0f).a, 0.0f);
}

}  // namespace
