/*
 * Checks the vertices and draw ranges that UiBatch makes from a canvas, without needing a graphics
 * context. The fixture puts one element on a canvas whose reference resolution equals the screen
 * size, so canvas units and pixels agree until a test enlarges the screen. Tests attach an Image
 * or a Text, rebuild the batch through Build and look at positions, shape parameters, colours,
 * texture coordinates, ranges or the shader picked for a vertex. A quad is six vertices, hence the
 * multiples of six in counts and strides. One font atlas is loaded for the suite and shared by its
 * tests.
 */
#include "engine/render/font_atlas.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace engine;

// What the UI pass would draw, without GL: a 1280×720 canvas with one element under test.
class UiBatchTest : public ::testing::Test {
protected:
    // Loads the atlas once and keeps it as a raw pointer in the static _font, which
    // TearDownTestSuite has to delete because release() gives up the smart pointer's ownership. If
    // loading fails, ASSERT_TRUE returns before the dereference and _font stays null, which delete
    // accepts.
    static void SetUpTestSuite() {
        auto font = FontAtlas::Load(FontAtlas::DefaultDirectory());
        ASSERT_TRUE(font) << font.GetError().message;
        _font = font->release();
    }
    static void TearDownTestSuite() { delete _font; }

    void SetUp() override {
        // The screen size is static state that some tests change, so it is set again before each
        // test. Equal to the reference resolution below, it makes one canvas unit one pixel.
        Screen::SetSize(1280, 720);
        _canvasObject = _world->CreateGameObject("Canvas");
        _canvasObject->AddComponent<RectTransform>();
        _canvas = _canvasObject->AddComponent<Canvas>();
        _canvas->SetReferenceResolution(Vec2(1280, 720));
        _element = _world->CreateGameObject("Element", _canvasObject);
        auto* rect = _element->AddComponent<RectTransform>();
        // With anchors and pivot all at the bottom-left corner, the anchored position is the
        // rectangle's own corner: it spans x 100 to 500 and y 200 to 300, y pointing up. The tests
        // compare against these numbers.
        rect->SetAnchors(Vec2(0, 0), Vec2(0, 0));
        rect->SetPivot(Vec2(0, 0));
        rect->SetAnchoredPosition(Vec2(100, 200));
        rect->SetSizeDelta(Vec2(400, 100));
    }
    // Builds the batch anew from the canvas as it is now. The result refers to the batch's own
    // storage, so the next call changes what an earlier reference shows; a test that compares two
    // builds has to copy what it needs from the first. Without a lookup no picture can be found,
    // and images fall back to their plain shape.
    const std::vector<UiVertex>& Build(const UiTextureLookup* textures = nullptr) {
        _batch.Clear();
        _batch.AddCanvas(*_canvas, _font, textures);
        return _batch.Vertices();
    }
    // Grows an inside-out box around the positions. With no vertices the box stays inside out and
    // its width and height are negative, so the result means something only for a non-empty list.
    static Rect Bounds(const std::vector<UiVertex>& vertices) {
        Vec2 lo(1e9f), hi(-1e9f);
        for (const UiVertex& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    static FontAtlas* _font;
    testing_support::TestWorld _world;
    // The world creates these objects and the fixture never deletes them; the pointers are good
    // for as long as _world lives.
    GameObject* _canvasObject = nullptr;
    Canvas* _canvas = nullptr;
    GameObject* _element = nullptr;
    UiBatch _batch;
};
FontAtlas* UiBatchTest::_font = nullptr;

TEST_F(UiBatchTest, TextSitsInItsRectangleAsAligned) {
    auto* text = _element->AddComponent<Text>();
    text->SetText("Wave 3");
    text->SetFontSize(40);
    struct Case {
        TextAnchor anchor;
        bool left, right, top, bottom; // which edges the text hugs (within 6 px)
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::MiddleCenter, false, false, false, false},
        {TextAnchor::LowerRight, false, true, false, true},
        {TextAnchor::UpperRight, false, true, true, false},
    };
    const Rect area{100, 200, 400, 100};
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        // Bounds returns a value, so the rebuilds in the next lines do not disturb b.
        const Rect b = Bounds(Build());
        SCOPED_TRACE(static_cast<int>(c.anchor));
        EXPECT_EQ(Build().size() % 6, 0u);
        EXPECT_EQ(Build().size(), 6u * 5) << "five visible glyphs, the space draws nothing";
        EXPECT_GE(b.x, area.x - 3);
        EXPECT_LE(b.x + b.width, area.x + area.width + 3);
        EXPECT_GT(b.height, 20);
        EXPECT_LT(b.height, 45);
        // Only a gap below the limit counts as hugging, and that includes a negative one, where a
        // glyph's quad reaches a little past the edge.
        EXPECT_EQ(b.x - area.x < 6, c.left);
        EXPECT_EQ(area.x + area.width - (b.x + b.width) < 6, c.right);
        // The upper edge is y + height because y points up. The vertical limits are wider than the
        // horizontal ones, yet still tell the cases apart: a box less than 45 high, centred in
        // 100, leaves more than 27 above and below, so the middle case hugs neither edge.
        EXPECT_EQ(area.y + area.height - (b.y + b.height) < 12, c.top);
        EXPECT_EQ(b.y - area.y < 14, c.bottom);
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(b.Center().x, area.Center().x, 3);
        }
    }
}

TEST_F(UiBatchTest, TextScalesWithTheCanvasAndBrokenCharactersDrawAsQuestionMarks) {
    auto* text = _element->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("HIT");
    const float width720 = Bounds(Build()).width;
    Screen::SetSize(2560, 1440);
    // Twice the reference resolution gives a canvas scale of 2, so the same text must come out
    // twice as wide in pixels.
    EXPECT_NEAR(Bounds(Build()).width, width720 * 2, 2);
    Screen::SetSize(1280, 720);

    // The literal is split because a hex escape swallows every hex digit after it, so \xfe
    // followed directly by B would be read as one longer escape. The bytes ff and fe never occur
    // in UTF-8 and give one '?' each; c3 opens a two-byte sequence that the end of the string cuts
    // off.
    text->SetText(std::string("A\xff\xfe"
                              "B\xc3"));
    EXPECT_EQ(Build().size(), 6u * 5) << "A, two '?', B and a '?' for the cut-off sequence";
    // Five letters but seven bytes in UTF-8, so five quads show that characters are counted and
    // not bytes.
    text->SetText("Größe");
    EXPECT_EQ(Build().size(), 6u * 5) << "Latin-1 letters are in the atlas";
}

TEST_F(UiBatchTest, InvisibleElementsDrawNothing) {
    auto* image = _element->AddComponent<Image>();
    EXPECT_EQ(Build().size(), 6u);
    // The group sits on the canvas object, not on the element, so this also shows that a parent's
    // alpha reaches its children.
    _canvasObject->AddComponent<CanvasGroup>()->SetAlpha(0);
    EXPECT_TRUE(Build().empty());
    _canvasObject->GetComponent<CanvasGroup>()->SetAlpha(1);
    image->SetFill(FillMethod::Radial360);
    image->SetFillAmount(0);
    EXPECT_TRUE(Build().empty());
    // A radial fill keeps the whole quad and passes the amount on in params.y. A horizontal or
    // vertical fill shortens the quad instead, as the next test shows.
    image->SetFillAmount(0.3f);
    ASSERT_EQ(Build().size(), 6u);
    EXPECT_NEAR(Build()[0].params.y, 0.3f, 1e-6f) << "the shader cuts the dial";
    image->SetEnabled(false);
    EXPECT_TRUE(Build().empty());
}

TEST_F(UiBatchTest, CroppedShapesKeepTheirShape) {
    auto* image = _element->AddComponent<Image>();
    image->SetSprite("Circle");
    image->SetFill(FillMethod::Horizontal);
    image->SetFillAmount(0.5f);
    const std::vector<UiVertex>& v = Build();
    ASSERT_EQ(v.size(), 6u);
    // The left half of the rectangle, with the left half of the circle's coordinates.
    EXPECT_EQ(Bounds(v), (Rect{100, 200, 200, 100}));
    // Shape coordinates run from -1 to 1 over the full rectangle, so a cut at half the width ends
    // at 0. Were they stretched over the shortened quad, the maximum would be 1 and a whole circle
    // would appear, squeezed. The start value -2 lies below the range, so the first vertex
    // replaces it.
    float maxU = -2;
    for (const UiVertex& vertex : v) {
        maxU = std::max(maxU, vertex.uv.x);
    }
    EXPECT_NEAR(maxU, 0, 1e-5f);
    EXPECT_EQ(v[0].params.x, static_cast<float>(UiShape::Circle));
}

// Render textures by name, as the renderer would hand them out.
class FakeTextures : public UiTextureLookup {
public:
    // The transparent comparator std::less<> lets find take a string_view without first building a
    // string.
    std::map<std::string, unsigned, std::less<>> ids{{"Portrait/Strand", 7}, {"Portrait/Dummy", 9}};
    unsigned FindTexture(std::string_view name) const override {
        const auto found = ids.find(name);
        // 0 stands for "no such picture"; the batch then draws the plain shape, and ranges without
        // a picture carry the same 0.
        return found != ids.end() ? found->second : 0;
    }
};

// A large rounded shape goes as a plain middle inside a band the rounded program draws: the pieces
// tile the shape exactly once, carry the shape coordinates where they lie, and the middle lies where
// the outline's smoothing cannot reach. A small one stays one rounded quad.
TEST_F(UiBatchTest, ALargeRoundedShapeDrawsOnlyTheBandAlongItsOutlineWithTheRoundedProgram) {
    auto* image = _element->AddComponent<Image>();
    image->SetSprite("Rounded");
    struct Case {
        Vec2 size;
        FillMethod fill;
        // The middle and four pieces of band make 5. A fill of 0.6 ends a 400 wide shape at 240
        // and a 300 high one at 180, both short of the far band, which leaves 4.
        size_t quads;
    };
    // A fill that stops short of the far band leaves that band out.
    for (const Case& c : {Case{{400, 100}, FillMethod::None, 5}, Case{{400, 100}, FillMethod::Horizontal, 4},
                          Case{{300, 300}, FillMethod::Vertical, 4}, Case{{12, 12}, FillMethod::None, 1}}) {
        SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + " fill " +
                     std::to_string(static_cast<int>(c.fill)));
        _element->GetComponent<RectTransform>()->SetSizeDelta(c.size);
        image->SetFill(c.fill);
        image->SetFillAmount(0.6f);
        // Two rectangles matter here: the pieces must stay inside the filled part and add up to
        // it, while their shape coordinates are measured against the full rectangle.
        const Rect shown = image->FilledRect();
        const Rect full = image->GetRectTransform().ScreenRect();
        const std::vector<UiVertex>& vertices = Build();
        ASSERT_EQ(vertices.size(), c.quads * 6);
        float area = 0;
        for (size_t q = 0; q < vertices.size(); q += 6) {
            const Rect piece = Bounds({vertices.begin() + static_cast<std::ptrdiff_t>(q),
                                       vertices.begin() + static_cast<std::ptrdiff_t>(q + 6)});
            // A gap between pieces would make the sum smaller than the shown area, an overlap
            // larger.
            area += piece.width * piece.height;
            EXPECT_GE(piece.x, shown.x - 1e-3f);
            EXPECT_LE(piece.x + piece.width, shown.x + shown.width + 1e-3f);
            EXPECT_GE(piece.y, shown.y - 1e-3f);
            EXPECT_LE(piece.y + piece.height, shown.y + shown.height + 1e-3f);
            for (size_t k = q; k < q + 6; ++k) {
                const UiVertex& v = vertices[k];
                // Maps the full rectangle to -1 to 1 on both axes. With a left edge at 100 and a
                // width of 400, x = 200 gives 100 / 400 * 2 - 1 = -0.5.
                const Vec2 expected = (v.position - full.Min()) / full.Size() * 2.0f - 1.0f;
                EXPECT_NEAR(v.uv.x, expected.x, 1e-4f);
                EXPECT_NEAR(v.uv.y, expected.y, 1e-4f);
                if (UiShaderFor(v) == UiShader::Plain) {
                    // The rounded program's coverage there: its measure, smoothed over the most it
                    // can change from one pixel to the next, leaves the pixel whole.
                    const float measure = std::pow(
                        std::pow(std::fabs(v.uv.x), 8.0f) + std::pow(std::fabs(v.uv.y), 8.0f), 0.125f);
                    // The measure is the eighth root of the summed eighth powers and reaches 1 at
                    // the outline. One pixel to the side changes u by 2 / width, one pixel up
                    // changes v by 2 / height, and the limit takes off both: for 400 by 100 it is
                    // 1 - (0.005 + 0.02) = 0.975.
                    EXPECT_LT(measure, 1 - (2 / full.width + 2 / full.height))
                        << "the middle reaches the outline";
                } else {
                    EXPECT_EQ(UiShaderFor(v), UiShader::Rounded);
                }
            }
        }
        EXPECT_NEAR(area, shown.width * shown.height, 1e-2f) << "the pieces tile the shape once";
    }
}

// Plain rectangles and glyphs, vignettes and each outline take their own cheap UI shader, with or
// without a radial fill or cutting a picture; the rest need the full one to look as they should.
TEST_F(UiBatchTest, EachQuadTakesTheShaderThatDrawsItsShape) {
    struct Case {
        const char* sprite;
        FillMethod fill;
        const char* texture;
        UiShader shader;
    };
    // Horizontal and vertical fills only shorten the quad, so these rows expect the shader of the
    // unfilled shape. A radial fill is cut inside the quad, which takes a radial variant or the
    // full shader. "Portrait/Nobody" is not among the fake textures, so its row expects the same
    // shader as no picture.
    const Case cases[] = {
        {"", FillMethod::None, "", UiShader::Plain},
        {"", FillMethod::Horizontal, "", UiShader::Plain},
        {"", FillMethod::Radial360, "", UiShader::RectRadial},
        {"Vignette", FillMethod::None, "", UiShader::Vignette},
        {"Vignette", FillMethod::Radial360, "", UiShader::Full},
        {"Circle", FillMethod::None, "", UiShader::Circle},
        {"Ring", FillMethod::None, "", UiShader::Ring},
        {"Arrow", FillMethod::None, "", UiShader::Arrow},
        {"Triangle", FillMethod::Vertical, "", UiShader::Triangle},
        {"Circle", FillMethod::Radial360, "", UiShader::CircleRadial},
        {"Ring", FillMethod::Radial360, "", UiShader::RingRadial},
        {"Rounded", FillMethod::Radial360, "", UiShader::RoundedRadial},
        {"Arrow", FillMethod::Radial360, "", UiShader::ArrowRadial},
        {"Triangle", FillMethod::Radial360, "", UiShader::TriangleRadial},
        // A picture takes the program of the outline that cuts it; a radial fill over one, the full one.
        {"", FillMethod::None, "Portrait/Strand", UiShader::TexturedRect},
        {"", FillMethod::Horizontal, "Portrait/Strand", UiShader::TexturedRect},
        {"Rounded", FillMethod::None, "Portrait/Strand", UiShader::TexturedRounded},
        {"Circle", FillMethod::None, "Portrait/Strand", UiShader::TexturedCircle},
        {"Arrow", FillMethod::None, "Portrait/Strand", UiShader::TexturedArrow},
        {"Triangle", FillMethod::None, "Portrait/Strand", UiShader::TexturedTriangle},
        {"Circle", FillMethod::Radial360, "Portrait/Strand", UiShader::Full},
        {"Vignette", FillMethod::None, "Portrait/Strand", UiShader::TexturedRect},
        {"Ring", FillMethod::None, "Portrait/Strand", UiShader::TexturedRect},
        {"", FillMethod::None, "Portrait/Nobody", UiShader::Plain},
    };
    auto* image = _element->AddComponent<Image>();
    const FakeTextures textures;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sprite '") + c.sprite + "' fill " +
                     std::to_string(static_cast<int>(c.fill)) + " texture '" + c.texture + "'");
        image->SetSprite(c.sprite);
        image->SetFill(c.fill);
        image->SetFillAmount(0.5f);
        image->SetTexture(c.texture);
        const std::vector<UiVertex>& vertices = Build(&textures);
        // One quad a case holds because the table has "Rounded" only with a radial fill or a
        // picture. Unfilled and without a picture, this 400 by 100 element would be split into
        // five quads, as in the test above.
        ASSERT_EQ(vertices.size(), 6u);
        for (const UiVertex& v : vertices) {
            // The shader is worked out from a single vertex, so all six corners of a quad have to
            // agree on it.
            EXPECT_EQ(UiShaderFor(v), c.shader);
        }
    }
    // The image shares the element with the text added next; switched off, it leaves only glyph
    // quads in the batch.
    image->SetEnabled(false);
    auto* text = _element->AddComponent<Text>();
    text->SetText("KO");
    const std::vector<UiVertex>& glyphs = Build();
    ASSERT_FALSE(glyphs.empty());
    for (const UiVertex& v : glyphs) {
        EXPECT_EQ(UiShaderFor(v), UiShader::Plain);
    }
}

TEST_F(UiBatchTest, TexturedImagesSampleTheirPictureThroughTheirOutline) {
    auto* image = _element->AddComponent<Image>();
    image->SetSprite("Rounded");
    image->SetTexture("Portrait/Strand");
    // Shows the middle half of the picture's width and all of its height, so a mix-up of the two
    // axes would be noticed.
    image->SetUvRect(Vec2(0.25f, 0), Vec2(0.75f, 1));
    const FakeTextures textures;
    struct Case {
        const char* name;
        FillMethod fill;
        float amount;
        Rect drawn;
        Vec2 texMin, texMax;
    };
    // A fill crops the picture along with the rectangle instead of squeezing it. Half of the width
    // ends at 0.25 + 0.5 * 0.5 = 0.5 in the picture; a quarter of the height is 25 pixels and ends
    // at 0.25.
    const Case cases[] = {
        {"whole", FillMethod::None, 1, Rect{100, 200, 400, 100}, Vec2(0.25f, 0), Vec2(0.75f, 1)},
        {"left half", FillMethod::Horizontal, 0.5f, Rect{100, 200, 200, 100}, Vec2(0.25f, 0), Vec2(0.5f, 1)},
        {"bottom quarter", FillMethod::Vertical, 0.25f, Rect{100, 200, 400, 25}, Vec2(0.25f, 0),
         Vec2(0.75f, 0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->SetFill(c.fill);
        image->SetFillAmount(c.amount);
        const std::vector<UiVertex>& v = Build(&textures);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(Bounds(v), c.drawn);
        Vec2 lo(9), hi(-9);
        for (const UiVertex& vertex : v) {
            // A textured quad names Texture as its shape in params.x, and the outline that cuts
            // the picture moves to params.w.
            EXPECT_EQ(vertex.params.x, static_cast<float>(UiShape::Texture));
            EXPECT_EQ(vertex.params.w, static_cast<float>(UiShape::Rounded)) << "cut to the sprite's outline";
            lo = glm::min(lo, vertex.texcoord);
            hi = glm::max(hi, vertex.texcoord);
            // Each corner samples the picture where it sits in the rectangle.
            const Vec2 along = (vertex.position - Vec2(100, 200)) / Vec2(400, 100);
            EXPECT_NEAR(vertex.texcoord.x, 0.25f + along.x * 0.5f, 1e-5f);
            EXPECT_NEAR(vertex.texcoord.y, along.y, 1e-5f);
        }
        EXPECT_NEAR(lo.x, c.texMin.x, 1e-5f);
        EXPECT_NEAR(lo.y, c.texMin.y, 1e-5f);
        EXPECT_NEAR(hi.x, c.texMax.x, 1e-5f);
        EXPECT_NEAR(hi.y, c.texMax.y, 1e-5f);
        // One picture needs one range, and 7 is the number FakeTextures gives "Portrait/Strand".
        ASSERT_EQ(_batch.Ranges().size(), 1u);
        EXPECT_EQ(_batch.Ranges()[0].texture, 7u);
    }
}

TEST_F(UiBatchTest, APictureNotYetDrawnShowsThePlainShape) {
    auto* image = _element->AddComponent<Image>();
    image->SetSprite("Circle");
    const FakeTextures textures;
    for (const char* texture : {"Portrait/Nobody", ""}) {
        image->SetTexture(texture);
        const std::vector<UiVertex>& v = Build(&textures);
        ASSERT_EQ(v.size(), 6u) << texture;
        EXPECT_EQ(v[0].params.x, static_cast<float>(UiShape::Circle)) << texture;
        EXPECT_EQ(_batch.Ranges()[0].texture, 0u);
    }
    // This name is known to FakeTextures, but the Build call below passes no lookup, so the image
    // still falls back to its circle.
    image->SetTexture("Portrait/Strand");
    EXPECT_EQ(Build()[0].params.x, static_cast<float>(UiShape::Circle)) << "a batch without textures";
}

TEST_F(UiBatchTest, ARangeBreaksOnlyWhereAnotherPictureIsNeeded) {
    // Drawn in order: a frame, Strand, a bar, Strand again, Dummy, a bar.
    const char* const textures[] = {"", "Portrait/Strand", "", "Portrait/Strand", "Portrait/Dummy", ""};
    for (const char* texture : textures) {
        GameObject* piece = _world->CreateGameObject("Piece", _canvasObject);
        auto* rect = piece->AddComponent<RectTransform>();
        rect->SetAnchors(Vec2(0, 0), Vec2(0, 0));
        rect->SetSizeDelta(Vec2(10, 10));
        piece->AddComponent<Image>()->SetTexture(texture);
    }
    const FakeTextures lookup;
    const std::vector<UiVertex>& v = Build(&lookup);
    const std::vector<UiDrawRange>& ranges = _batch.Ranges();
    // Quads without a picture fit into any range. The frame comes before Strand yet ends up in
    // Strand's range, and the bar between the two Strands does not split it. Only Dummy needs
    // another texture, and it takes the last bar along: four quads, then two.
    ASSERT_EQ(ranges.size(), 2u);
    // Positions and counts are in vertices, not in quads.
    EXPECT_EQ(ranges[0].first, 0);
    EXPECT_EQ(ranges[0].count, 6 * 4);
    EXPECT_EQ(ranges[0].texture, 7u);
    EXPECT_EQ(ranges[1].first, 6 * 4);
    EXPECT_EQ(ranges[1].count, 6 * 2);
    EXPECT_EQ(ranges[1].texture, 9u);
    // The second range ends exactly at the last vertex, so nothing is left undrawn.
    EXPECT_EQ(static_cast<size_t>(ranges[1].first + ranges[1].count), v.size());
}

// Vertices [first, first + count) as quads: the bottom-left corner of each, in order.
std::vector<Vec2> Corners(const std::vector<UiVertex>& v, size_t firstQuad, size_t quadCount) {
    // Needs v to hold at least (firstQuad + quadCount) * 6 vertices. The corners are copied out,
    // so they outlive the next rebuild of the batch.
    std::vector<Vec2> corners;
    for (size_t q = firstQuad; q < firstQuad + quadCount; ++q) {
        corners.push_back(v[q * 6].position);
    }
    return corners;
}

TEST_F(UiBatchTest, ShadowAndOutlineDrawTheGlyphsAgainUnderTheText) {
    auto* text = _element->AddComponent<Text>();
    text->SetText("K.O");
    text->SetFontSize(40);
    text->SetColor(Color{1, 0.8f, 0.2f, 1});
    // The text without effects is the yardstick for all cases below; each layer must be these
    // three corners moved by its offset.
    const std::vector<Vec2> plain = Corners(Build(), 0, 3);
    ASSERT_EQ(Build().size(), 6u * 3);

    const Color outline{0.1f, 0, 0.2f, 1}, shadow{0, 0, 0, 0.5f};
    struct Case {
        const char* name;
        bool shadow;
        Vec2 shadowOffset; // canvas units
        float outlineWidth;
        std::vector<Vec2> layers; // offsets in pixels of each copy of the text, bottom first
        std::vector<Color> colors;
    };
    // 0.7071 is about 1 / sqrt(2), so the diagonal copies, moved by about 2.12 on both axes, lie 3
    // pixels away like the straight ones.
    const float d = 3 * 0.7071f;
    const std::vector<Vec2> ring = {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    const std::vector<Color> ringColors(8, outline);
    const auto join = [](std::vector<Vec2> a, const std::vector<Vec2>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto joinColors = [](std::vector<Color> a, const std::vector<Color>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Color gold{1, 0.8f, 0.2f, 1};
    // Layers are listed from the bottom up: the shadow, eight outline copies, then the text
    // itself, which makes ten with both effects. A shadow offset of zero asks for an automatic
    // one, here 2.4 to the right and down. The text is opaque, so shadow and outline keep their
    // own alpha.
    const Case cases[] = {
        {"neither", false, Vec2(0, 0), 0, {{0, 0}}, {gold}},
        {"shadow", true, Vec2(4, -2), 0, {{4, -2}, {0, 0}}, {shadow, gold}},
        {"automatic shadow", true, Vec2(0, 0), 0, {{2.4f, -2.4f}, {0, 0}}, {shadow, gold}},
        {"outline", false, Vec2(0, 0), 3, join(ring, {{0, 0}}), joinColors(ringColors, {gold})},
        {"both", true, Vec2(4, -2), 3, join(join({{4, -2}}, ring), {{0, 0}}),
         joinColors(joinColors({shadow}, ringColors), {gold})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->SetShadow(c.shadow);
        text->SetShadowColor(shadow);
        text->SetShadowOffset(c.shadowOffset);
        text->SetOutlineWidth(c.outlineWidth);
        text->SetOutlineColor(outline);
        const std::vector<UiVertex>& v = Build();
        ASSERT_EQ(v.size(), 6u * 3 * c.layers.size());
        for (size_t layer = 0; layer < c.layers.size(); ++layer) {
            const std::vector<Vec2> corners = Corners(v, layer * 3, 3);
            for (size_t glyph = 0; glyph < 3; ++glyph) {
                EXPECT_NEAR(corners[glyph].x, plain[glyph].x + c.layers[layer].x, 1e-3f) << layer;
                EXPECT_NEAR(corners[glyph].y, plain[glyph].y + c.layers[layer].y, 1e-3f) << layer;
            }
            // A layer is three glyphs of six vertices, so layer n starts at vertex 18 * n.
            for (size_t vertex = layer * 18; vertex < (layer + 1) * 18; ++vertex) {
                EXPECT_EQ(v[vertex].color, c.colors[layer]) << layer;
                EXPECT_EQ(v[vertex].params.x, static_cast<float>(UiShape::Glyph));
            }
        }
        EXPECT_EQ(_batch.Ranges().size(), 1u) << "still one draw call";
    }
}

TEST_F(UiBatchTest, OutlinesScaleWithTheCanvasAndFadeWithTheirText) {
    auto* text = _element->AddComponent<Text>();
    text->SetText("I");
    text->SetFontSize(40);
    text->SetOutlineWidth(2);
    text->SetOutlineColor(Color{0, 0, 0, 1});
    // One glyph drawn nine times: eight outline copies and, from vertex 8 * 6 on, the text itself.
    ASSERT_EQ(Build().size(), 6u * 9);
    EXPECT_NEAR(Build()[0].position.x - Build()[8 * 6].position.x, 2, 1e-3f)
        << "the first copy is to the right";
    Screen::SetSize(2560, 1440);
    EXPECT_NEAR(Build()[0].position.x - Build()[8 * 6].position.x, 4, 1e-3f);
    Screen::SetSize(1280, 720);

    // Four overlapping copies come back to the outline's own opacity times the text's; opaque stays opaque.
    const std::pair<float, float> alphas[] = {{1, 1}, {0.5f, 1}, {1, 0.4f}, {0.3f, 0.5f}};
    for (const auto& [textAlpha, outlineAlpha] : alphas) {
        SCOPED_TRACE(testing::Message() << textAlpha << " " << outlineAlpha);
        text->SetColor(Color{1, 1, 1, textAlpha});
        text->SetOutlineColor(Color{0, 0, 0, outlineAlpha});
        const std::vector<UiVertex>& v = Build();
        ASSERT_EQ(v.size(), 6u * 9);
        // Layering four copies of alpha a covers 1 - (1 - a)^4. For a text alpha of 0.5 and an
        // opaque outline the target is 0.5, so each copy carries about 0.159; four copies at 0.5
        // would add up to about 0.94.
        EXPECT_NEAR(1 - std::pow(1 - v[0].color.a, 4.0f), textAlpha * outlineAlpha, 1e-4f);
        // The last vertex belongs to the text's own layer, whose alpha is not thinned out.
        EXPECT_EQ(v.back().color.a, textAlpha);
    }
    text->SetColor(Color{1, 1, 1, 0});
    EXPECT_TRUE(Build().empty()) << "a hidden text leaves no outline behind";
}

TEST_F(UiBatchTest, EveryLineIsOutlinedBeforeAnyLetterIsDrawn) {
    auto* text = _element->AddComponent<Text>();
    text->SetText("AB\nCD");
    text->SetFontSize(30);
    text->SetOutlineWidth(1.5f);
    text->SetOutlineColor(Color{0, 0, 0, 1});
    const std::vector<UiVertex>& v = Build();
    // Four letters, nine layers, six vertices; the line break draws nothing.
    ASSERT_EQ(v.size(), 6u * 4 * 9);
    for (size_t i = 0; i < v.size(); ++i) {
        // The first 192 vertices are the black outlines of both lines, the remaining 24 the
        // letters, whose red is 1. If each line were finished before the next, the outline of "CD"
        // could paint over the letters of "AB".
        EXPECT_EQ(v[i].color.r, i < 6u * 4 * 8 ? 0.0f : 1.0f) << i;
    }
}

// Uses TEST rather than the fixture, since a failed load needs neither a canvas nor the shared
// atlas.
TEST(FontAtlas, MissingFontsAreReportedNotFatal) {
    const auto font = FontAtlas::Load("/nonexistent-fonts");
    ASSERT_FALSE(font);
    EXPECT_NE(font.GetError().message.find("DejaVuSans.ttf"), std::string::npos);
}

} // namespace
