/*
 * Builds a canvas with one child object per text, then repeatedly turns that canvas into vertices
 * and draw ranges in a UiBatch. No world frame is run and nothing is sent to a GPU, so the timing
 * covers only the batch work. The same texts are used for both arguments, which makes the two
 * results directly comparable.
 */
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

// Turning a HUD's worth of texts (the fight's eleven, at their sizes and longest usual contents) into
// vertices on the CPU, plain (argument 0) or each with the HUD's outline and shadow (argument 1).
void BM_HudTexts(benchmark::State& state) {
    auto font = FontAtlas::Load(FontAtlas::DefaultDirectory());
    if (!font) {
        state.SkipWithError(font.GetError().message.c_str());
        return;
    }
    const bool outlined = state.range(0) != 0;
    // Matches the canvas's reference resolution below, so the texts are laid out at their nominal
    // sizes.
    Screen::SetSize(1280, 720);
    World world;
    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetReferenceResolution(Vec2(1280, 720));
    const struct {
        const char* text;
        float size;
    } texts[] = {{"STRAND", 40},  {"POWER UP!", 32},   {"Kickboxer", 36}, {"Level 12", 36},
                 {"Insane", 36},  {"% 87.5", 28},      {"1250", 40},      {"11 HIT!", 64},
                 {"12 HIT!", 64}, {"Knockdown!!", 48}, {"Power!", 48}};
    int row = 0;
    for (const auto& t : texts) {
        GameObject* object = world.CreateGameObject(t.text, canvasObject);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(Vec2(0, 0), Vec2(0, 0));
        // Rows are 60 apart and each rectangle is 60 high, so they do not overlap; y runs from 20
        // for the first to 620 for the eleventh.
        rect->SetAnchoredPosition(Vec2(40, 20 + 60 * row++));
        rect->SetSizeDelta(Vec2(400, 60));
        auto* text = object->AddComponent<Text>();
        text->SetText(t.text);
        text->SetFontSize(t.size);
        text->SetBold(true);
        text->SetShadow(outlined);
        text->SetShadowOffset(Vec2(1.5f, -3));
        text->SetOutlineWidth(outlined ? 2.5f : 0);
    }
    UiBatch batch;
    for (auto _ : state) {
        // The batch is reused across passes, so it must be emptied first or the vertices of
        // earlier passes would pile up.
        batch.Clear();
        batch.AddCanvas(*canvas, font->get());
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    // Since each pass starts empty, the counters give the size of one canvas, not a total over all
    // iterations.
    state.counters["vertices"] = static_cast<double>(batch.Vertices().size());
    state.counters["drawCalls"] = static_cast<double>(batch.Ranges().size());
}
BENCHMARK(BM_HudTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
