#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

#include <memory>

using namespace Engine;

namespace {

// The game's window drops the CPU copy of a mesh once it is on the GPU; what the renderer reads
// afterwards (counts, bounds, the picture itself) must not change with it.
class UploadTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kSize = 128;

    void SetUp() override {
        context_ = OffscreenContext::Create(kSize, kSize);
        if (!context_) GTEST_SKIP() << "no offscreen GL context on this machine";
        renderer_ = std::make_unique<RenderSystem>(*context_);
        ASSERT_TRUE(renderer_->ready());
        runtime_ = std::make_unique<Runtime>(clock_);
        runtime_->AddSystem(renderer_.get());
        RenderSurface::SetDropCpuCopiesAfterUpload(GetParam());
    }
    void TearDown() override {
        RenderSurface::SetDropCpuCopiesAfterUpload(false);
        runtime_.reset();
        renderer_.reset();
        context_.reset();
    }

    // A red box in front of a camera looking down +z, drawn once; returns its mesh.
    std::shared_ptr<Mesh> DrawRedBox() {
        GameObject* camGo = GameObject::Create("Camera");
        camGo->transform().SetPosition({0, 0, -5});
        camGo->AddComponent<Camera>();
        // Two slots with a vertex colour, so that the packed normals and half-float colours
        // both take part in the picture.
        MeshData box = Primitives::Box({2, 2, 2});
        box.colors.assign(box.positions.size(), Color(1, 0.5f, 0.5f));
        auto* renderer = RenderTest::AddMesh("Box", std::move(box), RenderTest::Paint(Color(1, 0, 0)), {0, 0, 0});
        runtime_->StepFrame(1.0 / 60.0);
        EXPECT_TRUE(Screenshot::Capture(frame_, width_, height_));
        return renderer->GetComponent<MeshFilter>()->sharedMesh;
    }

    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<RenderSystem> renderer_;
    VirtualClock clock_;
    std::unique_ptr<Runtime> runtime_;
    std::vector<uint8_t> frame_;
    int width_ = 0, height_ = 0;
};

TEST_P(UploadTest, CountsBoundsAndPictureOutliveTheCpuCopy) {
    const MeshData reference = Primitives::Box({2, 2, 2});
    auto mesh = DrawRedBox();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->cpuDataReleased(), GetParam());
    EXPECT_EQ(mesh->data().positions.empty(), GetParam());
    EXPECT_EQ(mesh->triangleCount(), reference.triangleCount());
    EXPECT_EQ(mesh->subMeshCount(), 1u);
    EXPECT_EQ(mesh->submeshTriangleCount(0), reference.triangleCount());
    EXPECT_EQ(mesh->boundsMin(), Vector3(-1.0f));
    EXPECT_EQ(mesh->boundsMax(), Vector3(1.0f));
    EXPECT_EQ(renderer_->stats().triangles, int(reference.triangleCount()));

    // The box's lit front face fills the middle of the frame: red, with the vertex tint.
    ASSERT_EQ(width_, kSize);
    const uint8_t* p = &frame_[(size_t(kSize / 2) * size_t(kSize) + size_t(kSize / 2)) * 4];
    EXPECT_GT(p[0], 60);
    EXPECT_LT(p[1], p[0] / 2);

    // A second frame draws from the GPU copy alone.
    runtime_->StepFrame(1.0 / 60.0);
    std::vector<uint8_t> again;
    ASSERT_TRUE(Screenshot::Capture(again, width_, height_));
    EXPECT_EQ(again, frame_);
}

// Dropping, a mesh goes up as soon as it has data, so that nothing waits on the CPU for its
// first time in view; keeping, it goes up on its first draw.
TEST_P(UploadTest, NewDataGoesUpAtOnceWhenTheCopyIsDropped) {
    auto mesh = DrawRedBox();
    ASSERT_TRUE(mesh);
    mesh->SetData(Primitives::Box({1, 1, 1}));
    EXPECT_EQ(mesh->cpuDataReleased(), GetParam());
    EXPECT_EQ(mesh->data().positions.empty(), GetParam());
    EXPECT_EQ(mesh->boundsMax(), Vector3(0.5f));
    runtime_->StepFrame(1.0 / 60.0);
    EXPECT_EQ(mesh->cpuDataReleased(), GetParam());
    EXPECT_EQ(renderer_->stats().triangles, int(mesh->triangleCount()));
}

// Textures go the same way on their first draw.
TEST_P(UploadTest, ATextureLetsGoOfItsPixelsOnceUploaded) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetPosition({0, 0, -5});
    camGo->AddComponent<Camera>();
    auto texture = Texture::Checker(16, 2, Color(1, 0, 0), Color(0, 0, 1));
    auto material = RenderTest::Paint(Color(1, 1, 1));
    material->SetMainTexture(texture);
    RenderTest::AddMesh("Board", Primitives::Box({4, 4, 0.1f}), material, {0, 0, 0});
    runtime_->StepFrame(1.0 / 60.0);
    ASSERT_TRUE(Screenshot::Capture(frame_, width_, height_));
    EXPECT_EQ(texture->cpuDataReleased(), GetParam());
    EXPECT_EQ(texture->pixels().empty(), GetParam());
    EXPECT_EQ(texture->width(), 16);
    std::vector<uint8_t> again;
    runtime_->StepFrame(1.0 / 60.0);
    ASSERT_TRUE(Screenshot::Capture(again, width_, height_));
    EXPECT_EQ(again, frame_) << "drawn from the GPU copy alike";
    // New pixels are held until their own upload.
    texture->SetPixels(std::vector<uint8_t>(16 * 16 * 4, 255));
    EXPECT_FALSE(texture->cpuDataReleased());
    EXPECT_EQ(texture->GetPixel(3, 3).r, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(CpuCopy, UploadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dropped" : "Kept"; });

// Without a copy there is nothing to upload into a second context: the mesh says so once and
// draws nothing, instead of drawing with names from the context that is gone.
TEST(UploadContexts, AFreedMeshRefusesANewContext) {
    auto first = OffscreenContext::Create(32, 32);
    if (!first) GTEST_SKIP() << "no offscreen GL context on this machine";
    RenderSurface::SetDropCpuCopiesAfterUpload(true);
    auto mesh = Mesh::Create(Primitives::Box({1, 1, 1}));
    EXPECT_TRUE(mesh->Bind());
    EXPECT_TRUE(mesh->cpuDataReleased());
    first.reset();
    auto second = OffscreenContext::Create(32, 32);
    ASSERT_TRUE(second);
    EXPECT_FALSE(mesh->Bind());
    EXPECT_FALSE(mesh->Bind());
    EXPECT_EQ(mesh->triangleCount(), 12u);
    RenderSurface::SetDropCpuCopiesAfterUpload(false);
    // A mesh that kept its copy moves over.
    auto kept = Mesh::Create(Primitives::Box({1, 1, 1}));
    EXPECT_TRUE(kept->Bind());
    second.reset();
    auto third = OffscreenContext::Create(32, 32);
    ASSERT_TRUE(third);
    EXPECT_TRUE(kept->Bind());
    mesh.reset();
    kept.reset();
}

}  // namespace
