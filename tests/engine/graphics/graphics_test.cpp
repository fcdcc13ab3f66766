/*
 * Checks what the drawable components submit for a frame and the sizes, colours and positions they
 * work out. SubmitScene walks a test world and calls a recording sink, whose lists the tests then
 * count and inspect. Shadows and particles are also read straight from their components, with
 * particle time advanced by explicit Simulate calls so that each result follows from known
 * numbers. The last test covers the names under which the components are registered.
 */
#include "engine/graphics/blob_shadow.h"
#include "engine/graphics/figure.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/test_figure.h"
#include "engine/graphics/vignette.h"
#include "engine/resources/component_registry.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Keeps what it is handed so that a test can look at it after SubmitScene returns. Ribbon points
// are copied because the draw carries only a pointer and a count. Lights and vignettes are kept as
// plain pointers, so they may be read only while their components live.
class RecordingSink : public SceneSink {
public:
    void AddMesh(const MeshDraw& draw) override { meshes.push_back(draw); }
    void AddBillboard(const BillboardDraw& draw) override { billboards.push_back(draw); }
    void AddRibbon(const RibbonDraw& draw) override {
        ribbons.emplace_back(draw.points, draw.points + draw.count);
        ribbonWidths.emplace_back(draw.startWidth, draw.endWidth);
    }
    // Packs the centre into x, y and z and the radius into w. The opacity is dropped, so a test
    // that needs it must ask the shadow component.
    void AddShadow(const Vec3& center, float radius, float opacity) override {
        shadows.push_back(Vec4(center, radius));
        (void)opacity;
    }
    void SetLight(const Light& light) override { lights.push_back(&light); }
    void SetVignette(const Vignette& vignette) override { vignettes.push_back(&vignette); }

    std::vector<MeshDraw> meshes;
    std::vector<BillboardDraw> billboards;
    std::vector<std::vector<Vec3>> ribbons;
    std::vector<Vec2> ribbonWidths;
    std::vector<Vec4> shadows;
    std::vector<const Light*> lights;
    std::vector<const Vignette*> vignettes;
};

TEST(SceneSubmission, OnlyActiveEnabledDrawablesReachTheSink) {
    testing_support::TestWorld world;
    GameObject* crate = world->CreateGameObject("Crate");
    auto* mesh = crate->AddComponent<MeshRenderer>();
    GameObject* hidden = world->CreateGameObject("Hidden");
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    GameObject* off = world->CreateGameObject("Off");
    off->AddComponent<MeshRenderer>()->SetEnabled(false);
    world->CreateGameObject("Sun")->AddComponent<Light>();
    auto* vignette = world->CreateGameObject("Vignette")->AddComponent<Vignette>();

    RecordingSink sink;
    SubmitScene(world.world(), sink);
    ASSERT_EQ(sink.meshes.size(), 1u);
    EXPECT_EQ(sink.lights.size(), 1u);
    EXPECT_TRUE(sink.vignettes.empty()) << "a vignette at intensity 0 draws nothing";

    mesh->SetSize(Vec3(2, 1, 1));
    mesh->SetOffset(Vec3(0, 0.5f, 0));
    crate->transform().SetPosition(Vec3(3, 0, 0));
    vignette->SetIntensity(0.4f);
    // Starting from an empty sink makes the counts below belong to the second submission alone.
    sink = RecordingSink{};
    SubmitScene(world.world(), sink);
    ASSERT_EQ(sink.meshes.size(), 1u);
    // The unit box corner (0.5, 0.5, 0.5) lands at size × corner + offset + position.
    const Vec4 corner = sink.meshes[0].matrix * Vec4(0.5f, 0.5f, 0.5f, 1);
    // Per axis: 2 × 0.5 + 0 + 3 = 4, 1 × 0.5 + 0.5 + 0 = 1 and 1 × 0.5 + 0 + 0 = 0.5. Floats hold
    // these values exactly, so plain equality will do.
    EXPECT_EQ(Vec3(corner), Vec3(4, 1, 0.5f));
    EXPECT_EQ(sink.vignettes.size(), 1u);
}

TEST(Figures, PartsWearTheirCharactersColoursAndProportions) {
    testing_support::TestWorld world;
    GameObject* brute = BuildTestFigure(world.world(), "Brute", Vec3(0, 0, 0), Color{0.3f, 0.3f, 0.4f, 1},
                                        Color{0.5f, 0.2f, 0.6f, 1});
    GameObject* thug = BuildTestFigure(world.world(), "Thug", Vec3(2, 0, 0), Color{0.1f, 0.6f, 0.1f, 1});
    auto* look = brute->GetComponent<FigureLook>();
    look->SetProportions(Vec3(1.5f, 1, 1.5f));

    const FigurePart* bruteChest =
        brute->transform().Find("Hips/Spine/Chest")->gameObject().GetComponent<FigurePart>();
    const FigurePart* thugChest =
        thug->transform().Find("Hips/Spine/Chest")->gameObject().GetComponent<FigurePart>();
    EXPECT_EQ(bruteChest->DrawColor(), (Color{0.3f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(thugChest->DrawColor(), (Color{0.1f, 0.6f, 0.1f, 1}));
    // The length of a matrix column is the part's scale along that axis, whatever its rotation.
    // The chest is 0.44 wide, so a proportion of 1.5 gives 0.66, while the height stays at 0.3.
    EXPECT_NEAR(glm::length(Vec3(bruteChest->PartMatrix()[0])), 0.44f * 1.5f, 1e-5f) << "wider";
    EXPECT_NEAR(glm::length(Vec3(bruteChest->PartMatrix()[1])), 0.3f, 1e-5f) << "not taller";

    // A hit flash tints the whole figure, alpha included (a fading corpse).
    look->SetTint(Color{1, 0.5f, 0.5f, 0.5f});
    // The tint multiplies channel by channel: 0.3 × 1, 0.3 × 0.5, 0.4 × 0.5 and 1 × 0.5. The
    // look's tint reaches the part without the part being touched.
    EXPECT_EQ(bruteChest->DrawColor(), (Color{0.3f, 0.15f, 0.2f, 0.5f}));
    RecordingSink sink;
    SubmitScene(world.world(), sink);
    int transparentParts = 0;
    for (const MeshDraw& draw : sink.meshes) {
        // An alpha of 0.5 moves a part to transparent blending; the thug's parts, at alpha 1, must
        // not be counted.
        transparentParts += draw.blend == BlendMode::Transparent ? 1 : 0;
    }
    EXPECT_EQ(transparentParts, 17) << "every part of the faded figure, none of the other";
    EXPECT_EQ(sink.shadows.size(), 2u);
}

TEST(BlobShadows, ShrinkAndFadeWithHeightAndVanishHighUp) {
    testing_support::TestWorld world;
    GameObject* crate = world->CreateGameObject("Crate");
    auto* shadow = crate->AddComponent<BlobShadow>();
    shadow->SetRadius(0.5f);
    shadow->SetOpacity(0.6f);
    shadow->SetGroundHeight(1);
    struct Case {
        float y, radius, opacity;
    };
    // fadeHeight 4: half size and no opacity at 4 units above the ground.
    const Case cases[] = {{0.5f, 0.5f, 0.6f}, {1, 0.5f, 0.6f}, {3, 0.375f, 0.3f}, {5, 0, 0}, {50, 0, 0}};
    // At y = 3 the crate is 2 above the ground, half of the fade height: the radius loses a
    // quarter, 0.5 × 0.75 = 0.375, and the opacity half, 0.6 × 0.5 = 0.3. Below the ground, at y =
    // 0.5, the height counts as zero. From 4 units up the radius is reported as 0 as well, not as
    // the half size the shrinking leads to.
    for (const Case& c : cases) {
        crate->transform().SetPosition(Vec3(2, c.y, 7));
        SCOPED_TRACE(c.y);
        EXPECT_NEAR(shadow->DiscRadius(), c.radius, 1e-5f);
        EXPECT_NEAR(shadow->DiscOpacity(), c.opacity, 1e-5f);
        // The disc stays 0.01 above the ground height of 1 in every case, even when the crate is
        // below it.
        EXPECT_NEAR(shadow->DiscCenter().y, 1.01f, 1e-5f);
    }
}

class ParticleTest : public ::testing::Test {
protected:
    // Returns a system owned by the fixture's world, with a pool of 20 and nothing alive.
    // Lifetime, speed and size are ranges with equal ends, so every particle gets the same values
    // and the tests can predict them.
    ParticleSystem* Make() {
        // Configured while inactive, as a pooled effect is, so nothing plays with the defaults.
        GameObject* object = _world->CreateGameObject("Sparks");
        object->SetActive(false);
        auto* particles = object->AddComponent<ParticleSystem>();
        particles->SetPlayOnAwake(false);
        particles->SetMaxParticles(20);
        particles->SetLifetime(Vec2(0.5f, 0.5f));
        particles->SetSpeed(Vec2(2, 2));
        particles->SetSize(Vec2(0.2f, 0.2f));
        particles->SetGravity(0);
        particles->SetColors(Color{1, 1, 0, 1}, Color{1, 0, 0, 0});
        object->SetActive(true);
        EXPECT_EQ(particles->AliveCount(), 0);
        return particles;
    }
    testing_support::TestWorld _world;
};

TEST_F(ParticleTest, BurstsLiveTheirLifetimeWithinAFixedPool) {
    ParticleSystem* sparks = Make();
    sparks->SetBurstCount(50); // more than the pool holds
    sparks->SetDuration(0.1f);
    sparks->Play();
    EXPECT_EQ(sparks->AliveCount(), 20);
    const Particle* poolBefore = &sparks->ParticleAt(0);
    sparks->Simulate(0.25f);
    // Emission ended at 0.1 s, but the particles last 0.5 s, so all 20 are still there at 0.25 s.
    EXPECT_EQ(sparks->AliveCount(), 20);
    EXPECT_FALSE(sparks->IsPlaying()) << "a 0.1 s effect stops emitting";
    // Half-way through life: 0.5 m out at 2 m/s, half-faded colour.
    EXPECT_NEAR(glm::length(sparks->ParticleAt(0).position), 0.5f, 1e-4f);
    EXPECT_NEAR(sparks->ColorAt(0.5f).a, 0.5f, 1e-6f);
    // Brings the age to 0.55 s, past the 0.5 s lifetime.
    sparks->Simulate(0.3f);
    EXPECT_EQ(sparks->AliveCount(), 0);
    EXPECT_FALSE(sparks->IsAlive());
    sparks->Play();
    EXPECT_EQ(&sparks->ParticleAt(0), poolBefore) << "replays reuse the pool";
}

TEST_F(ParticleTest, RateEmitsEvenlyAndLoopingKeepsGoing) {
    ParticleSystem* dust = Make();
    dust->SetBurstCount(0);
    dust->SetRate(10);
    dust->SetLooping(true);
    // Long enough that none dies during the test, so the alive count equals the number emitted.
    dust->SetLifetime(Vec2(100, 100));
    dust->Play();
    for (int i = 0; i < 60; ++i) {
        // Each step is worth a sixth of a particle at 10 per second, so the fraction has to carry
        // over between steps. Rounding within each step would give 0 or 60 after this second
        // instead of 10.
        dust->Simulate(1.0f / 60);
    }
    EXPECT_EQ(dust->AliveCount(), 10);
    EXPECT_TRUE(dust->IsPlaying());
    dust->Simulate(0); // a paused frame emits nothing
    EXPECT_EQ(dust->AliveCount(), 10);
}

TEST(GraphicsContent, ComponentsAreRegisteredUnderTheirNames) {
    // Registration has to come before the lookups; each name is then checked on its own, so a
    // failure says which one is absent.
    RegisterGraphicsComponents();
    for (const char* name : {"Camera", "MeshRenderer", "SpriteRenderer", "FigureLook", "FigurePart",
                             "ParticleSystem", "Light", "BlobShadow", "Vignette"}) {
        EXPECT_TRUE(ComponentRegistry::IsRegistered(name)) << name;
    }
}

} // namespace
