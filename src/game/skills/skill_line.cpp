/*
 * Animates a two-point line by age: it grows to its reach, holds, then fades. Replay resets the
 * age and restores both points, LateUpdate advances the age, and Draw works out length, width and
 * colour afresh from it. Nothing accumulates between frames, so a replay can cut in at any moment.
 */
#include "game/skills/skill_line.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/particle_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

// Two unrelated sines make a waver that never visibly repeats within a skill.
float Waver(float age) {
    // The weights add up to 1, so the result stays within -1 and 1, and a flicker of at most 1
    // never makes the width negative.
    return 0.6f * std::sin(age * 47.0f) + 0.4f * std::sin(age * 83.0f + 1.3f);
}

engine::Color Dimmed(const engine::Color& colour, float strength) {
    return engine::Color{colour.r, colour.g, colour.b, colour.a * strength};
}

} // namespace

void SkillLine::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_line", _line);
    visitor.Field("_axis", _axis);
    visitor.Field("_near", _near);
    visitor.Field("_reach", _reach);
    visitor.Field("_bothWays", _bothWays);
    visitor.Field("_growSeconds", _growSeconds);
    visitor.Field("_holdSeconds", _holdSeconds);
    visitor.Field("_fadeSeconds", _fadeSeconds);
    visitor.Field("_flicker", _flicker);
    visitor.Field("_end", _end);
    if (!visitor.IsReading()) {
        return;
    }
    visitor.RequireRange("_near", _near, 0.0f, 1000.0f);
    // The lower bound is the near end just read, so the line cannot run backwards.
    visitor.RequireRange("_reach", _reach, _near, 1000.0f);
    visitor.RequireRange("_growSeconds", _growSeconds, 0.0f, 60.0f);
    visitor.RequireRange("_fadeSeconds", _fadeSeconds, 0.0f, 60.0f);
    visitor.RequireRange("_flicker", _flicker, 0.0f, 1.0f);
    if (glm::length(_axis) < 1e-4f) {
        visitor.Reject("_axis", "needs a direction");
    }
}

void SkillLine::Awake() {
    if (!_line) {
        _line = gameObject().GetComponent<engine::LineRenderer>();
    }
}

void SkillLine::OnEnable() {
    Replay();
}

void SkillLine::Replay() {
    engine::LineRenderer* line = _line.Get();
    KA_FAIL_NULL_MSG(line, "a skill line needs its LineRenderer");
    // Captured once only. Draw writes scaled widths and dimmed colours back into the renderer, so
    // capturing on a later replay would take a faded line as the full-strength one.
    if (!_captured) {
        _captured = true;
        _startWidth = line->StartWidth();
        _endWidth = line->EndWidth();
        _startColor = line->StartColor();
        _endColor = line->EndColor();
    }
    _age = 0;
    _faded = false;
    line->SetPositionCount(2);
    Draw();
}

void SkillLine::SetReach(float reach) {
    _reach = std::max(reach, _near);
}

void SkillLine::LateUpdate() {
    if (_faded) {
        return;
    }
    _age += engine::Time::DeltaTime();
    Draw();
}

void SkillLine::Draw() {
    engine::LineRenderer* line = _line.Get();
    if (line == nullptr || !_captured) {
        return;
    }
    // A grow time of 0 means fully grown at once and avoids the division.
    const float grown = _growSeconds > 0 ? std::min(_age / _growSeconds, 1.0f) : 1.0f;
    // Fast out, slow to settle: the front bursts out and eases into its reach.
    const float spread = 1 - (1 - grown) * (1 - grown);
    float strength = 1;
    if (_holdSeconds >= 0) {
        // With grow 0.1, hold 0.2 and fade 0.3, an age of 0.45 is 0.15 into the fade, so the
        // strength is 0.5. Before the fade the value is negative and clamps to full strength.
        const float fading = _age - _growSeconds - _holdSeconds;
        strength =
            _fadeSeconds > 0 ? 1 - std::clamp(fading / _fadeSeconds, 0.0f, 1.0f) : (fading < 0 ? 1.0f : 0);
    }
    if (strength <= 0) {
        _faded = true;
        line->SetPositionCount(0);
        return;
    }
    const engine::Transform& t = transform();
    const engine::Vec3 direction = glm::normalize(t.TransformDirection(_axis));
    const engine::Vec3 origin = t.Position();
    // Half grown gives a spread of 0.75, so a line from 0 to 4 already reaches 3.
    const float far = _near + (_reach - _near) * spread;
    _farEnd = origin + direction * far;
    // A line running both ways mirrors the far end and leaves the near distance out.
    line->SetPosition(0, _bothWays ? origin - direction * far : origin + direction * _near);
    line->SetPosition(1, _farEnd);
    const float width = 1 + _flicker * Waver(_age);
    line->SetWidth(_startWidth * width, _endWidth * width);
    line->SetColors(Dimmed(_startColor, strength), Dimmed(_endColor, strength));
    if (engine::GameObject* end = _end.Get()) {
        end->transform().SetPosition(_farEnd);
    }
}

void ReplaySkillEffect(engine::GameObject& effect) {
    if (!effect.ActiveSelf()) {
        effect.SetActive(true);
        // Coming on runs OnEnable, which replays the lines, so restarting them here would be
        // double work.
        return;
    }
    std::vector<engine::ParticleSystem*> particles;
    effect.GetComponentsInChildren(particles);
    for (engine::ParticleSystem* system : particles) {
        system->Stop();
        system->Clear();
        system->Play();
    }
    std::vector<SkillLine*> lines;
    effect.GetComponentsInChildren(lines);
    for (SkillLine* line : lines) {
        line->Replay();
    }
}

} // namespace game
