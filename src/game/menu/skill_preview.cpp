#include "game/menu/skill_preview.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "game/menu/menu_shared.h"
#include "game/menu/skill_stage.h"

namespace game {

SkillPreview::SkillPreview() = default;
SkillPreview::~SkillPreview() = default;

void SkillPreview::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("picture", picture);
    visitor.Field("fallback", fallback);
    visitor.Field("_stageTemplate", _stageTemplate);
}

bool SkillPreview::Play(const std::string& heroTemplate, int skillIndex) {
    if (_asked && heroTemplate == _heroTemplate && skillIndex == _skillIndex) {
        ShowPicture(_shows);
        return Live();
    }
    Stop();
    _heroTemplate = heroTemplate;
    _skillIndex = skillIndex;
    _asked = true;
    _shows = !heroTemplate.empty() &&
             engine::Resources::Load<engine::ObjectTemplate>(_stageTemplate) != nullptr &&
             engine::Resources::Load<engine::ObjectTemplate>(heroTemplate) != nullptr;
    // Only a window draws the picture; headless it is shown all the same.
    if (_shows && GetWorld().GetSystem<engine::RenderSystem>() != nullptr) {
        std::string failure;
        _stage = SkillStage::Build(_stageTemplate, heroTemplate, skillIndex, failure);
        if (!_stage) {
            engine::Log::Line("skill preview: " + failure + "; the picture stays empty");
        }
    }
    ShowPicture(_shows);
    return Live();
}

void SkillPreview::Stop() {
    _stage.reset();
    _drawn = false;
    _drawNext = false;
    _unstepped = 0;
    _asked = false;
    _shows = false;
    _heroTemplate.clear();
    _skillIndex = -1;
}

bool SkillPreview::Live() const {
    return _stage != nullptr;
}

void SkillPreview::OnDisable() {
    // A hidden preview keeps nothing: the stage is built again when the window shows.
    Stop();
    ShowPicture(false);
}

void SkillPreview::LateUpdate() {
    SkillStage* stage = _stage.get();
    auto* render = GetWorld().GetSystem<engine::RenderSystem>();
    if (stage == nullptr || render == nullptr) {
        return;
    }
    // The stage keeps the menu's pace whatever the menu's time scale. It moves on one frame and is
    // drawn the next, so a frame pays for one of the two (the first pays for both: there is a
    // picture to show at once).
    _unstepped += GetWorld().GetTime().unscaledDeltaTime;
    const bool first = !_drawn;
    if (first || !_drawNext) {
        stage->Step(_unstepped);
        _unstepped = 0;
    }
    if (first || _drawNext) {
        if (auto drawn = stage->Draw(*render, TextureName, Width, Height); !drawn) {
            engine::Log::Line("skill preview: " + drawn.GetError().message + "; the picture stays empty");
            _stage.reset();
            return;
        }
        _drawn = true;
    }
    _drawNext = !_drawNext;
}

void SkillPreview::ShowPicture(bool live) {
    if (engine::Image* image = picture.Get()) {
        image->SetTexture(live ? TextureName : "");
        image->gameObject().SetActive(live);
    }
    menu_shared::SetActive(fallback, !live);
}

} // namespace game
