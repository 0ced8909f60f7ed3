// The car body templates: every named child with the component its role needs, the shadow hull
// as the only shadow caster, meshes shared between instances, and the shared paint.

#include "content/cars/CarModelLibrary.h"
#include "content/visuals/CarBodyCache.h"
#include "content/visuals/CarMaterials.h"
#include "content/visuals/CarTemplates.h"
#include "core/GameplayManager.h"
#include "gameplay/player/PlayerParticlesController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Content::Cars::CarModel;
using Content::Cars::CarModelLibrary;
using Content::Cars::CarNodeKind;
using Content::Visuals::CarMaterials;
using Engine::GameObject;

// Goes through the game's own lookup by name, so a node counts as present only if that lookup can
// find it.
Engine::Transform* Child(GameObject& car, const std::string& name) {
    return TorvaneArcadeRacing::Singletons::GameplayManager::FindChildRecursive(&car.transform(), name);
}

// Gives each test a new runtime with a renderer that draws nothing, one empty scene and the car
// templates registered. The materials live in a singleton shared by the whole process, so they are
// reset on both sides of a test; otherwise a colour set in one test would show up in the next.
class CarTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CarMaterials::Instance().Reset();
        rt = std::make_unique<Engine::Runtime>(clock);
        rt->AddSystem(&renderer);
        // The scene has no content of its own, so every object in it was created by the test.
        rt->RegisterScene("Empty", [](Engine::Scene&) {});
        rt->LoadSceneImmediate("Empty");
        Content::Visuals::RegisterCarTemplates(*rt);
    }
    void TearDown() override {
        // The runtime goes first, taking the cars with it, and only then are the materials they
        // were using reset.
        rt.reset();
        CarMaterials::Instance().Reset();
    }

    // The result can be null, so callers check it before use.
    GameObject* Instantiate(const std::string& path) { return rt->InstantiateTemplate(path); }

    // Lists the template paths of all player and bot cars. Numbering starts at 1 and runs up to
    // and including the library's count, so a new car is covered as soon as the count is raised.
    static std::vector<std::string> AllPaths() {
        std::vector<std::string> paths;
        for (int n = 1; n <= CarModelLibrary::kPlayerCarCount; ++n)
            paths.push_back("Cars/Car_" + std::to_string(n));
        for (int n = 1; n <= CarModelLibrary::kBotCarCount; ++n)
            paths.push_back("Bots/BotCar_" + std::to_string(n));
        return paths;
    }

    Engine::VirtualClock clock;
    // Declared before rt, which was given its address. Members are destroyed in reverse order, so
    // the renderer and the clock outlive the runtime.
    Engine::NullRenderSystem renderer;
    std::unique_ptr<Engine::Runtime> rt;
};

TEST_F(CarTemplatesTest, EveryNodeCarriesTheComponentOfItsRole) {
    for (const std::string& path : AllPaths()) {
        SCOPED_TRACE(path);
        GameObject* car = Instantiate(path);
        ASSERT_NE(car, nullptr);
        // The model is the authored description, and the instance is checked against it node by
        // node. It is read from the cache only after the template was built successfully.
        const CarModel& model = *Content::Visuals::CarBodyCache::Instance().Model(path);
        // The required names are checked apart from the loop below, which walks the model's own
        // nodes and so could not notice one that the model lacks.
        for (std::string_view required : CarModel::RequiredNodeNames(model.bot))
            EXPECT_NE(Child(*car, std::string(required)), nullptr) << required;
        for (const auto& node : model.nodes) {
            Engine::Transform* t = Child(*car, node.name);
            ASSERT_NE(t, nullptr) << node.name;
            GameObject& go = t->gameObject();
            // A negative mesh index marks a node without geometry, which needs neither filter nor
            // renderer.
            if (node.mesh >= 0) {
                auto* filter = go.GetComponent<Engine::MeshFilter>();
                auto* meshRenderer = go.GetComponent<Engine::MeshRenderer>();
                ASSERT_TRUE(filter && filter->sharedMesh && meshRenderer) << node.name;
                // Materials are matched to submeshes by position, so the two counts have to agree.
                EXPECT_EQ(meshRenderer->sharedMaterials().size(), filter->sharedMesh->subMeshCount())
                    << node.name;
                for (const auto& m : meshRenderer->sharedMaterials()) EXPECT_NE(m, nullptr) << node.name;
                // The hull casts a shadow without being drawn, and every other mesh is drawn
                // without casting one. Any other mix would give doubled shadows or a visible hull.
                const bool hull = node.kind == CarNodeKind::ShadowCaster;
                EXPECT_EQ(meshRenderer->shadowCastingMode,
                          hull ? Engine::ShadowCastingMode::ShadowsOnly : Engine::ShadowCastingMode::Off)
                    << node.name;
            }
            if (node.kind == CarNodeKind::Particles) {
                auto* ps = go.GetComponent<Engine::ParticleSystem>();
                ASSERT_NE(ps, nullptr) << node.name;
                // Idle until the effects controller switches it on.
                EXPECT_FALSE(ps->main.playOnAwake) << node.name;
                EXPECT_FALSE(ps->isPlaying()) << node.name;
                // An effect may emit steadily or in bursts. With neither, it would show nothing
                // even when switched on.
                EXPECT_TRUE(ps->emission.rateOverTime.constant() > 0.0f || !ps->emission.bursts.empty())
                    << node.name;
            }
            if (node.kind == CarNodeKind::Trail) {
                auto* trail = go.GetComponent<Engine::TrailRenderer>();
                ASSERT_NE(trail, nullptr) << node.name;
                // Like the particles, a trail must start silent, or a car would draw streaks from
                // the moment it appears.
                EXPECT_FALSE(trail->emitting) << node.name;
            }
            if (node.kind == CarNodeKind::BaseTrigger) {
                auto* box = go.GetComponent<Engine::BoxCollider>();
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->isTrigger());
            }
        }
    }
}

TEST_F(CarTemplatesTest, EmissiveLightsGlowAndTheHaloIsAdditive) {
    GameObject* car = Instantiate("Cars/Car_2");
    ASSERT_NE(car, nullptr);
    const CarModel& model = *Content::Visuals::CarBodyCache::Instance().Model("Cars/Car_2");
    // These flags prove that the loop met such slots; without them, a model with no lights would
    // pass with nothing checked.
    bool sawLight = false, sawGlow = false;
    for (const auto& mesh : model.meshes)
        for (const std::string& slot : mesh.materials) {
            auto material = CarMaterials::Instance().MaterialFor(model, slot);
            // The names in Content::Cars::CarMaterials are the slot names written in the models,
            // while the unqualified CarMaterials is the class in Content::Visuals that turns a
            // slot into a material. Keep the qualification, since both are used here.
            if (slot == Content::Cars::CarMaterials::Light ||
                slot == Content::Cars::CarMaterials::TailLight) {
                EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION")) << slot;
                sawLight = true;
            }
            if (slot == Content::Cars::CarMaterials::Glow) {
                EXPECT_EQ(material->renderMode, Engine::RenderMode::Additive);
                sawGlow = true;
            }
        }
    EXPECT_TRUE(sawLight);
    EXPECT_TRUE(sawGlow);
}

TEST_F(CarTemplatesTest, InstancesOfABodyShareItsMeshes) {
    GameObject* a = Instantiate("Bots/BotCar_4");
    GameObject* b = Instantiate("Bots/BotCar_4");
    ASSERT_TRUE(a && b);
    std::vector<Engine::MeshFilter*> fa, fb;
    a->GetComponentsInChildren<Engine::MeshFilter>(fa);
    b->GetComponentsInChildren<Engine::MeshFilter>(fb);
    // Both lists must have the same length before they are compared by index, and the check for an
    // empty list keeps the loop from passing with no work done.
    ASSERT_EQ(fa.size(), fb.size());
    ASSERT_FALSE(fa.empty());
    // Compares the mesh handles, not their contents: an equal copy would fail, because it would
    // cost memory for every car on the track.
    for (size_t i = 0; i < fa.size(); ++i) EXPECT_EQ(fa[i]->sharedMesh, fb[i]->sharedMesh);
}

TEST_F(CarTemplatesTest, OneChangeToTheSharedPaintRepaintsEveryPlayerCarButNoBot) {
    std::vector<GameObject*> players;
    // The cars are created before the paint changes, so the new colour must reach bodies that
    // already exist. The numbers are a sample, not the full list.
    for (int n : {1, 4, 10}) players.push_back(Instantiate("Cars/Car_" + std::to_string(n)));
    GameObject* bot = Instantiate("Bots/BotCar_3");
    ASSERT_NE(bot, nullptr);
    const Engine::Color blue(0.1f, 0.3f, 0.95f);
    CarMaterials::Instance().SetSkinColor(blue, 0.6f, 0.9f);
    // The rims get a different colour, so they cannot be counted as body paint in the blue count
    // below.
    CarMaterials::Instance().SetRimColor(Engine::Color(1.0f, 0.8f, 0.1f), 1.0f, 0.7f);

    // Counts material slots, not materials: one shared material used in three slots adds three.
    // Colours are compared exactly, which works because the same value was handed to the setter.
    auto paintedSlots = [](GameObject& car, const Engine::Color& colour) {
        int matching = 0;
        std::vector<Engine::MeshRenderer*> renderers;
        car.GetComponentsInChildren<Engine::MeshRenderer>(renderers, true);
        for (auto* r : renderers)
            for (const auto& m : r->sharedMaterials())
                if (m->color() == colour) ++matching;
        return matching;
    };
    for (GameObject* car : players) {
        ASSERT_NE(car, nullptr);
        // The body and each tyre's paint slot at least.
        EXPECT_GE(paintedSlots(*car, blue), 1) << car->name();
    }
    // A bot must not use the shared skin at all, or the player's choice of paint would recolour
    // the opponents.
    EXPECT_EQ(paintedSlots(*bot, blue), 0);
    const auto& skin = CarMaterials::Instance().skinMaterial();
    EXPECT_FLOAT_EQ(skin->GetFloat("_Metallic"), 0.6f);
    EXPECT_FLOAT_EQ(skin->GetFloat("_Smoothness"), 0.9f);
}

TEST_F(CarTemplatesTest, TheEffectsControllerFindsEveryEffectOfAPlayerCarAndOnlyTheSharedOnesOfABot) {
    using TorvaneArcadeRacing::Gameplay::Player::PlayerParticlesController;
    // The controller sits on an object of its own, so it can find the effects only through the
    // transform it is given, not among its own children.
    GameObject* holder = GameObject::Create("Effects");
    auto* effects = holder->AddComponent<PlayerParticlesController>();
    GameObject* player = Instantiate("Cars/Car_6");
    ASSERT_NE(player, nullptr);
    // The flag tells the controller whether the body is a bot: false expects the full set of
    // effects, true the reduced one.
    effects->FindParticlesReference(player->transform(), false);
    EXPECT_TRUE(effects->nitro1Particle && effects->nitro2Particle);
    EXPECT_TRUE(effects->tireSmokeRL && effects->tireSmokeRR && effects->landSpark);
    EXPECT_TRUE(effects->tireSkidRL && effects->tireSkidRR);
    EXPECT_TRUE(effects->crashFire && effects->crashSpark && effects->hitSpark);
    EXPECT_TRUE(effects->tailTrailL && effects->tailTrailR);
    // The ramp scales to what the flames were authored with.
    EXPECT_FLOAT_EQ(effects->nitro1EmissionRate, effects->nitro1Particle->emission.rateOverTime.constant());
    // Needed beside the equality above, which would also hold if both rates were zero.
    EXPECT_GT(effects->nitro1EmissionRate, 0.0f);

    GameObject* botHolder = GameObject::Create("BotEffects");
    auto* botEffects = botHolder->AddComponent<PlayerParticlesController>();
    GameObject* bot = Instantiate("Bots/BotCar_9");
    ASSERT_NE(bot, nullptr);
    botEffects->FindParticlesReference(bot->transform(), true);
    // A bot body has no nitro flames, so the reference must stay empty without upsetting the
    // search for the shared effects.
    EXPECT_FALSE(botEffects->nitro1Particle);
    EXPECT_TRUE(botEffects->crashFire && botEffects->crashSpark && botEffects->tailTrailL &&
                botEffects->tailTrailR);
}

TEST_F(CarTemplatesTest, AnUnknownBodyBuildsNothing) {
    // Two ways to be unknown: a familiar folder with a number that has no car, and a folder that
    // does not exist. Both must answer with null instead of a half-built object.
    EXPECT_EQ(Content::Visuals::BuildCarBody("Cars/Car_11"), nullptr);
    EXPECT_EQ(Content::Visuals::BuildCarBody("Garage/Nope"), nullptr);
}

}  // namespace
