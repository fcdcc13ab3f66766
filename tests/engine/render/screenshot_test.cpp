/*
 * Builds small scenes in code, saves them as PNG files, reads those back and measures what share
 * of the pixels around a point has an expected hue. The points come from the camera's projection,
 * from a RectTransform's screen rectangle or from the canvas centre, and all count from the bottom
 * left. SetUp installs the UI and the rendering into an empty world, and each test adds its own
 * objects. Tests that use the figures, the label or the bar must call BuildArena first.
 */
#include "offscreen_window.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/graphics/figure.h"
#include "engine/graphics/light.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/test_figure.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <tuple>

namespace {

using namespace engine;

// An RGBA image stored top row first. At does no bounds check, so a caller first makes sure of the
// size; when the file cannot be opened, the width and height stay 0.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixel at screen coordinates (origin bottom-left, like the UI and the camera).
    const uint8_t* At(int x, int y) const {
        // In a picture of 1280×720, At(940, 360) is in row 359, at byte (359 * 1280 + 940) * 4 =
        // 1841840.
        return rgba.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
    }
};

Picture ReadPng(const std::string& file) {
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the offset in At
    // relies on. The file's own count goes into channels and is not used.
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (data != nullptr) {
        // The pixels are copied into the vector, so stb_image's buffer can be freed at once.
        p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
    }
    return p;
}

enum class Hue { Red, Blue, Green, White };

// Compares channels with each other for the colours, so a shaded surface still matches: (120, 10,
// 10) is Red, but (70, 40, 40) is too grey. A pixel matches at most one of Red, Blue and Green.
// White looks only at brightness, so (255, 201, 201) is both Red and White.
bool Matches(const uint8_t* px, Hue hue) {
    const int r = px[0], g = px[1], b = px[2];
    switch (hue) {
    case Hue::Red:
        return r > g + 50 && r > b + 50;
    case Hue::Blue:
        return b > r + 50 && b > g + 30;
    case Hue::Green:
        return g > r + 60 && g > b + 60;
    case Hue::White:
        return r > 200 && g > 200 && b > 200;
    }
    return false;
}

// Share of pixels of the hue in a box around a screen point.
float HueShare(const Picture& p, Vec2 center, int radius, Hue hue) {
    // The box is 2 * radius + 1 pixels wide: radius 6 gives 169 pixels, and a share above 0.8 then
    // takes at least 136 hits.
    int hits = 0, total = 0;
    for (int y = static_cast<int>(center.y) - radius; y <= static_cast<int>(center.y) + radius; ++y) {
        for (int x = static_cast<int>(center.x) - radius; x <= static_cast<int>(center.x) + radius; ++x) {
            // Pixels outside the picture count neither as hits nor in the total, so a box at the
            // edge is judged by its visible part.
            if (x >= 0 && y >= 0 && x < p.width && y < p.height) {
                ++total;
                hits += Matches(p.At(x, y), hue) ? 1 : 0;
            }
        }
    }
    // A box wholly outside the picture has a share of 0 for every hue.
    return total > 0 ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

// Samples a square in the middle of the rectangle, not all of it. A rectangle of 146×36 gives
// radius 18 - 2 = 16, so 33×33 pixels, which keeps the edges out. If the shorter side is below 4
// pixels the radius is negative, no pixel is looked at and the share is 0.
float HueShareIn(const Picture& p, const Rect& r, Hue hue) {
    return HueShare(p, r.Center(), static_cast<int>(std::min(r.width, r.height) * 0.5f) - 2, hue);
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _platform = render_testing::OpenOffscreenWindow(error);
        ASSERT_NE(_platform, nullptr) << error;
        InstallUi(_world.world());
        auto render = InstallRendering(_world.world(), *_platform);
        ASSERT_TRUE(render) << render.GetError().message;
        _render = *render;
        // The process id keeps test processes that run side by side from overwriting each other's
        // file.
        _file =
            (std::filesystem::temp_directory_path() / ("ka_screenshot_" + std::to_string(getpid()) + ".png"))
                .string();
    }
    // Removing a file that does not exist is no error, so tests that write none pass here too.
    // ScreenshotAtFrameWritesThatFrameOnce also needs the file of an earlier test gone, as it
    // checks that none exists yet.
    void TearDown() override { std::filesystem::remove(_file); }

    // A square image in the middle of `parent`, drawn over it.
    Image& AddCenteredSquare(GameObject& parent, const char* sprite, float side, const Color& color) {
        GameObject* object = _world.world().CreateGameObject(sprite, &parent);
        auto* rect = object->AddComponent<RectTransform>();
        // Both anchors are the parent's centre, so the size delta is the full size of the square.
        // The returned image leads to the object that the next square can be nested in.
        rect->SetAnchors(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
        rect->SetSizeDelta(Vec2(side, side));
        auto* image = object->AddComponent<Image>();
        image->SetSprite(sprite);
        image->SetColor(color);
        return *image;
    }

    void BuildArena() {
        World& w = _world.world();
        GameObject* cameraObject = w.CreateGameObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        // The camera stands behind z = 0 and looks along +z, tilted 5 degrees down, so the figures
        // at x = -1.2 and x = 1.2 appear left and right of the middle.
        cameraObject->transform().SetPosition(Vec3(0, 1.4f, -6));
        cameraObject->transform().SetEulerAngles(Vec3(5, 0, 0));
        cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color{0.1f, 0.1f, 0.12f, 1});
        GameObject* sun = w.CreateGameObject("Sun");
        sun->transform().SetEulerAngles(Vec3(50, -30, 0));
        sun->AddComponent<Light>();
        GameObject* floor = w.CreateGameObject("Floor");
        auto* floorMesh = floor->AddComponent<MeshRenderer>();
        floorMesh->SetMesh(PrimitiveMesh::Plane);
        floorMesh->SetSize(Vec3(20, 1, 40));
        // The floor's channels lie within about 18 of 255 of each other, too close for this colour
        // to match Red, Blue or Green.
        floorMesh->GetMaterial().SetColor(Color{0.45f, 0.42f, 0.38f, 1});
        _red =
            BuildTestFigure(w, "Red", Vec3(-1.2f, 0, 0), Color{0.9f, 0.05f, 0.05f, 1}, Color{0.6f, 0, 0, 1});
        _blue =
            BuildTestFigure(w, "Blue", Vec3(1.2f, 0, 0), Color{0.05f, 0.15f, 0.95f, 1}, Color{0, 0, 0.6f, 1});

        GameObject* canvasObject = w.CreateGameObject("HUD");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>()->SetReferenceResolution(Vec2(1280, 720));
        GameObject* label = w.CreateGameObject("Label", canvasObject);
        _label = label->AddComponent<RectTransform>();
        // Anchor and pivot are both the top left corner. On a canvas of 1280×720 the label then
        // spans x from 40 to 440 and y from 600 to 690.
        _label->SetAnchors(Vec2(0, 1), Vec2(0, 1));
        _label->SetPivot(Vec2(0, 1));
        _label->SetAnchoredPosition(Vec2(40, -30));
        _label->SetSizeDelta(Vec2(400, 90));
        auto* text = label->AddComponent<Text>();
        text->SetText("KNUCKLE");
        text->SetFontSize(72);
        text->SetBold(true);
        text->SetAlignment(TextAnchor::MiddleLeft);
        GameObject* bar = w.CreateGameObject("Bar", canvasObject);
        _bar = bar->AddComponent<RectTransform>();
        // Anchor and pivot are both the middle of the bottom edge, so the bar starts at x = 640 -
        // 300 = 340. A quarter of its 600 pixels is filled, up to x = 490.
        _bar->SetAnchors(Vec2(0.5f, 0), Vec2(0.5f, 0));
        _bar->SetPivot(Vec2(0.5f, 0));
        _bar->SetAnchoredPosition(Vec2(0, 40));
        _bar->SetSizeDelta(Vec2(600, 40));
        auto* image = bar->AddComponent<Image>();
        image->SetColor(Color{0.1f, 0.9f, 0.2f, 1});
        image->SetFill(FillMethod::Horizontal);
        image->SetFillAmount(0.25f);
    }

    std::unique_ptr<Platform> _platform;
    testing_support::TestWorld _world;
    RenderSystem* _render = nullptr;
    std::string _file;
    // These pointers are set by BuildArena and stay null in tests that do not call it.
    GameObject* _red = nullptr;
    GameObject* _blue = nullptr;
    RectTransform* _label = nullptr;
    RectTransform* _bar = nullptr;
};

TEST_F(ScreenshotTest, FiguresAppearAtTheirProjectedPositionsAndTheHudWhereTheCanvasPutsIt) {
    BuildArena();
    _world.Step(2);
    ASSERT_TRUE(_render->SaveScreenshot(_world.world(), _file));
    const Picture picture = ReadPng(_file);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // Each figure's chest colour shows where the camera projects the chest, and not at the other's.
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Adding 1.35 to the root position gives the chest height at which the figure's own colour is
    // expected.
    const Vec3 redChest = camera->WorldToScreenPoint(_red->transform().Position() + Vec3(0, 1.35f, 0));
    const Vec3 blueChest = camera->WorldToScreenPoint(_blue->transform().Position() + Vec3(0, 1.35f, 0));
    ASSERT_LT(redChest.x, blueChest.x) << "a figure at smaller x projects further left";
    EXPECT_GT(HueShare(picture, Vec2(redChest), 6, Hue::Red), 0.8f);
    EXPECT_GT(HueShare(picture, Vec2(blueChest), 6, Hue::Blue), 0.8f);
    EXPECT_LT(HueShare(picture, Vec2(redChest), 6, Hue::Blue), 0.05f);
    EXPECT_LT(HueShare(picture, Vec2(blueChest), 6, Hue::Red), 0.05f);

    // The bar is filled a quarter from the left: green there, background in the rest.
    const Rect bar = _bar->ScreenRect();
    EXPECT_EQ(bar, (Rect{340, 40, 600, 40}));
    // Both rectangles keep away from the end of the fill at x = 490: this one stops at 488, and
    // the empty one runs from 520 to 910.
    const Rect filled{bar.x + 2, bar.y + 2, bar.width * 0.25f - 4, bar.height - 4};
    const Rect empty{bar.x + bar.width * 0.3f, bar.y + 2, bar.width * 0.65f, bar.height - 4};
    EXPECT_GT(HueShareIn(picture, filled, Hue::Green), 0.95f);
    EXPECT_LT(HueShareIn(picture, empty, Hue::Green), 0.02f);

    // The text's white glyphs fill part of its rectangle and nothing white lies just outside it.
    const Rect label = _label->ScreenRect();
    // Counts over the whole label of 400×90 = 36000 pixels. The bound of 2000 asks for about 6%
    // white, which shows that text is there without fixing the exact glyph shapes.
    int inside = 0;
    for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.height); ++y) {
        for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.width); ++x) {
            inside += Matches(picture.At(x, y), Hue::White) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 2000);
    // The box is centred 60 pixels right of the label with radius 20, so it covers x from 480 to
    // 520 while the label ends at 440.
    EXPECT_LT(
        HueShare(picture, Vec2(label.x + label.width + 60, label.y + label.height * 0.5f), 20, Hue::White),
        0.01f);
}

// HUD quads switch between the plain, vignette and shaped UI programs; the picture keeps their order.
TEST_F(ScreenshotTest, HudQuadsOverlapInHierarchyOrderAcrossShapes) {
    World& w = _world.world();
    GameObject* canvasObject = w.CreateGameObject("HUD");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution(Vec2(1280, 720));
    // Under everything a white vignette over the whole screen, white only towards the corners.
    GameObject* vignette = w.CreateGameObject("Vignette", canvasObject);
    auto* vignetteRect = vignette->AddComponent<RectTransform>();
    // Anchors at opposite corners with a size delta of zero stretch the image over the whole
    // canvas.
    vignetteRect->SetAnchors(Vec2(0, 0), Vec2(1, 1));
    vignetteRect->SetSizeDelta(Vec2(0, 0));
    auto* vignetteImage = vignette->AddComponent<Image>();
    vignetteImage->SetSprite("Vignette");
    vignetteImage->SetColor(Color{1, 1, 1, 1});
    GameObject* parent = canvasObject;
    // Each child is drawn over its parent: a red square, a blue circle on it, a green square on that.
    for (const auto& [sprite, side, color] : {std::tuple{"", 400.0f, Color{0.9f, 0.1f, 0.1f, 1}},
                                              std::tuple{"Circle", 300.0f, Color{0.1f, 0.1f, 0.9f, 1}},
                                              std::tuple{"", 100.0f, Color{0.1f, 0.9f, 0.1f, 1}}}) {
        // The new square becomes the next parent, so the three are nested and all share the centre
        // (640, 360).
        parent = &AddCenteredSquare(*parent, sprite, side, color).gameObject();
    }
    ASSERT_TRUE(_render->SaveScreenshot(w, _file));
    const Picture picture = ReadPng(_file);
    ASSERT_EQ(picture.width, 1280);
    const Vec2 center(640, 360);
    // Half the green square is 50 pixels, the circle's radius is 150 and half the red square is
    // 200. The samples step outwards through these.
    EXPECT_GT(HueShare(picture, center, 20, Hue::Green), 0.95f);
    EXPECT_GT(HueShare(picture, center + Vec2(100, 0), 10, Hue::Blue), 0.95f);
    // The point is about 184 pixels from the centre, and even the nearest corner of its box is
    // about 172 away. That is outside a circle of radius 150 but would be inside a square of the
    // same width.
    EXPECT_GT(HueShare(picture, center + Vec2(130, 130), 8, Hue::Red), 0.95f) << "the circle is round";
    EXPECT_GT(HueShare(picture, center + Vec2(180, 180), 10, Hue::Red), 0.95f);
    EXPECT_GT(HueShare(picture, Vec2(8, 8), 6, Hue::White), 0.95f);
    EXPECT_LT(HueShare(picture, center + Vec2(300, 0), 10, Hue::White), 0.05f);
    // The White test alone would let a faint veil through: (100, 100, 100) is not White, yet its
    // sum of 300 fails here.
    const uint8_t* beside = picture.At(940, 360);
    EXPECT_LT(beside[0] + beside[1] + beside[2], 80) << "the vignette is clear near the middle";
}

// A picture drawn into a texture shows through its image's outline, the right way up, between the
// plain quads under and over it, which the cheaper UI shader draws.
TEST_F(ScreenshotTest, ATexturedImageShowsItsPictureInItsPlaceAmongPlainQuads) {
    {
        // The picture: a green wall filling its top half over a blue background.
        World studio;
        // The picture is built in a world of its own, which is destroyed at the end of this block.
        // The texture called "Picture" must therefore outlast the objects it was drawn from.
        GameObject* stage = studio.CreateUnderConstruction("Studio", nullptr);
        GameObject* wall = studio.CreateUnderConstruction("Wall", stage);
        // The wall is 20 high and centred at y = 10, so its lower edge is level with the eye at y
        // = 0. That puts the border between green and blue halfway up the picture.
        wall->transform().SetPosition(Vec3(0, 10, 5));
        auto* mesh = wall->AddComponent<MeshRenderer>();
        mesh->SetMesh(PrimitiveMesh::Box);
        mesh->SetSize(Vec3(40, 20, 1));
        mesh->GetMaterial().SetColor(Color{0.1f, 0.9f, 0.1f, 1});
        // The studio has no light, so the wall is unlit to show its colour as set.
        mesh->GetMaterial().SetUnlit(true);
        GameObject* eye = studio.CreateUnderConstruction("Eye", stage);
        auto* camera = eye->AddComponent<Camera>();
        camera->SetBackgroundColor(Color{0.1f, 0.1f, 0.9f, 1});
        ASSERT_TRUE(_render->RenderToTexture(*stage, *camera, "Picture", 128, 128));
    }
    World& w = _world.world();
    GameObject* canvasObject = w.CreateGameObject("HUD");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution(Vec2(1280, 720));
    // A red square, the picture on it cut to a rounded square, a white square on the picture.
    Image& under = AddCenteredSquare(*canvasObject, "", 500, Color{0.9f, 0.1f, 0.1f, 1});
    Image& shown = AddCenteredSquare(under.gameObject(), "Rounded", 400, Color{1, 1, 1, 1});
    shown.SetTexture("Picture");
    AddCenteredSquare(shown.gameObject(), "", 60, Color{1, 1, 1, 1});
    ASSERT_TRUE(_render->SaveScreenshot(w, _file));
    const Picture picture = ReadPng(_file);
    ASSERT_EQ(picture.width, 1280);
    const Vec2 center(640, 360);
    // The boxes reach from 100 to 140 pixels above and below the centre, inside the picture's half
    // side of 200 and clear of the white square's 30. A picture drawn upside down would swap the
    // two hues.
    EXPECT_GT(HueShare(picture, center + Vec2(0, 120), 20, Hue::Green), 0.95f) << "the wall above";
    EXPECT_GT(HueShare(picture, center + Vec2(0, -120), 20, Hue::Blue), 0.95f) << "the background below";
    EXPECT_GT(HueShare(picture, center, 20, Hue::White), 0.95f) << "the square over the picture";
    // This point is inside the picture's full square of 400 but in the part that rounding cuts
    // away, so the red square below must show.
    EXPECT_GT(HueShare(picture, center + Vec2(195, 195), 3, Hue::Red), 0.95f) << "the rounded corner";
    // The box covers 210 to 240 pixels from the centre, between the picture's edge at 200 and the
    // red square's at 250.
    EXPECT_GT(HueShare(picture, center + Vec2(225, 0), 15, Hue::Red), 0.95f);
}

// Boxes are lit once per face and round meshes per pixel: facing the light alike, they agree.
TEST_F(ScreenshotTest, BoxFacesAndRoundMeshesAreLitAlike) {
    struct Case {
        const char* name;
        Color color, emission;
        bool unlit;
    };
    const Case cases[] = {
        {"lit", Color{0.6f, 0.3f, 0.2f, 1}, Color{0, 0, 0, 1}, false},
        {"lit and glowing", Color{0.3f, 0.5f, 0.2f, 1}, Color{0.2f, 0.1f, 0.3f, 1}, false},
        {"unlit and glowing", Color{0.2f, 0.3f, 0.5f, 1}, Color{0.3f, 0.1f, 0.1f, 1}, true},
    };
    World& w = _world.world();
    GameObject* cameraObject = w.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vec3(0, 6, 0));
    // The camera looks straight down, the same way as the light, so the faces it sees from above
    // are the ones lit head-on.
    cameraObject->transform().SetEulerAngles(Vec3(90, 0, 0));
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color{0, 0, 0, 1});
    GameObject* sun = w.CreateGameObject("Sun");
    sun->transform().SetEulerAngles(Vec3(90, 0, 0)); // straight down, onto the tops
    sun->AddComponent<Light>();
    std::vector<MeshRenderer*> meshes;
    for (const auto& [name, mesh, x] :
         {std::tuple{"Box", PrimitiveMesh::Box, -1.0f}, std::tuple{"Sphere", PrimitiveMesh::Sphere, 1.0f}}) {
        GameObject* object = w.CreateGameObject(name);
        object->transform().SetPosition(Vec3(x, 0, 0));
        meshes.push_back(object->AddComponent<MeshRenderer>());
        meshes.back()->SetMesh(mesh);
        // Without shadows the brightness of each mesh depends on its own lighting alone.
        meshes.back()->SetCastShadows(false);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (MeshRenderer* mesh : meshes) {
            mesh->GetMaterial().SetColor(c.color);
            mesh->GetMaterial().SetEmission(c.emission);
            mesh->GetMaterial().SetUnlit(c.unlit);
        }
        ASSERT_TRUE(_render->SaveScreenshot(w, _file));
        const Picture picture = ReadPng(_file);
        ASSERT_EQ(picture.width, 1280);
        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        // The tops are taken at y = 0.5, half the height of a mesh left at its default size.
        const Vec3 boxTop = camera->WorldToScreenPoint(Vec3(-1, 0.5f, 0));
        const Vec3 sphereTop = camera->WorldToScreenPoint(Vec3(1, 0.5f, 0));
        // The sphere's brightest pixel faces straight up, as the box's whole top does.
        const uint8_t* box = picture.At(static_cast<int>(boxTop.x), static_cast<int>(boxTop.y));
        const uint8_t* brightest = nullptr;
        // Only a small spot of the sphere faces the light squarely, so a box of 61×61 pixels
        // around its projected top is searched for the largest channel sum. The first pixel is
        // taken as it is, and of equal ones the first found stays.
        for (int y = static_cast<int>(sphereTop.y) - 30; y <= static_cast<int>(sphereTop.y) + 30; ++y) {
            for (int x = static_cast<int>(sphereTop.x) - 30; x <= static_cast<int>(sphereTop.x) + 30; ++x) {
                const uint8_t* px = picture.At(x, y);
                if (brightest == nullptr ||
                    px[0] + px[1] + px[2] > brightest[0] + brightest[1] + brightest[2]) {
                    brightest = px;
                }
            }
        }
        for (int channel = 0; channel < 3; ++channel) {
            // A difference of up to 3 in 255 is allowed for rounding and for a sphere pixel that
            // does not face exactly upwards.
            EXPECT_NEAR(box[channel], brightest[channel], 3) << "channel " << channel;
        }
        // Two black surfaces would also agree with each other, so the box must show some
        // brightness.
        EXPECT_GT(box[0] + box[1] + box[2], 60) << "the box is drawn at all";
    }
}

TEST_F(ScreenshotTest, ScreenshotAtFrameWritesThatFrameOnce) {
    BuildArena();
    _render->ScreenshotAtFrame(_file, 3);
    // Frames count from 0 here: the three steps are frames 0, 1 and 2, so the file must not exist
    // until the fourth step draws frame 3.
    _world.Step(3);
    EXPECT_FALSE(std::filesystem::exists(_file));
    EXPECT_TRUE(_render->ScreenshotPending());
    _world.Step(1);
    EXPECT_TRUE(std::filesystem::exists(_file));
    EXPECT_FALSE(_render->ScreenshotPending());
    EXPECT_FALSE(_render->ScreenshotFailed());
}

TEST_F(ScreenshotTest, UnwritableScreenshotFileIsReportedNotFatal) {
    BuildArena();
    // The folder does not exist, so the call has to return false; a crash or an uncaught exception
    // would fail the test as well.
    EXPECT_FALSE(_render->SaveScreenshot(_world.world(), "/nonexistent-folder/shot.png"));
}

} // namespace

// The shader draws each named shape's outline: a point in one shape's outline lies outside another's.
TEST_F(ScreenshotTest, NamedShapesDrawTheirOwnOutline) {
    World& w = _world.world();
    GameObject* canvasObject = w.CreateGameObject("HUD");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>()->SetReferenceResolution(Vec2(1280, 720));
    GameObject* shape = w.CreateGameObject("Shape", canvasObject);
    auto* rect = shape->AddComponent<RectTransform>();
    // The side of 200 turns uv into pixels by a factor of 100: uv (-0.8, 0) is 80 pixels left of
    // the shape's centre.
    rect->SetSizeDelta(Vec2(200, 200));
    auto* image = shape->AddComponent<Image>();
    image->SetColor(Color{1, 1, 1, 1});
    struct Case {
        const char* sprite;
        Vec2 uv; // -1..1 across the shape
        bool drawn;
    };
    // Some points are used for two shapes, so one outline cannot stand in for another: (0.6, 0.3)
    // is outside the triangle but inside the arrow, and (-0.6, 0.6) is the other way round. The
    // point (0.9, 0.9) is about 1.27 from the centre, beyond the circle's radius of 1.
    const Case cases[] = {
        {"Triangle", {-0.8f, 0}, true},     {"Triangle", {0.8f, 0}, true}, // near the tip
        {"Triangle", {-0.6f, 0.6f}, true},  {"Triangle", {0.6f, 0.3f}, false},
        {"Triangle", {-0.5f, 0.9f}, false}, {"Arrow", {-0.6f, 0.6f}, false}, // above the shaft
        {"Arrow", {0.6f, 0.3f}, true},      {"", {0.9f, 0.9f}, true},
        {"Circle", {0.9f, 0.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.uv.x) + ", " + std::to_string(c.uv.y));
        image->SetSprite(c.sprite);
        _world.Step();
        ASSERT_TRUE(_render->SaveScreenshot(w, _file));
        const Picture picture = ReadPng(_file);
        const Rect drawn = rect->ScreenRect();
        const Vec2 at = drawn.Center() + c.uv * drawn.Size() * 0.5f;
        // One comparison serves both outcomes. The box holds 25 pixels, so drawn means at least 23
        // white ones; points near an outline would make the result depend on its smoothing.
        EXPECT_EQ(HueShare(picture, at, 2, Hue::White) > 0.9f, c.drawn);
    }
}
