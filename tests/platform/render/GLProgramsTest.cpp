#include <gtest/gtest.h>

#include "platform/render/GLPrograms.h"
#include "platform/render/OffscreenContext.h"

using namespace Engine;

namespace {

// The renderer builds a lit or post-processing variant only when it first draws with it, so a
// variant that does not compile would otherwise show only in the run that reaches it. Here all
// of them compile, as desktop GLSL and as GLSL ES.
class GLProgramsTest : public ::testing::TestWithParam<GraphicsApi> {};

TEST_P(GLProgramsTest, EveryVariantCompilesAndLinks) {
    auto context = OffscreenContext::Create(16, 16, GetParam());
    if (!context) GTEST_SKIP() << "no offscreen context of this kind on this machine";
    GLPrograms programs;
    ASSERT_TRUE(programs.Build()) << "see the log for the compiler's message";
    for (int bits = 0; bits < 8; ++bits) {
        const bool a = bits & 4, b = bits & 2, c = bits & 1;
        SCOPED_TRACE(testing::Message() << "variant " << a << b << c);
        EXPECT_NE(programs.Lit(a, b, c).program, 0u) << "lit (unlit, shadows, fog)";
        EXPECT_NE(programs.Post(a, b, c).program, 0u) << "post (motion blur, FXAA, vignette)";
    }
    EXPECT_NE(programs.Depth().program, 0u) << "shadow depth";
    programs.Release();
}

INSTANTIATE_TEST_SUITE_P(Api, GLProgramsTest, ::testing::Values(GraphicsApi::OpenGL33, GraphicsApi::GLES30),
                         [](const auto& info) { return info.param == GraphicsApi::GLES30 ? "GLES30" : "GL33"; });

}  // namespace
