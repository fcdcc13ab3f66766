/*
 * Builds the small widgets of the skill panel and puts skill icons into them by borrowing buttons
 * from UI templates. ShowSkillIcon copies a whole template under an inactive shelf, takes out the
 * one button it needs, strips it of its behaviour and hangs it in the holder. What a holder shows
 * is recorded only in the name of that child, a prefix for the look followed by the icon's name,
 * and the two query functions read it back from there. Renaming such a child would therefore make
 * the holder seem empty.
 */
#include "game/menu/skill_widgets.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/skill_bar.h"

#include <string_view>
#include <vector>

namespace game::skill_widgets {

namespace {

// Icons are laid out at this size and then scaled, so it serves both as the rect's side and as the
// divisor of the scale.
constexpr float SkillBarButtonSize = 130;
// Neither prefix begins the other, since they differ at the fifth character, so testing for one
// cannot match a name made with the other.
constexpr std::string_view IconPrefix = "Icon_";
constexpr std::string_view DarkIconPrefix = "IconDark_";

std::string_view PrefixOf(SkillIconLook look) {
    return look == SkillIconLook::Dark ? DarkIconPrefix : IconPrefix;
}

// The templates the icons are taken from: the fight's skill bar itself for the light ones.
const char* SourceOf(SkillIconLook look) {
    return look == SkillIconLook::Dark ? "UI/DarkSkillIcons" : "UI/SkillBar";
}

// Looks at direct children only and takes the first match. Other children of a holder, such as a
// lock or a ring, must not have names that begin with either prefix.
engine::Transform* IconIn(const engine::GameObject& holder) {
    for (engine::Transform* child : holder.transform().Children()) {
        const std::string& name = child->gameObject().Name();
        if (name.starts_with(IconPrefix) || name.starts_with(DarkIconPrefix)) {
            return child;
        }
    }
    return nullptr;
}

// With anchors and pivot all in the middle, position is the offset from the parent's centre to
// this rect's centre, and size is its full width and height.
void Centre(engine::RectTransform& rect, const engine::Vec2& position, const engine::Vec2& size) {
    rect.SetAnchors(engine::Vec2(0.5f, 0.5f), engine::Vec2(0.5f, 0.5f));
    rect.SetPivot(engine::Vec2(0.5f, 0.5f));
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
}

// The icon keeps its looks and loses its part in the fight: no presses, no skill.
void Disarm(engine::World& world, engine::GameObject& icon) {
    // Switched off before it is destroyed, so it takes no press or focus however late the world
    // removes it.
    if (engine::Button* button = icon.GetComponent<engine::Button>()) {
        button->SetInteractable(false);
        button->SetNavigable(false);
        world.Destroy(button);
    }
    if (SkillButton* skill = icon.GetComponent<SkillButton>()) {
        world.Destroy(skill);
    }
    // The icon covers the holder's box; as a raycast target it would catch the taps meant for the
    // box underneath.
    if (engine::Image* face = icon.GetComponent<engine::Image>()) {
        face->SetRaycastTarget(false);
    }
}

} // namespace

engine::Image* Box(engine::World& world, engine::GameObject* parent, const std::string& name,
                   const engine::Vec2& position, const engine::Vec2& size, const char* sprite,
                   const engine::Color& colour) {
    engine::GameObject* object = world.CreateGameObject(name, parent);
    auto* image = object->AddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetColor(colour);
    image->SetRaycastTarget(false);
    Centre(image->GetRectTransform(), position, size);
    return image;
}

engine::Text* Label(engine::World& world, engine::GameObject* parent, const std::string& name,
                    const engine::Vec2& position, const engine::Vec2& size, float fontSize,
                    const std::string& text) {
    engine::GameObject* object = world.CreateGameObject(name, parent);
    auto* label = object->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(engine::Color{1, 1, 1, 1});
    label->SetShadow(true);
    label->SetRaycastTarget(false);
    Centre(label->GetRectTransform(), position, size);
    return label;
}

// Box creates its image with raycasts off, so they are turned on here for the tap to land. Call it
// once per box, as each call adds another button.
engine::Button* Clickable(engine::GameObject& box, std::function<void()> click) {
    if (engine::Image* face = box.GetComponent<engine::Image>()) {
        face->SetRaycastTarget(true);
    }
    auto* button = box.AddComponent<engine::Button>();
    button->AddClickHandler(std::move(click));
    return button;
}

void ShowSkillIcon(engine::World& world, engine::GameObject& holder, const std::string& iconName, float size,
                   SkillIconLook look) {
    // Redrawing the same icon costs nothing. An empty holder reports the Light look, so for an
    // empty name the look is not compared; otherwise clearing an empty holder with Dark would not
    // count as already done.
    if (ShownSkillIcon(holder) == iconName && (iconName.empty() || ShownSkillIconLook(holder) == look)) {
        return;
    }
    if (engine::Transform* old = IconIn(holder)) {
        world.Destroy(&old->gameObject());
        // Detached as well as destroyed, so that IconIn and the reordering below do not meet the
        // old icon while its removal is pending.
        old->SetParent(nullptr, false);
    }
    if (iconName.empty()) {
        return;
    }
    const auto* bar = engine::Resources::Load<engine::ObjectTemplate>(SourceOf(look));
    engine::GameObject* shelf = world.CreateGameObject("IconShelf");
    shelf->SetActive(false); // nothing of the bar wakes while it is taken apart
    engine::GameObject* copy = bar != nullptr ? engine::Instantiate(*bar, shelf) : nullptr;
    engine::Transform* icon = copy != nullptr ? copy->transform().Find("Buttons/" + iconName) : nullptr;
    // A missing template or button is only logged. The holder stays without an icon, so the next
    // call with this name tries again.
    if (icon == nullptr) {
        engine::Log::Error("skill panel: " + std::string(SourceOf(look)) + " has no icon '" + iconName + "'");
    } else {
        engine::GameObject& object = icon->gameObject();
        // Done while the icon is still under the inactive shelf, so its fight components are dealt
        // with before it can become active in the panel.
        Disarm(world, object);
        // Has to happen before the shelf is destroyed, or the icon would go with it.
        icon->SetParent(&holder.transform(), false);
        object.SetName(std::string(PrefixOf(look)) + iconName);
        if (auto* rect = object.GetComponent<engine::RectTransform>()) {
            Centre(*rect, engine::Vec2(0), engine::Vec2(SkillBarButtonSize));
        }
        // Scaling keeps the parts inside the button in proportion. A size of 100 gives 100 / 130,
        // about 0.77.
        const float scale = size / SkillBarButtonSize;
        icon->SetLocalScale(engine::Vec3(scale, scale, 1));
        object.SetActive(true);
        // The holder's own marks (lock, highlight) stay drawn over the icon.
        const std::vector<engine::Transform*> marks = holder.transform().Children();
        // The list is a copy because the loop changes the children it came from. Each mark is
        // taken off and added again in its old order, so Lock, icon becomes icon, Lock.
        for (engine::Transform* mark : marks) {
            if (mark != icon) {
                mark->SetParent(nullptr, false);
                mark->SetParent(&holder.transform(), false);
            }
        }
    }
    // Takes the rest of the copied template with it, on failure as well as on success.
    world.Destroy(shelf);
}

// Cuts off the prefix that belongs to the look, so a child named IconDark_Kick gives Kick. An
// empty string means the holder has no icon.
std::string ShownSkillIcon(const engine::GameObject& holder) {
    const engine::Transform* icon = IconIn(holder);
    return icon != nullptr ? icon->gameObject().Name().substr(PrefixOf(ShownSkillIconLook(holder)).size())
                           : std::string();
}

// Light is also the answer for a holder without an icon, so ask ShownSkillIcon first where that
// matters.
SkillIconLook ShownSkillIconLook(const engine::GameObject& holder) {
    const engine::Transform* icon = IconIn(holder);
    return icon != nullptr && icon->gameObject().Name().starts_with(DarkIconPrefix) ? SkillIconLook::Dark
                                                                                    : SkillIconLook::Light;
}

} // namespace game::skill_widgets
