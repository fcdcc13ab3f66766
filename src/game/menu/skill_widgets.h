#pragma once

#include "engine/core/math.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class World;
} // namespace engine

// The skill panel's widgets, built in code: centred boxes, labels, buttons and the skill icons, which
// are the fight's skill bar buttons themselves (their drawing only).
namespace game::skill_widgets {

engine::Image* Box(engine::World& world, engine::GameObject* parent, const std::string& name,
                   const engine::Vec2& position, const engine::Vec2& size, const char* sprite,
                   const engine::Color& colour);
engine::Text* Label(engine::World& world, engine::GameObject* parent, const std::string& name,
                    const engine::Vec2& position, const engine::Vec2& size, float fontSize,
                    const std::string& text);
// Makes `box` a button (touch, keyboard and controller focus) that runs `click`.
engine::Button* Clickable(engine::GameObject& box, std::function<void()> click);
// The light icon is the fight's skill bar button (a symbol in white on the hero's colour: owned
// skills); the dark one the same drawing in the hero's colour on charcoal (skills not bought yet).
enum class SkillIconLook { Light, Dark };

// Shows icon `iconName` ("Strand0", "Brick1", ...) in its look in `holder`, `size` across, in place of
// the one shown there; an empty name clears it.
void ShowSkillIcon(engine::World& world, engine::GameObject& holder, const std::string& iconName, float size,
                   SkillIconLook look = SkillIconLook::Light);
// The name of the icon shown in `holder`; empty when none.
std::string ShownSkillIcon(const engine::GameObject& holder);
// The look of the icon shown in `holder` (Light when none).
SkillIconLook ShownSkillIconLook(const engine::GameObject& holder);

} // namespace game::skill_widgets
