/*
 * Draws a small showcase scene through the whole renderer into an offscreen context and judges the
 * result by the pixels read back and by the renderer's own statistics. A test changes the scene,
 * steps the runtime one frame, which makes the renderer draw, and then samples the captured bytes
 * at screen fractions or at projected world points. Context, renderer and runtime are built in
 * that order and dropped in reverse. Quality level and buffer scale are global state shared by the
 * tests, so they are set again around each fixture test. The last test repeats the drawing on GLES
 * 3.0 without the fixture.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/device/Device.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ScalableBufferManager.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TrailRenderer.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace Engine;

namespace {

struct Pixel {
    int r, g, b;
    // Integer brightness with weights 3:6:1 out of 10, so white gives 255 and pure green 153. The
    // result stays within 0 to 255, which lets the shadow test compare levels by plain
    // differences.
    int luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

// Holds one context, renderer and runtime per test, plus the last captured frame that At and
// AtWorld read. A test has to call Frame after a change to the scene before it samples, or it sees
// the old picture.
class RenderSystemTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    void SetUp() override {
        // A skip here leaves renderer_ and runtime_ null and keeps the test body from running.
        // TearDown still runs, and resetting null pointers does nothing.
        context_ = OffscreenContext::Create(kWidth, kHeight);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        ASSERT_TRUE(renderer_->ready());
        runtime_ = std::make_unique<Runtime>(clock_);
        runtime_->AddSystem(renderer_.get());
        // Shadows cost most on a software rasteriser; the tests that need them ask for level 2.
        QualitySettings::SetQualityLevel(1);
        // The scale is global and the buffer scale test ends at 0.95, so each test starts again
        // from full size.
        ScalableBufferManager::ResizeBuffers(1.0f, 1.0f);
    }
    void TearDown() override {
        runtime_.reset();  // objects go while the renderer and context still exist
        renderer_.reset();
        context_.reset();
        QualitySettings::SetQualityLevel(1);
        // The error_code overload keeps a screenshot that was never written from throwing during
        // clean-up.
        std::error_code ignored;
        for (const std::filesystem::path& shot : shots_) std::filesystem::remove(shot, ignored);
    }

    // A file of this process only: several suites may run at once on one machine.
    std::string ShotPath(const std::string& name) {
        // The path is remembered before anything is written, so TearDown removes the file even
        // when the test fails halfway.
        shots_.push_back(std::filesystem::temp_directory_path() /
                         (name + "-" + std::to_string(::getpid()) + ".png"));
        return shots_.back().string();
    }

    // The assertion ends only this helper, not the test that called it. After a failed capture the
    // caller goes on, which is why At has to cope with an empty frame.
    void Frame() {
        runtime_->StepFrame(1.0 / 60.0);
        ASSERT_TRUE(Screenshot::Capture(frame_, width_, height_));
    }
    // Pixel at fractions of the frame, y from the top.
    Pixel At(float fx, float fy) const {
        if (frame_.empty()) return {0, 0, 0};
        // The clamp makes fraction 1.0 usable: 1.0 * 480 is 480, one past the last column, and
        // becomes 479. Points outside the frame read the nearest edge pixel.
        int x = std::clamp(int(fx * float(width_)), 0, width_ - 1);
        int y = std::clamp(int(fy * float(height_)), 0, height_ - 1);
        // Four bytes per pixel, rows from the top. For At(0.5, 0.04) in a 480 by 270 frame, x is
        // 240 and y is 10, so the pixel starts at byte (10 * 480 + 240) * 4 = 20160.
        const uint8_t* p = &frame_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // Where a world point lands in the last frame, as fractions with y from the top.
    Pixel AtWorld(const Camera& cam, const Vector3& world) const {
        // Viewport y grows upwards while At counts from the top, hence the flip. The depth in v.z
        // is not looked at, so the point has to lie in front of the camera and must not be hidden
        // behind something else.
        Vector3 v = cam.WorldToViewportPoint(world);
        return At(v.x, 1.0f - v.y);
    }

    std::vector<std::filesystem::path> shots_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    VirtualClock clock_;
    std::unique_ptr<Runtime> runtime_;
    std::vector<uint8_t> frame_;
    int width_ = 0, height_ = 0;
};

TEST_F(RenderSystemTest, LitSceneHasSkyGroundAndCars) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    auto* volume =
        GameObject::Create("Volume")->AddComponent<PostProcessVolume>(PostProcessProfile::Create());
    volume->profile->Add<Vignette>().intensity = 0.25f;
    // SetUp chose level 1, where no shadows are drawn, and this test expects the shadows statistic
    // to be true.
    QualitySettings::SetQualityLevel(2);
    Frame();
    ASSERT_TRUE(Screenshot::SavePNG(ShotPath("render_lit_scene")));
    EXPECT_EQ(width_, kWidth);
    EXPECT_EQ(height_, kHeight);

    EXPECT_GT(RenderTest::DistinctColors(frame_), 60u) << "the frame is flat";
    Pixel sky = At(0.5f, 0.04f);
    EXPECT_GT(sky.b, sky.r + 30) << "the top of the frame should be blue sky";
    // This is column 19, row 248, close to the lower left corner and away from the road and cars.
    Pixel grass = At(0.04f, 0.92f);
    EXPECT_GT(grass.g, grass.b + 20) << "the lower left should be grass";
    // The red shared paint shows on the car body nearest the camera.
    Pixel car = AtWorld(*scene.camera, scene.carA->transform().position() + Vector3(0, 0.7f, -2.0f));
    EXPECT_GT(car.r, car.g + 60);
    EXPECT_GT(renderer_->stats().drawCalls, 10);
    EXPECT_TRUE(renderer_->stats().shadows);
    EXPECT_EQ(Device::GraphicsShaderLevel(), GraphicsDeviceInfo::Current().shaderLevel);
    EXPECT_GE(Device::GraphicsShaderLevel(), 35) << "a GL 3.3 context at least";
    EXPECT_GT(Device::GraphicsMemoryMB(), 0);
    // The tests draw on llvmpipe: the quality choice must see it as the low-end device it is.
    if (GraphicsDeviceInfo::Current().software) {
        EXPECT_EQ(Device::GraphicsMemoryMB(), kSoftwareRendererMemoryMB);
    }
    // The stored flag must agree with what the name test says about the same device, on hardware
    // as well as on a software rasteriser.
    EXPECT_EQ(GraphicsDeviceInfo::Current().software,
              IsSoftwareRenderer(GraphicsDeviceInfo::Current().deviceName));
}

TEST_F(RenderSystemTest, SharedMaterialChangeRepaintsEveryUserButAnInstanceOnlyItsOwner) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    // Only car B's renderer is fetched, because car A is to stay on the shared paint for the whole
    // test.
    auto* bodyB = scene.carB->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    const Vector3 pointA = scene.carA->transform().position() + Vector3(0, 0.7f, -2.0f);
    const Vector3 pointB = scene.carB->transform().position() + Vector3(0, 0.7f, -2.0f);

    scene.sharedPaint->SetColor(Color(0.1f, 0.8f, 0.1f));
    Frame();
    Pixel a = AtWorld(*scene.camera, pointA), b = AtWorld(*scene.camera, pointB);
    EXPECT_GT(a.g, a.r + 40);
    EXPECT_GT(b.g, b.r + 40);

    // Going through material() gives this renderer a material of its own, so blue may appear on
    // car B only. Car A has to keep the green set on the shared paint above.
    bodyB->material()->SetColor(Color(0.1f, 0.1f, 0.9f));
    Frame();
    a = AtWorld(*scene.camera, pointA);
    b = AtWorld(*scene.camera, pointB);
    EXPECT_GT(a.g, a.b + 40) << "the instance change leaked into the shared material";
    EXPECT_GT(b.b, b.g + 40);
}

TEST_F(RenderSystemTest, EmissionKeywordBrightensTheSurface) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    const Vector3 point = scene.carA->transform().position() + Vector3(0, 0.7f, -2.0f);
    scene.sharedPaint->SetColor(Color(0.2f, 0.2f, 0.2f));
    // The emission colour is set before the first frame with the keyword still off. The two frames
    // then differ in the keyword alone, and the jump in blue can have no other cause.
    scene.sharedPaint->SetColor("_EmissionColor", Color(0.0f, 0.0f, 3.0f, 3.0f));
    Frame();
    const Pixel off = AtWorld(*scene.camera, point);
    scene.sharedPaint->EnableKeyword("_EMISSION");
    Frame();
    const Pixel on = AtWorld(*scene.camera, point);
    EXPECT_GT(on.b, off.b + 100);
    scene.sharedPaint->DisableKeyword("_EMISSION");
    Frame();
    // Switching the keyword off must bring back the first picture while the emission colour is
    // still set, so the keyword alone decides whether it counts.
    EXPECT_NEAR(AtWorld(*scene.camera, point).b, off.b, 3);
}

TEST_F(RenderSystemTest, ShadowsDarkenTheGroundOnlyAtHighQuality) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    // A slab hovering over open grass, lit from straight above, casts its shadow right below.
    scene.sun->transform().SetRotation(Math::Euler(90.0f, 0.0f, 0.0f));
    auto* slab =
        RenderTest::AddMesh("Slab", Primitives::Box({6, 0.3f, 6}), RenderTest::Paint(Color()), {-12, 6, 14});
    // The slab is 6 by 6 and centred over this point, so with the light straight down its shadow
    // covers x from -15 to -9 and z from 11 to 17. The sample sits in the middle, 3 units from the
    // nearest edge.
    const Vector3 underSlab{-12.0f, 0.0f, 14.0f};
    scene.camera->transform().SetPosition({-12, 3, 2});
    // From height 3 and 12 units away the ground point lies about 14 degrees below the horizon, so
    // a pitch of 10 degrees puts it slightly under the middle of the view, with the slab above it.
    scene.camera->transform().SetRotation(Math::Euler(10, 0, 0));

    QualitySettings::SetQualityLevel(2);
    Frame();
    const int shadowed = AtWorld(*scene.camera, underSlab).luminance();
    QualitySettings::SetQualityLevel(1);
    Frame();
    const int lit = AtWorld(*scene.camera, underSlab).luminance();
    EXPECT_FALSE(renderer_->stats().shadows);
    EXPECT_LT(shadowed, lit - 25);

    // A shadow-only caster (the cars' "Car_ShadowCaster") still darkens the ground; Off does not.
    QualitySettings::SetQualityLevel(2);
    slab->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    Frame();
    EXPECT_NEAR(AtWorld(*scene.camera, underSlab).luminance(), shadowed, 6);
    slab->shadowCastingMode = ShadowCastingMode::Off;
    Frame();
    // The tolerance is wider than for the shadow-only case because lit was measured at level 1,
    // which draws into a smaller buffer and scales it up, while this frame is drawn at level 2.
    EXPECT_NEAR(AtWorld(*scene.camera, underSlab).luminance(), lit, 12);
}

TEST_F(RenderSystemTest, QualityLevelSetsTheSceneBufferScale) {
    RenderTest::BuildShowcase(*runtime_);
    struct Case {
        int level;
        float bufferScale;
        int width, height;
    };
    // Size is window times level scale times buffer scale, with level scales 0.6, 0.85 and 1.
    // Level 1 gives 480 * 0.85 = 408 and 270 * 0.85 = 229.5, expected as 230. The last row gives
    // 456 and 256.5, expected as 257, so halves round up.
    const Case cases[] = {
        {0, 1.0f, 288, 162}, {1, 1.0f, 408, 230}, {2, 1.0f, 480, 270}, {2, 0.95f, 456, 257}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        ScalableBufferManager::ResizeBuffers(c.bufferScale, c.bufferScale);
        Frame();
        EXPECT_EQ(renderer_->stats().renderWidth, c.width) << "level " << c.level;
        EXPECT_EQ(renderer_->stats().renderHeight, c.height) << "level " << c.level;
        // The presented frame is always the full window, upscaled.
        EXPECT_EQ(width_, kWidth);
        EXPECT_GT(RenderTest::DistinctColors(frame_), 40u);
    }
    // The last case left the level at 2, which is what must remain.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "an unknown level must be ignored";
}

TEST_F(RenderSystemTest, MotionBlurSmearsWhenTheCameraTurns) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    auto* volume =
        GameObject::Create("Volume")->AddComponent<PostProcessVolume>(PostProcessProfile::Create());
    MotionBlur& blur = volume->profile->Add<MotionBlur>();
    blur.intensity = 1.0f;
    // Draws two frames, the first to give the camera a known previous pose and the second after a
    // turn of 4 degrees. Both calls end in the same pose, so the pictures differ by the blur
    // alone. The frame is returned as a copy, since the next call overwrites frame_.
    auto turnedFrame = [&](bool active) {
        blur.active = active;
        scene.camera->transform().SetRotation(Math::Euler(14.0f, 0.0f, 0.0f));
        Frame();
        scene.camera->transform().SetRotation(Math::Euler(14.0f, 4.0f, 0.0f));
        Frame();
        return frame_;
    };
    const auto sharp = turnedFrame(false);
    EXPECT_FALSE(renderer_->stats().motionBlur);
    const auto blurred = turnedFrame(true);
    EXPECT_TRUE(renderer_->stats().motionBlur);
    size_t changed = 0;
    // Steps by four bytes and so compares red only, counting a pixel when it moved by more than 12
    // levels. The limit below is a fiftieth of the 129600 pixels, which is 2592.
    for (size_t i = 0; i < sharp.size(); i += 4) changed += std::abs(int(sharp[i]) - int(blurred[i])) > 12;
    EXPECT_GT(changed, sharp.size() / 4 / 50) << "blur should change edges across the frame";
    Screenshot::SavePNG(ShotPath("render_motion_blur"));

    // A jump of the camera (respawn, finish shot) is a cut, not motion.
    scene.camera->transform().Translate({0, 0, 30});
    Frame();
    EXPECT_FALSE(renderer_->stats().motionBlur);
    // The step is measured from the pose after the jump. Blur must return at once, so the frame of
    // the cut has to renew the camera's history.
    scene.camera->transform().Translate({0, 0, 0.5f});
    Frame();
    EXPECT_TRUE(renderer_->stats().motionBlur);
}

TEST_F(RenderSystemTest, AFrameReadBackAfterItWentStraightToTheWindowIsTheFrameAsDrawn) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    auto* volume =
        GameObject::Create("Volume")->AddComponent<PostProcessVolume>(PostProcessProfile::Create());
    volume->profile->Add<MotionBlur>().intensity = 1.0f;
    volume->profile->Add<Vignette>().intensity = 0.3f;
    // Steps the runtime directly instead of calling Frame, because Frame reads the picture back
    // and the first read has to find a frame that was not kept.
    auto turn = [&] {
        scene.camera->transform().SetRotation(Math::Euler(14.0f, 0.0f, 0.0f));
        runtime_->StepFrame(1.0 / 60.0);
        scene.camera->transform().SetRotation(Math::Euler(14.0f, 4.0f, 0.0f));
        runtime_->StepFrame(1.0 / 60.0);
    };
    // Nothing kept yet: the read draws the last frame again, from the camera's history before
    // it, so the blur of the turn is still there.
    turn();
    ASSERT_TRUE(renderer_->stats().motionBlur);
    std::vector<uint8_t> redrawn, kept;
    int w = 0, h = 0;
    // This read comes before any other in the test, so it takes the redraw path. Reading earlier
    // would make both results come from kept frames and the comparison would prove nothing.
    ASSERT_TRUE(renderer_->ReadFrame(redrawn, w, h));
    EXPECT_TRUE(renderer_->stats().motionBlur);
    // From then on every frame is kept as drawn: the same turn gives the same picture.
    turn();
    ASSERT_TRUE(renderer_->ReadFrame(kept, w, h));
    ASSERT_EQ(redrawn.size(), kept.size());
    size_t different = 0;
    // Compares every byte, alpha included, and lets rounding account for up to 2 levels. Not one
    // byte may differ by more.
    for (size_t i = 0; i < kept.size(); ++i) different += std::abs(int(kept[i]) - int(redrawn[i])) > 2;
    EXPECT_EQ(different, 0u);
}

TEST_F(RenderSystemTest, CameraRendersIntoItsTargetTexture) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    GameObject* viewGo = GameObject::Create("GarageCamera");
    viewGo->transform().SetPosition({-2.2f, 1.6f, 1.5f});
    viewGo->transform().SetRotation(Math::Euler(8.0f, 0.0f, 0.0f));
    auto* view = viewGo->AddComponent<Camera>();
    view->targetTexture = RenderTexture::Create(128, 96);
    view->clearFlags = CameraClearFlags::SolidColor;
    // Magenta does not occur in the showcase, so finding it in the main frame would mean that this
    // camera's clear reached the screen.
    view->backgroundColor = Color(1, 0, 1, 1);
    Frame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(view->targetTexture->ReadPixels(pixels));
    ASSERT_EQ(pixels.size(), size_t(128 * 96 * 4));
    // A texture that was merely cleared would hold one colour, so this shows that the scene was
    // drawn into it.
    EXPECT_GT(RenderTest::DistinctColors(pixels), 20u);
    EXPECT_NE(view->targetTexture->colorTextureName(), 0u);
    // The screen camera is untouched by the offscreen one: no magenta in the main frame.
    EXPECT_FALSE(At(0.5f, 0.04f).r > 200 && At(0.5f, 0.04f).b > 200 && At(0.5f, 0.04f).g < 50);
}

TEST_F(RenderSystemTest, ParticlesAndTrailsDrawOverTheScene) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    // Orange additive flames from the left car's exhaust, smoke from the right car, and a cyan
    // light trail behind a point that sweeps across the road.
    auto flameMat = Material::Create("Particles/Additive", "Flame");
    flameMat->SetMainTexture(Texture::SoftCircle());
    GameObject* exhaust = GameObject::CreateChild(scene.carA->transform(), "Nitro1");
    exhaust->transform().SetLocalPosition({0.4f, 0.5f, -2.1f});
    // The half turn points the flames backwards from the car, towards the spot sampled at the end.
    exhaust->transform().SetLocalRotation(Math::Euler(0, 180, 0));
    auto* flame = exhaust->AddComponent<ParticleSystem>();
    flame->main.startLifetime = MinMaxCurve(0.25f, 0.4f);
    flame->main.startSpeed = MinMaxCurve(3.0f, 5.0f);
    flame->main.startSize = MinMaxCurve(0.3f, 0.6f);
    flame->main.startColor = MinMaxGradient(Color(1.0f, 0.55f, 0.1f), Color(1.0f, 0.85f, 0.3f));
    flame->main.simulationSpace = ParticleSystemSimulationSpace::World;
    flame->shape.angle = 8.0f;
    flame->shape.radius = 0.1f;
    flame->emission.rateOverTime = 200.0f;
    flame->sizeOverLifetime.enabled = true;
    flame->sizeOverLifetime.size = LinearCurve(1.0f, 0.2f);
    flame->renderer.material = flameMat;

    GameObject* smokeGo = GameObject::CreateChild(scene.carB->transform(), "TireSmokeRL");
    smokeGo->transform().SetLocalPosition({-0.9f, 0.3f, -1.4f});
    smokeGo->transform().SetLocalRotation(Math::Euler(-60, 180, 0));
    auto* smoke = smokeGo->AddComponent<ParticleSystem>();
    smoke->main.startLifetime = 1.2f;
    smoke->main.startSpeed = 1.5f;
    smoke->main.startSize = MinMaxCurve(0.8f, 1.4f);
    smoke->main.startColor = Color(0.95f, 0.95f, 0.95f, 0.6f);
    smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
    smoke->emission.rateOverTime = 40.0f;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = LinearCurve(0.6f, 2.0f);
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));

    GameObject* light = GameObject::Create("TailTrailL");
    auto* trail = light->AddComponent<TrailRenderer>();
    // Two seconds outlast the sweep of about 0.3 seconds, so no part of the trail has expired when
    // the picture is taken.
    trail->time = 2.0f;
    trail->startWidth = 0.5f;
    trail->endWidth = 0.05f;
    trail->colorGradient = Gradient(Color(0.2f, 1.0f, 1.0f, 1.0f), Color(0.2f, 0.4f, 1.0f, 0.0f));
    // Kept off for one frame to measure the road without the trail at the very point that is
    // sampled again later.
    trail->emitting = false;
    Frame();
    const Pixel before = AtWorld(*scene.camera, {0.0f, 1.0f, 12.0f});
    trail->emitting = true;
    // Moves from x = -4 to x = 4 in steps of 0.5 and crosses the sampled x = 0 at i = 8. The
    // sample therefore lies in the middle of the trail and not at its fading end.
    for (int i = 0; i <= 16; ++i) {
        light->transform().SetPosition({-4.0f + 0.5f * float(i), 1.0f, 12.0f});
        runtime_->StepFrame(1.0 / 60.0);
    }
    Frame();
    Screenshot::SavePNG(ShotPath("render_particles"));
    // Nineteen frames at 1/60 s are about 0.32 s, in which the rates of 200 and 40 per second emit
    // roughly 63 flame and 12 smoke particles. Few flames have died by then, so 50 leaves some
    // room.
    EXPECT_GT(renderer_->stats().particles, 50);
    EXPECT_EQ(renderer_->stats().trails, 1);
    const Pixel onTrail = AtWorld(*scene.camera, {0.0f, 1.0f, 12.0f});
    // Green and blue are summed because the trail runs from cyan to blue, and both channels carry
    // its light.
    EXPECT_GT(onTrail.g + onTrail.b, before.g + before.b + 60) << "the additive trail brightens the road";
    // Half a unit behind the exhaust at z = -2.1, inside the stream of flames.
    const Pixel onFlame = AtWorld(*scene.camera, scene.carA->transform().TransformPoint({0.4f, 0.5f, -2.6f}));
    EXPECT_GT(onFlame.r, 200);
}

TEST_F(RenderSystemTest, CamerasDrawByDepthIntoTheirViewportsWithTheLayersTheyShow) {
    auto scene = RenderTest::BuildShowcase(*runtime_);
    // A second camera, drawn later (higher depth), fills the left half with its clear colour
    // and shows only layer 6, where nothing lives.
    GameObject* overlayGo = GameObject::Create("Inset");
    overlayGo->transform().SetPosition(scene.camera->transform().position());
    auto* inset = overlayGo->AddComponent<Camera>();
    inset->depth = 1.0f;
    inset->rect = {0.0f, 0.0f, 0.5f, 1.0f};
    inset->clearFlags = CameraClearFlags::SolidColor;
    inset->backgroundColor = Color(1, 0, 1, 1);
    inset->cullingMask = 1u << 6;
    scene.camera->depth = 0.0f;
    Frame();
    const Pixel left = At(0.25f, 0.8f), right = At(0.75f, 0.8f);
    EXPECT_GT(left.r, 200);
    EXPECT_GT(left.b, 200);
    EXPECT_LT(left.g, 40);
    EXPECT_LT(right.r, 200) << "the right half keeps the main camera's road";
    // The aspect follows the viewport and not the window: 240 / 270 is about 0.89, where the full
    // frame has 1.78.
    EXPECT_NEAR(inset->aspect(), (kWidth * 0.5f) / kHeight, 0.02f);

    // Drawn first instead, the inset is painted over by the full-screen main camera.
    inset->depth = -1.0f;
    Frame();
    EXPECT_LT(At(0.25f, 0.8f).b, 200);
}

// Uses no fixture, so no renderer is alive: the tests before it drop theirs in TearDown. Saving
// must then report false.
TEST(ScreenshotWithoutRenderer, FailsCleanly) {
    EXPECT_FALSE(Screenshot::SavePNG("/tmp/never_written.png"));
}

}  // namespace

namespace {

// The shaders must stay within GLES 3.0 for the phone build; Mesa gives an ES context here too.
TEST(RenderSystemGles, EveryQualityLevelRendersOnGles3) {
    auto context = OffscreenContext::Create(320, 180, GraphicsApi::GLES30);
    if (!context) GTEST_SKIP() << "no offscreen GLES 3.0 context on this machine";
    RenderSystem renderer(*context);
    ASSERT_TRUE(renderer.ready()) << "a shader does not compile as GLSL ES 3.00 (see the log)";
    VirtualClock clock;
    {
        // The runtime lives in an inner block so that its scene objects go while the renderer and
        // context still exist, the order TearDown keeps for the other tests.
        Runtime rt(clock);
        rt.AddSystem(&renderer);
        auto scene = RenderTest::BuildShowcase(rt);
        auto* volume =
            GameObject::Create("Volume")->AddComponent<PostProcessVolume>(PostProcessProfile::Create());
        volume->profile->Add<MotionBlur>();
        volume->profile->Add<Vignette>();
        scene.camera->targetTexture = nullptr;
        for (int level = 0; level < QualitySettings::count(); ++level) {
            QualitySettings::SetQualityLevel(level);
            // A small move before each frame gives the motion blur something to work on from the
            // second level onwards. It has to stay small, since a large jump counts as a cut and
            // turns the blur off.
            scene.camera->transform().Translate({0, 0, 0.3f});
            rt.StepFrame(1.0 / 60.0);
            std::vector<uint8_t> frame;
            int w = 0, h = 0;
            ASSERT_TRUE(Screenshot::Capture(frame, w, h));
            EXPECT_GT(RenderTest::DistinctColors(frame), 40u) << "level " << level;
        }
    }
    // The loop leaves the global level at the highest one, and there is no TearDown here to put it
    // back.
    QualitySettings::SetQualityLevel(1);
}

}  // namespace
