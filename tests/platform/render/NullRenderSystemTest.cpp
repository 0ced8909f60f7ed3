/*
 * Runs the showcase scene for fifty frames on a renderer that has no GL context and checks that
 * scene state, particles, trails and statistics still advance. The runtime drives the renderer as
 * a system, so the stats are read after StepFrame. The quality level is global state, which is why
 * the test sets it back at the end.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TrailRenderer.h"

using namespace Engine;

namespace {

TEST(NullRenderSystem, KeepsSceneStateWithoutGL) {
    VirtualClock clock;
    NullRenderSystem renderer(540, 960);
    Runtime rt(clock);
    rt.AddSystem(&renderer);
    QualitySettings::SetQualityLevel(0);
    auto scene = RenderTest::BuildShowcase(rt);
    scene.carB->SetLayerRecursively(5);
    // Clears bit 5 of the mask, so car B, just moved to layer 5, drops out of the mesh count.
    scene.camera->cullingMask = ~(1u << 5);

    auto* fx = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    fx->emission.rateOverTime = 25.0f;
    auto* trail = scene.carA->AddComponent<TrailRenderer>();
    // Fifty steps of 0.02 s make one second, so 25 particles per second give about 25, while car A
    // travels 25 units for its trail.
    for (int i = 0; i < 50; ++i) {
        scene.carA->transform().Translate({0, 0, 0.5f});
        rt.StepFrame(0.02);
    }

    EXPECT_EQ(renderer.framesRendered(), 50u);
    EXPECT_NEAR(scene.camera->aspect(), 540.0f / 960.0f, 1e-5f);
    EXPECT_EQ(renderer.stats().renderWidth, 324);  // 0.6 of 540
    EXPECT_NEAR(fx->particleCount(), 25, 1) << "particles simulate without a GL renderer";
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_GT(trail->positionCount(), 10);
    EXPECT_EQ(renderer.stats().particles, fx->particleCount());
    EXPECT_EQ(renderer.stats().trails, 1);
    const int visible = renderer.stats().meshRenderers;
    scene.camera->cullingMask = ~0u;
    rt.StepFrame(0.02);
    EXPECT_EQ(renderer.stats().meshRenderers, visible + 6) << "car B's six parts are on the hidden layer";

    scene.sharedPaint->SetColor(Color(0, 1, 0));
    EXPECT_EQ(scene.carB->transform()
                  .Find("Body")
                  ->gameObject()
                  .GetComponent<MeshRenderer>()
                  ->sharedMaterial()
                  ->color(),
              Color(0, 1, 0));
    EXPECT_FALSE(Screenshot::SavePNG(::testing::TempDir() + "null.png")) << "no pixels without GL";
    QualitySettings::SetQualityLevel(1);
}

}  // namespace
