/*
 * Renders a head-and-shoulders picture of a fighter into a named texture and remembers the name
 * per template and variation. Prepare looks in the world's PortraitBook first; for an unknown
 * fighter it adds an entry, checks for a head and, if the renderer lacks the texture, has Draw
 * build the model in a temporary world and render it. Find only reads the book, so it gives an
 * empty name until Prepare has run for that template and variation. ShowPortrait puts the name on
 * an image or falls back to the silhouette made of its children.
 */
#include "game/level/fighter_portraits.h"

#include "game/fighter/fighter_variation.h"

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/graphics/figure.h"
#include "engine/graphics/light.h"
#include "engine/render/render_system.h"
#include "engine/resources/object_template.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"

#include <array>
#include <cmath>
#include <deque>
#include <utility>

namespace game {

namespace {

// The picture spans a little above the head and a head and a half below its chin: the shoulders.
constexpr float HeadroomShare = 0.18f;
constexpr float ShouldersShare = 1.25f;
// How far the camera turns from straight ahead, and looks down, in degrees.
constexpr float TurnDegrees = 28;
constexpr float DropDegrees = 6;
// Keeps a flat head box from giving a span of zero, which would put the camera on its own target.
constexpr float MinimumHead = 0.05f;

// Searches depth first and tests the root itself; with several objects of that name the first one
// reached wins. Null when there is none.
engine::Transform* FindNamed(engine::Transform& root, const std::string& name) {
    if (root.gameObject().Name() == name) {
        return &root;
    }
    for (engine::Transform* child : root.Children()) {
        if (engine::Transform* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The box around every body part on the head bone and below it, in world space.
bool HeadBounds(engine::Transform& head, engine::Vec3& lo, engine::Vec3& hi, bool& any) {
    // The box grows through lo, hi and any, which the recursion shares. The caller must pass any
    // as false, and lo and hi mean something only once it is true.
    for (const auto& component : head.gameObject().Components()) {
        const auto* part = dynamic_cast<const engine::FigurePart*>(component.get());
        if (part == nullptr || !part->Enabled()) {
            continue;
        }
        const engine::Mat4 m = part->PartMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // A part is a unit cube around its origin, and the three bits of corner choose the
            // sides in x, y and z: corner 5 is (0.5, -0.5, 0.5). All eight are needed because a
            // rotated part can reach furthest with any of them.
            const engine::Vec3 local((corner & 1) != 0 ? 0.5f : -0.5f, (corner & 2) != 0 ? 0.5f : -0.5f,
                                     (corner & 4) != 0 ? 0.5f : -0.5f);
            const engine::Vec3 p(m * engine::Vec4(local, 1));
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    for (engine::Transform* child : head.Children()) {
        HeadBounds(*child, lo, hi, any);
    }
    return any;
}

// Heading in radians around the vertical axis: 0 along +z and a quarter turn along +x, the same
// sense as a rotation about +y. The height of the direction does not matter.
float Yaw(const engine::Vec3& direction) {
    return std::atan2(direction.x, direction.z);
}

// The level's light turned with the view, so a portrait's face is lit as the game's camera sees a
// fighter lit: same colours and ambient, the same angle to the viewer.
void AddStudioLight(const engine::Light* level, float viewYaw, engine::World& studio,
                    engine::GameObject& parent, float portraitYaw) {
    engine::GameObject* object = studio.CreateUnderConstruction("PortraitLight", &parent);
    auto* light = object->AddComponent<engine::Light>();
    // If the game's view looks along +z and the portrait camera along +x, the light is turned by
    // 90 degrees. Multiplying from the left turns it about the world's vertical axis, so its slope
    // stays the same.
    const engine::Quat turn = glm::angleAxis(portraitYaw - viewYaw, engine::Vec3(0, 1, 0));
    if (level != nullptr) {
        light->SetColor(level->GetColor());
        light->SetIntensity(level->Intensity());
        light->SetAmbient(level->Ambient());
        object->transform().SetRotation(turn * level->transform().Rotation());
    } else {
        object->transform().SetRotation(turn * engine::QuatLookRotation(engine::Vec3(0.3f, -1, 0.45f)));
    }
}

// Find and Prepare return references, so the empty answer needs a string that outlives the call.
const std::string NoPicture;

// Which fighters of the world have a picture, by template and variation; the renderer's textures
// only hold the drawings.
class PortraitBook : public engine::EngineSystem {
public:
    struct Entry {
        std::string templatePath;
        int palette = -1, accessory = -1; // -1: no variation
        std::string picture;              // "" when the fighter has none
    };

    const Entry* Find(const std::string& templatePath, const FighterVariation* variation) const {
        const auto [palette, accessory] = Choice(variation);
        for (const Entry& entry : _entries) {
            if (entry.palette == palette && entry.accessory == accessory &&
                entry.templatePath == templatePath) {
                return &entry;
            }
        }
        return nullptr;
    }
    // Does not look for duplicates; the caller asks Find first. The new entry has an empty
    // picture, which already reads as "has none".
    Entry& Add(const std::string& templatePath, const FighterVariation* variation) {
        const auto [palette, accessory] = Choice(variation);
        _entries.push_back(Entry{templatePath, palette, accessory, {}});
        return _entries.back();
    }

private:
    // Find and Add both build their key here, so they agree on how a fighter without a variation
    // is stored.
    static std::pair<int, int> Choice(const FighterVariation* variation) {
        return variation != nullptr ? std::pair{variation->_choice.palette, variation->_choice.accessory}
                                    : std::pair{-1, -1};
    }
    // A deque, so that the pictures handed out stay where they are.
    std::deque<Entry> _entries;
};

// A fighter is pictured when his figure has a head with parts on it (hair and headgear count).
bool HasHead(engine::GameObject& fighter) {
    auto* look = fighter.GetComponentInChildren<engine::FigureLook>(true);
    engine::Transform* head = look != nullptr ? FindNamed(look->transform(), "Head") : nullptr;
    engine::Vec3 lo(0), hi(0);
    bool any = false;
    return head != nullptr && HeadBounds(*head, lo, hi, any);
}

// Draws the fighter of `templatePath` (in `variation`) into the render texture `name`; what went
// wrong, or "".
std::string Draw(engine::World& world, engine::RenderSystem& render, const std::string& templatePath,
                 const FighterVariation* variation, const std::string& name) {
    const auto* source = engine::Resources::Load<engine::ObjectTemplate>(templatePath);
    if (source == nullptr) {
        return "does not load";
    }
    // A studio of its own: the model is built there and never started, so nothing of the level (its
    // objects, random numbers or fight) notices the picture being taken.
    const engine::Light* level = world.FindObjectOfType<engine::Light>();
    const engine::Camera* view = engine::Camera::Main();
    // The main camera may belong to another world, and its heading would then say nothing about
    // this level; 0 is used instead.
    const float viewYaw =
        view != nullptr && &view->GetWorld() == &world ? Yaw(view->transform().Forward()) : 0;
    // Lives only for this call: the model, camera and light go with it, and the drawing remains in
    // the render texture.
    engine::World studio;
    engine::GameObject* stage = studio.CreateUnderConstruction("PortraitStudio", nullptr);
    engine::AssetLoadContext context(templatePath);
    engine::GameObject* model = engine::BuildTemplateTree(*source, studio, stage, context);
    if (model != nullptr && variation != nullptr) {
        // Comes before the head is measured, so that whatever it changes on the head is part of
        // the box.
        variation->Dress(*model, false);
    }
    auto* look = model != nullptr ? model->GetComponentInChildren<engine::FigureLook>(true) : nullptr;
    engine::Transform* head = look != nullptr ? FindNamed(look->transform(), "Head") : nullptr;
    engine::Vec3 lo(0), hi(0);
    bool any = false;
    if (head == nullptr || !HeadBounds(*head, lo, hi, any)) {
        // The failure texts are sentence endings: Prepare puts them after the model's path in its
        // log line.
        return "has no figure with a head";
    }
    const PortraitShot shot = FrameHeadAndShoulders(lo, hi, look->transform().Forward());
    engine::GameObject* eye = studio.CreateUnderConstruction("PortraitCamera", stage);
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(shot.fieldOfView);
    camera->SetClipPlanes(0.05f, 50);
    // Zero alpha leaves the area around the figure transparent.
    camera->SetBackgroundColor(engine::Color{0, 0, 0, 0});
    eye->transform().SetPosition(shot.eye);
    eye->transform().SetRotation(engine::QuatLookRotation(shot.target - shot.eye));
    AddStudioLight(level, viewYaw, studio, *stage, Yaw(shot.target - shot.eye));
    if (auto drawn =
            render.RenderToTexture(*stage, *camera, name, FighterPortraits::Size, FighterPortraits::Size);
        !drawn) {
        return "cannot be drawn: " + drawn.GetError().message;
    }
    return {};
}

} // namespace

PortraitShot FrameHeadAndShoulders(const engine::Vec3& headMin, const engine::Vec3& headMax,
                                   const engine::Vec3& facing) {
    // Sorting the corners makes an inverted box equal to the upright one.
    const engine::Vec3 lo = glm::min(headMin, headMax), hi = glm::max(headMin, headMax);
    const float head = std::max(hi.y - lo.y, MinimumHead);
    const float top = hi.y + head * HeadroomShare;
    const float bottom = lo.y - head * ShouldersShare;
    PortraitShot shot;
    const engine::Vec3 center = (lo + hi) * 0.5f;
    // For a head from y = 1.4 to 1.8, top is 1.872 and bottom 0.9, so the camera aims at 1.386,
    // below the head, which puts the head in the upper part.
    shot.target = engine::Vec3(center.x, (top + bottom) * 0.5f, center.z);
    engine::Vec3 forward(facing.x, 0, facing.z);
    // The height of the facing was dropped above, so a figure facing straight up or down ends here
    // with almost no length; normalizing that would give unusable numbers.
    forward = glm::dot(forward, forward) > 1e-8f ? glm::normalize(forward) : engine::Vec3(0, 0, 1);
    const float halfSpan = (top - bottom) * 0.5f;
    // Half the span has to fill half the field of view: 0.486 / tan(12 degrees) gives a distance
    // of about 2.29 for the head of 0.4.
    const float distance = halfSpan / std::tan(glm::radians(shot.fieldOfView) * 0.5f);
    const engine::Vec3 side = glm::angleAxis(glm::radians(TurnDegrees), engine::Vec3(0, 1, 0)) * forward;
    const float drop = glm::radians(DropDegrees);
    // The cosine and sine keep the direction at unit length, so raising the camera by 6 degrees
    // does not change its distance. In the same example it stands about 0.24 above the target.
    shot.eye = shot.target + (side * std::cos(drop) + engine::Vec3(0, std::sin(drop), 0)) * distance;
    return shot;
}

std::string FighterPortraits::TextureName(const std::string& templatePath,
                                          const FighterVariation* variation) {
    return "Portrait/" + templatePath + (variation != nullptr ? "/" + variation->Key() : std::string());
}

const std::string& FighterPortraits::Find(const engine::World& world, const engine::GameObject& fighter) {
    // A world without a book has not had any portrait prepared yet, which gives the same answer as
    // an unknown fighter.
    const auto* book = world.GetSystem<PortraitBook>();
    const PortraitBook::Entry* known =
        book != nullptr ? book->Find(fighter.SourceTemplate(), fighter.GetComponent<FighterVariation>())
                        : nullptr;
    return known != nullptr ? known->picture : NoPicture;
}

const std::string& FighterPortraits::Prepare(engine::World& world, engine::GameObject& fighter) {
    const std::string& path = fighter.SourceTemplate();
    if (path.empty()) {
        return NoPicture;
    }
    const auto* variation = fighter.GetComponent<FighterVariation>();
    auto* book = world.GetSystem<PortraitBook>();
    if (book == nullptr) {
        book = &world.AddSystem<PortraitBook>();
    }
    if (const PortraitBook::Entry* known = book->Find(path, variation)) {
        return known->picture;
    }
    // Added before the checks below, so that a fighter without a head is remembered too and is
    // neither examined nor logged again.
    PortraitBook::Entry& entry = book->Add(path, variation);
    if (!HasHead(fighter)) {
        engine::Log::Line("portrait: the model " + path +
                          " has no figure with a head; its silhouette stands in");
        return entry.picture;
    }
    // The name is stored before drawing and stays when drawing fails or there is no renderer.
    // Later calls find the entry and do not try again.
    entry.picture = TextureName(path, variation);
    auto* render = world.GetSystem<engine::RenderSystem>();
    // The book belongs to a world but the textures to the renderer, so a picture may be there
    // already and is then used as it is.
    if (render != nullptr && !render->GetRenderer().HasTexture(entry.picture)) {
        if (std::string failure = Draw(world, *render, path, variation, entry.picture); !failure.empty()) {
            engine::Log::Line("portrait: the model " + path + " " + failure + "; its frame stays plain");
        }
    }
    return entry.picture;
}

void ShowPortrait(engine::Image& portrait, const std::string& texture, const engine::FigureLook* look) {
    const bool picture = !texture.empty();
    // Has to be read before the new texture is set. Only an image that loses a picture is made
    // transparent; one that had none keeps its colour.
    const bool hadPicture = !portrait.Texture().empty();
    portrait.SetTexture(texture);
    // The image only holds the silhouette's pieces; it shows itself only as the picture.
    if (picture) {
        portrait.SetColor(engine::Color{1, 1, 1, 1});
    } else if (hadPicture) {
        portrait.SetColor(engine::Color{0, 0, 0, 0});
    }
    using Slot = engine::FigureSlot;
    constexpr std::array<std::pair<const char*, Slot>, 3> Pieces{
        {{"Shoulders", Slot::Primary}, {"Head", Slot::Skin}, {"Mask", Slot::Hair}}};
    for (const auto& [piece, slot] : Pieces) {
        engine::Transform* found = portrait.transform().Find(piece);
        if (found == nullptr) {
            continue;
        }
        // Switched for every piece found, with or without a look; only the colours need one. A
        // missing piece is passed over.
        found->gameObject().SetActive(!picture);
        auto* image = found->gameObject().GetComponent<engine::Image>();
        if (!picture && look != nullptr && image != nullptr) {
            image->SetColor(look->SlotColor(slot));
        }
    }
}

} // namespace game
