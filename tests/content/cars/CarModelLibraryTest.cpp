/*
 * Checks the twenty car bodies, ten for players and ten for bots: node names, wheel placement,
 * material slots, mesh quality, size and the positions of effect points. The fixture builds the
 * bodies once into a static vector that the tests read through a const reference, so no test can
 * disturb another. Most tests loop over the bodies and follow the same path: a name gives a node
 * index, the node gives a mesh index, and the mesh carries its list of material slots. The lookup
 * tests at the end do without the fixture and ask the library for single bodies by path or number.
 */
#include "content/cars/CarModelLibrary.h"
#include "content/meshes/MeshChecks.h"
#include "content/meshes/Sweeps.h"
#include "content/tools/MeshRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace Content::Cars;
using Engine::Vector3;
namespace Math = Engine::Math;

// Built once: every test below reads the same twenty bodies.
class CarModels : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one. The vector is held by a
    // plain pointer, so it is freed in TearDownTestSuite and not at program exit.
    static void SetUpTestSuite() { all_ = new std::vector<CarModel>(CarModelLibrary::All()); }
    static void TearDownTestSuite() {
        delete all_;
        all_ = nullptr;
    }
    static const std::vector<CarModel>& All() { return *all_; }
    // FindNode gives a negative index for an unknown name and this passes it straight on, so use
    // it only with names the body has; the Nitro points, for instance, exist on player cars only.
    static Vector3 At(const CarModel& m, std::string_view name) { return m.ModelPosition(m.FindNode(name)); }

private:
    static std::vector<CarModel>* all_;
};
std::vector<CarModel>* CarModels::all_ = nullptr;

// The full set of slot names a mesh may use. A new slot has to be added here, or
// MeshesAreWellFormedClosedAndUseKnownSlots fails.
const std::set<std::string> kMaterials = {"skin",   "rim",   "tyre",      "glass", "trim",
                                          "chrome", "light", "taillight", "glow",  "shadow"};

TEST_F(CarModels, TwentyBodiesUnderTheirResourcePaths) {
    ASSERT_EQ(All().size(), 20u);
    // Players fill indices 0 to 9 and bots 10 to 19, while the paths count from 1: index 0 is
    // Cars/Car_1 and index 19 is Bots/BotCar_10.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(All()[static_cast<size_t>(i)].resourcePath, "Cars/Car_" + std::to_string(i + 1));
        EXPECT_FALSE(All()[static_cast<size_t>(i)].bot);
        EXPECT_EQ(All()[static_cast<size_t>(i + 10)].resourcePath, "Bots/BotCar_" + std::to_string(i + 1));
        EXPECT_TRUE(All()[static_cast<size_t>(i + 10)].bot);
    }
}

TEST_F(CarModels, EveryRequiredChildIsThereOnceWithParentsFirst) {
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        std::set<std::string> names;
        for (size_t i = 0; i < m.nodes.size(); ++i) {
            // insert reports false for a name already in the set. Names must be unique because
            // nodes are looked up by name alone.
            EXPECT_TRUE(names.insert(m.nodes[i].name).second) << "duplicate " << m.nodes[i].name;
            // A parent index below the node's own lets one forward pass build the tree. A root
            // passes with its negative parent.
            EXPECT_LT(m.nodes[i].parent, static_cast<int>(i));
        }
        for (std::string_view required : CarModel::RequiredNodeNames(m.bot))
            EXPECT_GE(m.FindNode(required), 0) << "missing " << required;
    }
}

TEST_F(CarModels, BotsCarryNoPlayerOnlyEffects) {
    for (const CarModel& m : All()) {
        if (!m.bot) continue;
        for (const char* name : {"Nitro1", "Nitro2", "TireSmokeRL", "TireSmokeRR", "TireSkidRL", "TireSkidRR",
                                 "Jump_CarSpark", "Car_TailLight_Glow", "CamTargetPoint"})
            EXPECT_LT(m.FindNode(name), 0) << m.name << " has " << name;
    }
}

TEST_F(CarModels, WheelsSpinOnTheirFirstChildAndTouchTheGround) {
    // Same order as the wheels array: indices 0 and 1 are the front pair, 2 and 3 the rear pair,
    // left before right.
    const char* names[] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"};
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        for (size_t w = 0; w < 4; ++w) {
            const WheelPlacement& wheel = m.wheels[w];
            EXPECT_EQ(wheel.name, names[w]);
            const int node = m.FindNode(names[w]);
            ASSERT_GE(node, 0);
            // The wheel's position is stored twice, in the placement record and in the node tree,
            // and the two must agree.
            EXPECT_NEAR(glm::distance(m.ModelPosition(node), wheel.centre), 0.0f, 1e-5f);
            EXPECT_NEAR(wheel.centre.y, wheel.radius, 1e-5f);  // resting on y = 0
            EXPECT_EQ(wheel.centre.x < 0.0f, wheel.left);
            EXPECT_EQ(w < 2, wheel.front);
            // The first child spins and carries the tyre (paint second); the rim hangs under it.
            const auto first = std::find_if(m.nodes.begin(), m.nodes.end(),
                                            [&](const CarNode& n) { return n.parent == node; });
            ASSERT_NE(first, m.nodes.end());
            EXPECT_EQ(first->kind, CarNodeKind::WheelSpin);
            ASSERT_GE(first->mesh, 0);
            EXPECT_EQ(m.meshes[static_cast<size_t>(first->mesh)].materials,
                      (std::vector<std::string>{"tyre", "skin"}));
            const int spin = static_cast<int>(first - m.nodes.begin());
            const auto rim = std::find_if(m.nodes.begin(), m.nodes.end(),
                                          [&](const CarNode& n) { return n.parent == spin; });
            ASSERT_NE(rim, m.nodes.end());
            ASSERT_GE(rim->mesh, 0);
            EXPECT_EQ(m.meshes[static_cast<size_t>(rim->mesh)].materials, (std::vector<std::string>{"rim"}));
        }
        // Forward is +z. Comparing the two left wheels sets a lower limit of 1.5 on the distance
        // between the axles.
        EXPECT_GT(m.wheels[0].centre.z, m.wheels[2].centre.z + 1.5f);  // front ahead of rear
    }
}

TEST_F(CarModels, MeshesAreWellFormedClosedAndUseKnownSlots) {
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        const int body = m.FindNode("Body");
        ASSERT_GE(body, 0);
        ASSERT_GE(m.nodes[static_cast<size_t>(body)].mesh, 0);
        EXPECT_EQ(m.meshes[static_cast<size_t>(m.nodes[static_cast<size_t>(body)].mesh)].materials.front(),
                  "skin");
        for (const auto& sm : m.meshes) {
            EXPECT_TRUE(MeshChecks::IsWellFormed(sm.mesh));
            // Slot i names the material of submesh i, so the two lists must have the same length.
            EXPECT_EQ(sm.materials.size(), sm.mesh.submeshes.size());
            for (const auto& slot : sm.materials) EXPECT_TRUE(kMaterials.count(slot)) << slot;
            // The glow is a set of flat cards; everything else encloses a volume.
            if (sm.materials != std::vector<std::string>{"glow"}) {
                EXPECT_TRUE(MeshChecks::IsClosed(sm.mesh));
                // IsClosed also accepts a mesh turned inside out, since its edges still pair up.
                // The positive signed volume is what shows that the faces point outward.
                EXPECT_GT(Content::Meshes::SignedVolume(sm.mesh), 0.0f);
            }
        }
    }
}

TEST_F(CarModels, EverySlotHasALookAndOnlyTheLightsGlow) {
    for (const CarModel& m : All())
        for (const auto& sm : m.meshes)
            for (const auto& slot : sm.materials) {
                const CarMaterialLook look = DefaultMaterialLook(slot, m);
                // Magenta is taken as the sign of a slot that has no look of its own.
                EXPECT_FALSE(look.baseColor == Engine::Color(1.0f, 0.0f, 1.0f)) << slot;
                const bool emits = look.emissionColor.a > 0.0f;
                // The comparison works both ways: the three light slots must emit, and every other
                // slot must not. The alpha of the emission colour serves as the switch.
                EXPECT_EQ(emits, slot == "light" || slot == "taillight" || slot == "glow") << slot;
            }
    const CarModel& first = All().front();
    // These two slots take their colour from the car, which is why the look is asked for with a
    // model as well as a slot name.
    EXPECT_EQ(DefaultMaterialLook("skin", first).baseColor, first.paintColor);
    EXPECT_EQ(DefaultMaterialLook("rim", first).baseColor, first.rimColor);
    EXPECT_TRUE(DefaultMaterialLook("shadow", first).shadowOnly);
}

TEST_F(CarModels, SizesFitTheGridAndTheTriangleBudget) {
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        Vector3 mn, mx;
        m.Bounds(mn, mx);
        const Vector3 size = mx - mn;
        EXPECT_GE(size.z, 3.3f);
        EXPECT_LE(size.z, 4.8f);
        EXPECT_GE(size.x, 1.6f);
        // The small allowance keeps a body built to the full width of 2.1 from failing on float
        // rounding.
        EXPECT_LE(size.x, 2.1f + 1e-4f);
        EXPECT_GE(size.y, 0.9f);
        EXPECT_LE(size.y, 2.4f);
        EXPECT_NEAR(mn.y, 0.0f, 0.01f);            // on the ground, not under it
        // The sum is twice the distance of the middle from zero: sides at -0.99 and 1.00 add up to
        // 0.01, a middle at 0.005. The limit of 0.02 thus allows an offset of 0.01, and the 0.6
        // along z allows 0.3.
        EXPECT_LT(std::fabs(mn.x + mx.x), 0.02f);  // centred across
        EXPECT_LT(std::fabs(mn.z + mx.z), 0.6f);   // roughly centred along
        EXPECT_GE(m.triangleCount(), 1000u);
        EXPECT_LE(m.triangleCount(), 4000u);
        EXPECT_GT(m.hullSize.x, 0.5f);
        EXPECT_GT(m.hullSize.z, 3.0f);
    }
}

TEST_F(CarModels, EffectPointsSitWhereTheirEffectsBelong) {
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        Vector3 mn, mx;
        m.Bounds(mn, mx);
        // Rear effects must lie within 0.6 of the back end: for a body starting at z = -2.1 that
        // means behind -1.5, or behind -1.1 for the nitro points with their extra 0.4.
        const float rearZone = mn.z + 0.6f;
        EXPECT_LT(At(m, "TailTrailL").x, 0.0f);
        EXPECT_GT(At(m, "TailTrailR").x, 0.0f);
        EXPECT_LT(At(m, "TailTrailL").z, rearZone);
        EXPECT_GT(At(m, "HitEffectSpark").z, mx.z - 0.6f);
        EXPECT_LT(At(m, "Car_Spark").y, 0.1f);
        const CarNode& base = m.nodes[static_cast<size_t>(m.FindNode("Car_Base"))];
        EXPECT_EQ(base.kind, CarNodeKind::BaseTrigger);
        EXPECT_GT(base.boxSize.x * base.boxSize.y * base.boxSize.z, 0.0f);
        // The box is centred on the node, so half its height is taken off to get the underside: a
        // centre at 0.5 with a height of 0.4 leaves 0.3 of clearance.
        EXPECT_GT(base.localPosition.y - base.boxSize.y * 0.5f, 0.0f);  // clear of the road when level
        // Half the box width must be less than the distance from the middle to the nearer front
        // wheel, which keeps the trigger between the wheels. The left wheel's x is negative, hence
        // the sign change.
        EXPECT_LT(base.boxSize.x * 0.5f, std::min(m.wheels[0].centre.x * -1.0f, m.wheels[1].centre.x));
        // The points checked from here on exist on player cars only; BotsCarryNoPlayerOnlyEffects
        // requires that bots lack them.
        if (m.bot) continue;
        // The dot product of two unit vectors is 1 only when they point the same way, so the
        // camera target must face forward. The nitro check below uses Back in the same manner.
        EXPECT_NEAR(glm::dot(m.ModelRotation(m.FindNode("CamTargetPoint")) * Math::Forward, Math::Forward),
                    1.0f, 1e-5f);
        EXPECT_GT(At(m, "CamTargetPoint").y, 0.4f);
        for (const char* nitro : {"Nitro1", "Nitro2"}) {
            EXPECT_LT(At(m, nitro).z, rearZone + 0.4f) << nitro;  // roof stacks sit a little forward
            EXPECT_NEAR(glm::dot(m.ModelRotation(m.FindNode(nitro)) * Math::Forward, Math::Back), 1.0f,
                        1e-5f);
        }
        for (const char* side : {"RL", "RR"}) {
            // The second letter picks the rear wheel: RL gives index 2 and RR gives index 3.
            const Vector3 wheel = m.wheels[side[1] == 'L' ? 2 : 3].centre;
            for (const std::string& name :
                 {std::string("TireSmoke") + side, std::string("TireSkid") + side}) {
                EXPECT_NEAR(At(m, name).x, wheel.x, 1e-4f) << name;
                // A wheel rests on y = 0, so its centre height equals its radius. Smoke and skid
                // marks may therefore lie anywhere along the wheel's length, but no further.
                EXPECT_NEAR(At(m, name).z, wheel.z, wheel.y) << name;
                EXPECT_LT(At(m, name).y, 0.2f) << name;
            }
        }
        const CarNode& glow = m.nodes[static_cast<size_t>(m.FindNode("Car_TailLight_Glow"))];
        ASSERT_GE(glow.mesh, 0);
        EXPECT_FALSE(m.meshes[static_cast<size_t>(glow.mesh)].mesh.positions.empty());
    }
}

TEST_F(CarModels, ShadowHullCoversTheBody) {
    for (const CarModel& m : All()) {
        SCOPED_TRACE(m.name);
        const CarNode& node = m.nodes[static_cast<size_t>(m.FindNode("Car_ShadowCaster"))];
        ASSERT_GE(node.mesh, 0);
        EXPECT_EQ(m.meshes[static_cast<size_t>(node.mesh)].materials, (std::vector<std::string>{"shadow"}));
        Vector3 smn, smx, mn, mx;
        m.meshes[static_cast<size_t>(node.mesh)].mesh.Bounds(smn, smx);
        m.Bounds(mn, mx);
        // Only extents are compared, so an offset between the mesh's origin and the car's does not
        // matter. For a car 2 wide and 4 long, the hull must cover more than 6.4 of the 8 square
        // units.
        EXPECT_GT((smx.x - smn.x) * (smx.z - smn.z), 0.8f * (mx.x - mn.x) * (mx.z - mn.z));
    }
}

TEST_F(CarModels, NoTwoBodiesShareASilhouette) {
    // Side and top coverage masks at 5 cm a pixel; two designs count as the same car when their
    // masks overlap by more than 92 % of their union in both views.
    using ContentTools::View;
    std::vector<std::vector<bool>> side, top;
    for (const CarModel& m : All()) {
        // At 0.05 a pixel, 110 by 60 pixels cover 5.5 by 3 m, enough for the longest (4.8) and
        // tallest (2.4) body that SizesFitTheGridAndTheTriangleBudget allows.
        side.push_back(ContentTools::Silhouette(m, View::Side(), 110, 60, 0.05f));
        top.push_back(ContentTools::Silhouette(m, View::Top(), 60, 110, 0.05f));
    }
    // Shared pixels divided by pixels set in either mask: 900 shared out of 1000 gives 0.9. Two
    // empty masks count as identical, which also avoids dividing by zero.
    auto overlap = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        size_t both = 0, either = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? static_cast<float>(both) / static_cast<float>(either) : 1.0f;
    };
    // Starting j at i + 1 compares each pair once and no body with itself, 190 pairs in all. A
    // pair fails only if both views are too close: 0.95 from the side with 0.90 from the top still
    // passes.
    for (size_t i = 0; i < All().size(); ++i)
        for (size_t j = i + 1; j < All().size(); ++j)
            EXPECT_FALSE(overlap(side[i], side[j]) > 0.92f && overlap(top[i], top[j]) > 0.92f)
                << All()[i].name << " and " << All()[j].name << " look alike";
}

TEST(CarModelLibraryLookup, ResolvesEveryValidPathAndNothingElse) {
    for (int n = 1; n <= 10; ++n) {
        auto car = CarModelLibrary::ByResourcePath("Cars/Car_" + std::to_string(n));
        ASSERT_TRUE(car.has_value());
        EXPECT_EQ(car->name, "Car_" + std::to_string(n));
        EXPECT_EQ(car->number, n);
    }
    auto bot = CarModelLibrary::ByResourcePath("Bots/BotCar_10");
    ASSERT_TRUE(bot.has_value());
    EXPECT_TRUE(bot->bot);
    // Near misses for the path parser: numbers outside 1 to 10, no digits, a trailing letter, a
    // minus sign, wrong case, an unknown name and an empty path.
    for (const char* bad : {"Cars/Car_0", "Cars/Car_11", "Cars/Car_", "Cars/Car_3x", "Cars/Racer", "Bots/Bot",
                            "Bots/BotCar_-1", "cars/car_1", ""})
        EXPECT_FALSE(CarModelLibrary::ByResourcePath(bad).has_value()) << bad;
    EXPECT_FALSE(CarModelLibrary::PlayerCar(0).has_value());
    EXPECT_FALSE(CarModelLibrary::BotCar(11).has_value());
}

TEST(CarModelLibraryLookup, BuildsTheSameBodyEveryTime) {
    // Two separate requests for one car must give exactly equal positions, with no tolerance, so a
    // generator may not depend on random values or on state left by an earlier build.
    const auto a = CarModelLibrary::PlayerCar(3), b = CarModelLibrary::PlayerCar(3);
    ASSERT_TRUE(a && b);
    // The counts are asserted first because the loop uses the indices of one car to read the
    // other.
    ASSERT_EQ(a->meshes.size(), b->meshes.size());
    for (size_t i = 0; i < a->meshes.size(); ++i)
        EXPECT_EQ(a->meshes[i].mesh.positions, b->meshes[i].mesh.positions);
}

}  // namespace
