/*
 * Checks how materials, renderer slots and textures behave as data, without drawing anything. A
 * renderer starts with shared materials; asking for its own one replaces that slot with a private
 * copy, and later edits touch only the copy. The material tests cover what such a copy takes
 * along, and the texture tests cover pixel order and refused input.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <fstream>

using namespace Engine;

namespace {

class MaterialSlotsTest : public ::testing::Test {
protected:
    MeshRenderer* MakeRenderer(std::vector<MaterialPtr> mats) {
        return GameObject::Create("R")->AddComponent<MeshRenderer>(std::move(mats));
    }
    // The runtime takes the clock in its initialiser, so the clock has to be declared first.
    VirtualClock clock_;
    Runtime runtime_{clock_};
    MaterialPtr paint_ = Material::Create(Shader::Lit(), "Paint");
    MaterialPtr rim_ = Material::Create(Shader::Lit(), "Rim");
};

TEST(Material, PropertiesDefaultsAliasesAndKeywords) {
    auto m = Material::Create("Lit", "Body");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color(), Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Smoothness"), 0.5f);
    EXPECT_EQ(m->GetColor("_Unknown"), Color(0, 0, 0, 0));
    EXPECT_FALSE(m->HasProperty("_Unknown"));
    // Written under one name and read back under the other: both lead to the same value.
    m->SetColor("_Color", Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(m->GetColor("_BaseColor"), Color(0.2f, 0.3f, 0.4f, 1));
    auto tex = Texture::Checker(8, 2, Color(1, 1, 1), Color(0, 0, 0));
    m->SetTexture("_BaseMap", tex);
    EXPECT_EQ(m->mainTexture(), tex);
    m->EnableKeyword("_EMISSION");
    // Enabling twice and disabling once must leave the keyword off, so it is a switch and not a
    // count.
    m->EnableKeyword("_EMISSION");
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    m->DisableKeyword("_EMISSION");
    EXPECT_FALSE(m->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(Material::Create("NoSuchShader"), nullptr);
}

TEST(Material, InstantiateCopiesEverythingAndIsIndependent) {
    auto m = Material::Create();
    m->SetColor(Color(1, 0, 0));
    m->SetFloat("_Metallic", 0.7f);
    m->EnableKeyword("_EMISSION");
    m->renderMode = RenderMode::Transparent;
    auto copy = m->Instantiate();
    EXPECT_EQ(copy->color(), Color(1, 0, 0));
    EXPECT_FLOAT_EQ(copy->GetFloat("_Metallic"), 0.7f);
    EXPECT_TRUE(copy->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy->renderMode, RenderMode::Transparent);
    EXPECT_EQ(copy->name(), "Material (Instance)");
    // Changes go to the copy after the comparison, so the checks below would catch state shared
    // between the two.
    copy->SetColor(Color(0, 1, 0));
    copy->DisableKeyword("_EMISSION");
    EXPECT_EQ(m->color(), Color(1, 0, 0));
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
}

TEST_F(MaterialSlotsTest, SharedMaterialIsOneObjectForAllItsRenderers) {
    auto* a = MakeRenderer({paint_});
    auto* b = MakeRenderer({paint_});
    paint_->SetColor(Color(0, 0, 1));
    EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 0, 1));
}

TEST_F(MaterialSlotsTest, OwnMaterialIsCopiedOnceOnFirstAccess) {
    auto* a = MakeRenderer({paint_, rim_});
    auto* b = MakeRenderer({paint_});
    MaterialPtr own = a->material();
    EXPECT_NE(own, paint_);
    EXPECT_EQ(a->material(), own) << "a second access must not copy again";
    EXPECT_EQ(a->sharedMaterial(), own) << "after the copy the slot holds it";
    EXPECT_EQ(a->sharedMaterials()[1], rim_) << "other slots stay shared until touched";
    own->SetColor(Color(0, 1, 0));
    EXPECT_EQ(paint_->color(), Color(1, 1, 1));
    EXPECT_EQ(b->sharedMaterial(), paint_);

    // Assigning a shared material again drops the copy; the next access copies the new one.
    a->SetSharedMaterial(paint_);
    EXPECT_EQ(a->sharedMaterial(), paint_);
    MaterialPtr second = a->material();
    EXPECT_NE(second, own);
    EXPECT_NE(second, paint_);

    // Asking for the whole list copies each slot that is still shared. Slot 1 gets its copy here,
    // while slot 0 already has one and keeps it.
    const auto& all = a->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(all[1], rim_);
    EXPECT_EQ(all[0], second);
}

TEST_F(MaterialSlotsTest, ReplacingOneSlotLeavesTheOthers) {
    auto* wheel = MakeRenderer({rim_, paint_});
    auto skin = Material::Create(Shader::Lit(), "Skin");
    wheel->SetSharedMaterial(1, skin);
    EXPECT_EQ(wheel->sharedMaterials()[0], rim_);
    EXPECT_EQ(wheel->sharedMaterials()[1], skin);
    // The renderer has two slots, so writing to index 3 grows the list to four and leaves slot 2
    // empty.
    wheel->SetSharedMaterial(3, skin);
    EXPECT_EQ(wheel->sharedMaterials().size(), 4u);
    EXPECT_EQ(wheel->material(2), nullptr) << "an empty slot has nothing to copy";
}

TEST(Texture, PixelsSizeAndOrientation) {
    // Four pixels of four bytes need 16, so 15 bytes are refused.
    EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
    // v = 1 is the top row, stored first.
    auto t =
        Texture::Procedural(1, 2, [](float, float v) { return v > 0.5f ? Color(1, 0, 0) : Color(0, 0, 1); });
    // Row 0 is the top row, so it takes the colour made for v above 0.5.
    EXPECT_EQ(t->GetPixel(0, 0), Color(1, 0, 0));
    EXPECT_EQ(t->GetPixel(0, 1), Color(0, 0, 1));
}

TEST(Texture, MissingOrCorruptFileGivesNothing) {
    EXPECT_EQ(Texture::LoadPNG("/nonexistent/none.png"), nullptr);
    const std::string path = ::testing::TempDir() + "corrupt.png";
    // Starts like a PNG signature but does not go on as one, so checking the first bytes alone
    // would not catch it. The temporary stream closes at the end of this statement, so the text is
    // on disk before the load.
    std::ofstream(path) << "\x89PNG not really";
    EXPECT_EQ(Texture::LoadPNG(path), nullptr);
}

}  // namespace
