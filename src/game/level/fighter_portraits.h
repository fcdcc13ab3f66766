#pragma once

#include "engine/core/math.h"

#include <string>

namespace engine {
class FigureLook;
class GameObject;
class Image;
class World;
} // namespace engine

namespace game {

class FighterVariation;

// Where a portrait camera stands: at `eye`, looking at `target`, with a vertical field of view in
// degrees, for a square picture.
struct PortraitShot {
    engine::Vec3 eye{0, 0, -1};
    engine::Vec3 target{0, 0, 0};
    float fieldOfView = 24;
};

// Head and shoulders of a figure whose head (hair and headgear included) fills the box
// `headMin`..`headMax` and which faces `facing`: the head in the upper part of the picture, the
// shoulders below it, seen a little from the side like a fighter turning to the player. A flat or
// inverted box still gives a usable shot, and a facing without length looks along +z.
PortraitShot FrameHeadAndShoulders(const engine::Vec3& headMin, const engine::Vec3& headMax,
                                   const engine::Vec3& facing);

// The fighters' portraits, drawn from their own models (lit like the level) into one render texture
// per fighter template and variation, the first time each is asked for. Whether a fighter has a
// picture follows from his figure alone (one with a head has), never from the renderer, so that what
// the HUD holds is the same with a window and without: a headless run names the picture it does not
// draw, and a window that fails to draw one shows the image's plain sprite in its place. A fighter
// without a head has none, and the HUD shows the silhouette instead.
class FighterPortraits {
public:
    // Side of the square picture in pixels: sharp at the HUD's frame on a 1080p screen.
    static constexpr int Size = 256;

    // "Portrait/Fighters/ThugLight", and for a variation of the kind "Portrait/Fighters/ThugLight/v31".
    static std::string TextureName(const std::string& templatePath,
                                   const FighterVariation* variation = nullptr);
    // The picture of `fighter` (the root of a fighter built from a template, in the FighterVariation
    // he wears, if any), drawn the first time where there is a renderer; "" when he has none. Called
    // while a level is built, not from a system's step (the first call installs the world's list).
    static const std::string& Prepare(engine::World& world, engine::GameObject& fighter);
    // The picture prepared for `fighter` (or for another of his template and variation), or "".
    // Allocates nothing, so it may run in any frame of a fight.
    static const std::string& Find(const engine::World& world, const engine::GameObject& fighter);
};

// Shows a fighter in a portrait image: the rendered picture when `texture` names one (the
// silhouette drawn by the image's children then hides), else the silhouette in the fighter's own
// colours (its "Shoulders" in the look's primary colour, "Head" in skin, "Mask" in hair) or in the
// colours it already has when there is no look.
void ShowPortrait(engine::Image& portrait, const std::string& texture, const engine::FigureLook* look);

} // namespace game
