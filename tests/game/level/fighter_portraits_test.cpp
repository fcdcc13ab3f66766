/*
 * Checks how fighters' portraits are framed, named and drawn, from plain camera geometry up to the
 * finished pixels. The framing test rebuilds a camera from the computed shot and projects the head
 * box back through it. The headless tests need no renderer: Prepare gives a picture name that Find
 * then returns, and ShowPortrait switches an image between such a picture and its silhouette
 * pieces. The rendering fixture opens an offscreen window before it installs rendering into its
 * world, then reads the drawn texture back so that Measure can count its pixels by region and
 * colour.
 */
#include "app/registration.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/graphics/figure.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/level/fighter_portraits.h"
#include "game/level/hud_script.h"
#include "offscreen_window.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using engine::Vec3;
using testing_support::LogCapture;
using testing_support::TestWorld;

// Where a world point lands in a square picture taken from the shot (0..1 from the bottom-left).
struct ShotCamera {
    explicit ShotCamera(const game::PortraitShot& shot) {
        camera = world->CreateGameObject("Eye")->AddComponent<engine::Camera>();
        camera->SetFieldOfView(shot.fieldOfView);
        // A square target gives an aspect ratio of 1, matching the square portrait. The 256 has no
        // other effect on the checks, which compare fractions of the picture.
        camera->SetTargetSize(engine::Vec2(256, 256));
        camera->transform().SetPosition(shot.eye);
        // The look direction runs from the eye to the target. Reversed, it would put the head
        // behind the camera and the depth check on top.z would fail.
        camera->transform().SetRotation(engine::QuatLookRotation(shot.target - shot.eye));
    }
    // x and y are the fractions of the picture, and z is the depth, positive for a point in front
    // of the camera.
    Vec3 Viewport(const Vec3& p) const { return camera->WorldToViewportPoint(p); }
    TestWorld world;
    engine::Camera* camera = nullptr;
};

TEST(PortraitFraming, TheHeadFillsTheTopAndTheShouldersTheRest) {
    struct Case {
        const char* name;
        Vec3 headMin, headMax, facing;
    };
    const Case cases[] = {
        {"a hero facing the player", Vec3(-0.12f, 1.55f, -0.12f), Vec3(0.12f, 1.82f, 0.12f), Vec3(0, 0, 1)},
        {"a tall brute facing right", Vec3(2.8f, 2.0f, 4.8f), Vec3(3.2f, 2.4f, 5.2f), Vec3(1, 0, 0)},
        {"a small thug facing away, box given upside down", Vec3(0.1f, 1.6f, 0.1f), Vec3(-0.1f, 1.4f, -0.1f),
         Vec3(0, 0.3f, -2)},
        {"no facing at all", Vec3(-0.1f, 1.4f, -0.1f), Vec3(0.1f, 1.6f, 0.1f), Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const game::PortraitShot shot = game::FrameHeadAndShoulders(c.headMin, c.headMax, c.facing);
        const ShotCamera view(shot);
        // One case gives its corners swapped, so the box is sorted per axis first. There y runs
        // from 1.6 to 1.4, which becomes lo.y 1.4 and hi.y 1.6; unsorted, the crown and the chin
        // would trade places.
        const Vec3 lo = glm::min(c.headMin, c.headMax), hi = glm::max(c.headMin, c.headMax);
        const Vec3 center = (lo + hi) * 0.5f;
        const Vec3 top = view.Viewport(Vec3(center.x, hi.y, center.z));
        const Vec3 chin = view.Viewport(Vec3(center.x, lo.y, center.z));
        EXPECT_GT(top.z, 0) << "the head is in front of the camera";
        EXPECT_NEAR(top.x, 0.5f, 0.05f) << "centred";
        // The crown must land between 0.84 and 0.97 and the chin between 0.42 and 0.6, so the head
        // takes from 24 to 55 percent of the picture's height whatever the size of the fighter.
        EXPECT_GT(top.y, 0.84f) << "little headroom";
        EXPECT_LT(top.y, 0.97f) << "the head is not cut";
        EXPECT_GT(chin.y, 0.42f);
        EXPECT_LT(chin.y, 0.6f) << "the lower half is the shoulders";
        // Only the horizontal part of the facing counts: (0, 0.3, -2) is compared as (0, 0, -2). A
        // zero facing falls back to +Z, because normalizing a zero vector gives no usable
        // direction.
        Vec3 facing(c.facing.x, 0, c.facing.z);
        if (glm::length(facing) < 1e-6f) {
            facing = Vec3(0, 0, 1);
        }
        const Vec3 toEye = shot.eye - shot.target;
        // Both vectors are flat and of unit length, so the dot product is the cosine of the turn.
        // Between 0.8 and 0.95 the eye stands roughly 18 to 37 degrees off the front, to either
        // side.
        EXPECT_GT(glm::dot(glm::normalize(Vec3(toEye.x, 0, toEye.z)), glm::normalize(facing)), 0.8f)
            << "seen from the front, a little turned";
        EXPECT_LT(glm::dot(glm::normalize(Vec3(toEye.x, 0, toEye.z)), glm::normalize(facing)), 0.95f);
    }
}

// A HUD portrait image with the silhouette's pieces under it.
struct PortraitImage {
    PortraitImage() {
        image = world->CreateGameObject("Portrait")->AddComponent<engine::Image>();
        // Starting fully transparent lets the test see ShowPortrait turn the image opaque white
        // for a picture and back to alpha 0 without one.
        image->SetColor(engine::Color{0, 0, 0, 0});
        // The pieces are children of the image's object, since ShowPortrait is handed only the
        // image and the look. Their order here is the order in which the test pairs them with
        // colour slots.
        for (const char* name : {"Shoulders", "Head", "Mask"}) {
            pieces.push_back(
                world->CreateGameObject(name, &image->gameObject())->AddComponent<engine::Image>());
        }
        look = world->CreateGameObject("Model")->AddComponent<engine::FigureLook>();
        // The three colours differ from one another, so a piece that takes its colour from the
        // wrong slot fails the comparison.
        look->SetSlotColor(engine::FigureSlot::Primary, engine::Color{0.1f, 0.2f, 0.9f, 1});
        look->SetSlotColor(engine::FigureSlot::Skin, engine::Color{0.5f, 0.35f, 0.25f, 1});
        look->SetSlotColor(engine::FigureSlot::Hair, engine::Color{0.9f, 0.9f, 0.1f, 1});
    }
    TestWorld world;
    engine::Image* image = nullptr;
    std::vector<engine::Image*> pieces;
    engine::FigureLook* look = nullptr;
};

TEST(PortraitChoice, APictureHidesTheSilhouetteAndWithoutOneTheSilhouetteWearsTheFightersColours) {
    PortraitImage p;
    game::ShowPortrait(*p.image, "Portrait/Fighters/Strand", p.look);
    EXPECT_EQ(p.image->Texture(), "Portrait/Fighters/Strand");
    EXPECT_EQ(p.image->GetColor(), (engine::Color{1, 1, 1, 1})) << "the picture untinted";
    for (const engine::Image* piece : p.pieces) {
        EXPECT_FALSE(piece->gameObject().ActiveSelf()) << piece->gameObject().Name();
    }

    // The same image is used again, so this also proves that the pieces hidden by the first call
    // are switched back on.
    game::ShowPortrait(*p.image, "", p.look);
    EXPECT_EQ(p.image->Texture(), "");
    EXPECT_EQ(p.image->GetColor().a, 0) << "the holder itself shows nothing";
    // Matched by index with the pieces: Shoulders wear Primary, Head wears Skin and Mask wears
    // Hair.
    const std::array<engine::FigureSlot, 3> slots{engine::FigureSlot::Primary, engine::FigureSlot::Skin,
                                                  engine::FigureSlot::Hair};
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_TRUE(p.pieces[i]->gameObject().ActiveSelf());
        EXPECT_EQ(p.pieces[i]->GetColor(), p.look->SlotColor(slots[i])) << p.pieces[i]->gameObject().Name();
    }

    // A fighter without a look keeps the silhouette's own colours.
    const engine::Color before = p.pieces[0]->GetColor();
    // The previous call left the shoulders in the look's primary colour, and a null look has to
    // leave that colour alone.
    game::ShowPortrait(*p.image, "", nullptr);
    EXPECT_EQ(p.pieces[0]->GetColor(), before);
}

// A fighter built from `path` in `world`, or, when it does not load, an object that only names it.
engine::GameObject& Fighter(TestWorld& world, const std::string& path) {
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(path);
    engine::GameObject* fighter = source != nullptr ? engine::Instantiate(*source) : nullptr;
    if (fighter == nullptr) {
        fighter = world->CreateGameObject("Named");
        // The path is kept even though nothing was built from it, so Prepare still has a template
        // name to work with and to log.
        fighter->SetSourceTemplate(path);
    }
    return *fighter;
}

// Headless the fighter's picture is named as in a window, so the HUD holds the same; it is not drawn.
TEST(PortraitChoice, HeadlessThePictureIsNamedButNothingIsBuilt) {
    // The content root and the component types have to be in place before the first template is
    // loaded.
    engine::Resources::SetContentRoot(KA_CONTENT_DIR);
    app::RegisterEverything();
    TestWorld world;
    engine::InstallPhysics(world.world());
    engine::GameObject& strand = Fighter(world, "Fighters/Strand");
    engine::GameObject& unnamed = *world->CreateGameObject("Unnamed");
    world.Step();
    // Capturing and counting start only after the fighters are built and the world has stepped, so
    // log lines and objects from the setup cannot disturb the checks below.
    LogCapture log;
    const size_t objects = world->AllObjects().size();
    EXPECT_EQ(game::FighterPortraits::Find(world.world(), strand), "") << "not prepared yet";
    EXPECT_EQ(game::FighterPortraits::Prepare(world.world(), strand), "Portrait/Fighters/Strand");
    EXPECT_EQ(game::FighterPortraits::Find(world.world(), strand), "Portrait/Fighters/Strand");
    EXPECT_EQ(game::FighterPortraits::Prepare(world.world(), unnamed), "") << "built from no template";
    EXPECT_EQ(world->AllObjects().size(), objects);
    EXPECT_TRUE(log.Lines().empty()) << "headless is not a fault";
}

// Portraits drawn for real, on the offscreen GL driver.
class PortraitRenderTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use _render
    // without checking it for null.
    void SetUp() override {
        std::string error;
        _platform = render_testing::OpenOffscreenWindow(error, 320, 240);
        ASSERT_NE(_platform, nullptr) << error;
        engine::Resources::SetContentRoot(KA_CONTENT_DIR);
        app::RegisterEverything();
        // The game's layer names, which fighter templates use.
        engine::InstallPhysics(_world.world());
        auto render = engine::InstallRendering(_world.world(), *_platform);
        ASSERT_TRUE(render) << render.GetError().message;
        _render = *render;
    }

    // Declared before _world, and so destroyed after it: the renderer installed in the world
    // refers to this platform and must not outlive it.
    std::unique_ptr<engine::Platform> _platform;
    TestWorld _world;
    engine::RenderSystem* _render = nullptr;
};

// What a portrait's pixels hold (rows from the top).
struct PortraitPixels {
    // covered counts nearly opaque pixels, cornersClear the fully transparent ones in the two top
    // corners, shirtBelow clothes colours in the bottom third, skinAbove skin tones in the upper
    // half, and all is the picture's area.
    int covered = 0, cornersClear = 0, shirtBelow = 0, skinAbove = 0, all = 0;
};

// `clothes`: the look's primary, secondary and accent colours.
PortraitPixels Measure(const std::vector<uint8_t>& rgba, int width, int height,
                       const std::array<engine::Color, 3>& clothes) {
    PortraitPixels m;
    m.all = width * height;
    // The tolerance is wide because lighting shifts the colours: a wanted 0.5 accepts bytes
    // between about 51 and 204. All three channels must agree before a pixel counts as clothes.
    const auto near = [](uint8_t channel, float wanted) {
        return std::abs(channel / 255.0f - wanted) < 0.3f;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel, row by row: in a picture 256 wide, the pixel at x 3, y 2
            // starts at byte (2 * 256 + 3) * 4 = 2060.
            const uint8_t* px = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Half-transparent edge pixels count neither as covered nor as clear, since a clear
            // corner needs an alpha of exactly 0.
            const bool opaque = px[3] > 200;
            m.covered += opaque ? 1 : 0;
            m.cornersClear += (x < 8 || x >= width - 8) && y < 8 && px[3] == 0 ? 1 : 0;
            // Lit and shaded, the clothes stay near their own colours.
            bool clothed = false;
            for (const engine::Color& c : clothes) {
                clothed = clothed || (near(px[0], c.r) && near(px[1], c.g) && near(px[2], c.b));
            }
            m.shirtBelow += opaque && y > height * 2 / 3 && clothed ? 1 : 0;
            // Skin is told by its order of channels, red over green over blue, with a minimum
            // brightness. Grey fails because its channels are equal.
            m.skinAbove +=
                opaque && y < height / 2 && px[0] > 110 && px[1] > 60 && px[1] < px[0] && px[2] < px[1];
        }
    }
    return m;
}

TEST_F(PortraitRenderTest, EveryFightersPortraitShowsHisHeadAndShirtOnAClearBackground) {
    const char* const fighters[] = {"Fighters/Strand",      "Fighters/Bastion",    "Fighters/Rico",
                                    "Fighters/Mara",        "Fighters/Brick",      "Fighters/ThugLight",
                                    "Fighters/ThugBruiser", "Fighters/Kickboxer",  "Fighters/KnifePunk",
                                    "Fighters/Boss",        "Fighters/SpecialBoss"};
    for (const char* fighter : fighters) {
        SCOPED_TRACE(fighter);
        engine::GameObject& model = Fighter(_world, fighter);
        // Counted after the model is built, so a difference after Prepare could only come from
        // Prepare itself.
        const size_t objects = _world->AllObjects().size();
        const std::string name = game::FighterPortraits::Prepare(_world.world(), model);
        ASSERT_EQ(name, std::string("Portrait/") + fighter);
        EXPECT_EQ(_world->AllObjects().size(), objects) << "the model is built in a studio of its own";
        EXPECT_EQ(&engine::World::Current(), &_world.world());
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(_render->GetRenderer().ReadTexturePixels(name, width, height, rgba));
        ASSERT_EQ(width, game::FighterPortraits::Size);
        ASSERT_EQ(height, game::FighterPortraits::Size);
        // The shirt's colour, from the model in the level's world.
        const auto* look = model.GetComponentInChildren<engine::FigureLook>(true);
        // The array holds copies of the colours, because the model and its look are destroyed
        // before Measure runs.
        const std::array<engine::Color, 3> clothes{look->SlotColor(engine::FigureSlot::Primary),
                                                   look->SlotColor(engine::FigureSlot::Secondary),
                                                   look->SlotColor(engine::FigureSlot::Accent)};
        // Once drawn it is kept and found again without a second picture.
        EXPECT_EQ(game::FighterPortraits::Find(_world.world(), model), name);
        // Each model is removed before the next one is built, so the fighters do not pile up in
        // the level's world.
        _world->Destroy(&model);
        _world.Step();

        const PortraitPixels m = Measure(rgba, width, height, clothes);
        EXPECT_GT(m.covered, m.all / 5) << "the fighter fills the picture";
        EXPECT_LT(m.covered, m.all * 9 / 10) << "with clear background around him";
        // This is an exact count: two corners of 8 by 8 make 128 pixels, and a single one that is
        // not fully transparent fails the test.
        EXPECT_EQ(m.cornersClear, 2 * 8 * 8) << "the top corners are background";
        EXPECT_GT(m.shirtBelow, m.all / 40) << "his clothes across the bottom";
        EXPECT_GT(m.skinAbove, m.all / 150) << "his face above it";
    }
}

// Whether a fighter has a picture is the same with a renderer and without: a figure without a head
// has none (the silhouette stands in), and one whose model cannot be drawn keeps its picture's name
// (its frame stays plain in the window), so the HUD holds the same either way.
TEST_F(PortraitRenderTest, AFightersPictureIsTheSameWithoutARendererAndWhenDrawingFails) {
    // This world gets physics but no rendering, so each case runs Prepare once with a renderer and
    // once without and expects the same name.
    TestWorld headless;
    engine::InstallPhysics(headless.world());
    struct Case {
        const char* path;
        const char* picture;
        // Null where no particular log line is expected.
        const char* logged;
    };
    const Case cases[] = {
        {"UI/HUD", "", "has no figure with a head; its silhouette stands in"},
        {"Fighters/NoSuchFighter", "", "has no figure with a head; its silhouette stands in"},
        {"Fighters/Strand", "Portrait/Fighters/Strand", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(game::FighterPortraits::Prepare(_world.world(), Fighter(_world, c.path)), c.picture);
        EXPECT_EQ(game::FighterPortraits::Prepare(headless.world(), Fighter(headless, c.path)), c.picture);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(std::string("portrait: the model ") + c.path + " " + c.logged));
        }
    }
    // Strand's figure under a template that does not load: named, but not drawn.
    LogCapture log;
    // The figure in the world has a head, so a name is given from the changed path, while drawing
    // needs the template behind that path and cannot load it. This separates having a name from
    // having a texture.
    engine::GameObject& renamed = Fighter(_world, "Fighters/Strand");
    renamed.SetSourceTemplate("Fighters/Vanished");
    EXPECT_EQ(game::FighterPortraits::Prepare(_world.world(), renamed), "Portrait/Fighters/Vanished");
    EXPECT_TRUE(log.Contains("portrait: the model Fighters/Vanished does not load; its frame stays plain"));
    EXPECT_FALSE(_render->GetRenderer().HasTexture("Portrait/Fighters/Vanished"));
}

} // namespace
