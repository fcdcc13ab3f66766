#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <memory>
#include <string>

namespace engine {
class Image;
}

namespace game {

class SkillStage;

// The skill panel's live preview: the shown hero performs the chosen skill on a sparring thug, on a
// loop, on a stage of its own (a world apart, with its own random numbers and no sound, input or
// vibration, so nothing of the menu notices it), drawn every other frame into a render texture that the
// preview window's picture shows. Whether the window shows the picture or the skill's icon and name
// follows from the content alone (the hero and the stage load), never from the renderer, so that the
// menu holds the same in a window and headless, where the picture is shown but not drawn; a stage
// that cannot be built or drawn in a window leaves the picture empty, with a log line.
class SkillPreview : public engine::Behaviour {
    KA_COMPONENT(SkillPreview)
public:
    // The picture's size in pixels: the preview window at phone size, and little to draw.
    static constexpr int Width = 384;
    static constexpr int Height = 216;
    static constexpr const char* TextureName = "SkillPreview/Stage";

    SkillPreview();
    ~SkillPreview() override;
    void Fields(engine::FieldVisitor& visitor) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Shows the hero made from `heroTemplate` performing skill `skillIndex` (the fight's numbering);
    // the same hero and skill keep the loop running. True when the stage runs and draws.
    bool Play(const std::string& heroTemplate, int skillIndex);
    // Ends the loop and frees the stage.
    void Stop();
    // Whether the picture shows (the stage runs and draws).
    bool Live() const;
    // The stage's objects, for tests: null while nothing runs.
    const SkillStage* Stage() const { return _stage.get(); }

    // The picture the render texture shows in, and what stands in for it without one.
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::GameObject> fallback;
    std::string _stageTemplate = "Stages/SkillPreview";

private:
    void ShowPicture(bool live);

    std::unique_ptr<SkillStage> _stage;
    std::string _heroTemplate;
    int _skillIndex = -1;
    // The stage moves on one frame and is drawn the next; the time it has not been moved on yet.
    bool _drawn = false;
    bool _drawNext = false;
    float _unstepped = 0;
    // The hero and skill asked for have been set up (a stage that could not be built or drawn is not
    // tried again until another skill is asked for), and whether the window shows their picture.
    bool _asked = false;
    bool _shows = false;
};

} // namespace game
